// Polygon solids: plane cuts keep the volume and close both halves, hulls, welding and the lathes.
#include "engine/render/solid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "engine/render/shapes.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Welding distance for these tests: far smaller than the gaps between the distinct corners used
// here, yet large enough to join corners that differ by float rounding.
constexpr float kWeld = 1e-5f;

eng::Solid UnitCube() { return eng::BoxSolid({0, 0, 0}, {1, 1, 1}, {}); }

// Every edge of a closed solid with outward faces is walked once each way.
void ExpectClosed(const eng::Solid& solid) {
  std::vector<const eng::SolidFace*> faces;
  for (auto& f : solid) faces.push_back(&f);
  // Welding turns corners into shared ids, so edges can be compared as pairs of integers. It also
  // puts in points lying along an edge, so a long edge met by two shorter ones still pairs up
  // piece by piece.
  eng::WeldedFaces welded = eng::WeldFaces(faces, kWeld);
  std::map<std::pair<int, int>, int> edges;
  for (auto& w : welded.faces)
    for (size_t e = 0; e < w.corners.size(); ++e) ++edges[{w.corners[e], w.corners[(e + 1) % w.corners.size()]}];
  for (auto& [edge, count] : edges) {
    // The pairs are directed, so a count of two means two faces walk an edge the same way, as when
    // one of them is turned inside out.
    EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second;
    // The neighbouring face must walk the edge backwards; a missing reverse is a hole. Using count
    // rather than operator[] keeps the map from growing while it is walked.
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "edge " << edge.first << "-" << edge.second << " is open";
  }
}

TEST(SolidTest, BoxMeasuresItsVolumeAndCentreAndIsClosed) {
  // The two vectors are opposite corners, not a corner and a size: z from 2 to 2.5 gives a depth
  // of 0.5 and a centre at 2.25.
  eng::Solid box = eng::BoxSolid({-1, 0, 2}, {1, 3, 2.5f}, {});
  eng::SolidMass mass = eng::MeasureSolid(box);
  EXPECT_NEAR(mass.volume, 2 * 3 * 0.5, 1e-6);
  EXPECT_NEAR(mass.centre.x, 0, 1e-6);
  EXPECT_NEAR(mass.centre.y, 1.5, 1e-6);
  EXPECT_NEAR(mass.centre.z, 2.25, 1e-6);
  ExpectClosed(box);
  EXPECT_EQ(eng::MeasureSolid({}).volume, 0);
}

TEST(SolidTest, SplitKeepsTheVolumeAndClosesBothHalves) {
  struct Case {
    const char* name;
    glm::vec3 normal;
    float offset;
    // Volume of the half behind the plane, where dot(normal, p) is below the offset; the front
    // half must hold the rest of the unit cube.
    double backVolume;
  };
  // Length of (1, 1, 1). Dividing both normal and offset by it keeps the normal at unit length and
  // describes the plane x + y + z = 0.5, which cuts off a corner with three legs of 0.5: 0.125 /
  // 6, about 0.0208.
  const float diagonal = std::sqrt(3.0f);
  const Case cases[] = {
      {"across x", {1, 0, 0}, 0.3f, 0.3},
      {"through two edges", glm::normalize(glm::vec3(1, 1, 0)), std::sqrt(0.5f), 0.5},
      {"off one corner", glm::vec3(1, 1, 1) / diagonal, 0.5f / diagonal, 0.5 * 0.5 * 0.5 / 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Solid back, front;
    // This tag goes on the new faces, which is how the loop below tells them from the cube's own.
    const uint32_t kCut = 7;
    ASSERT_TRUE(eng::SplitSolid(UnitCube(), c.normal, c.offset, {eng::Color{1, 0, 0, 1}, kCut}, back, front));
    EXPECT_NEAR(eng::MeasureSolid(back).volume, c.backVolume, 1e-5);
    EXPECT_NEAR(eng::MeasureSolid(back).volume + eng::MeasureSolid(front).volume, 1, 1e-5);
    ExpectClosed(back);
    ExpectClosed(front);
    // Each half has one cut face on the plane, turned out of that half.
    for (auto* half : {&back, &front}) {
      int cuts = 0;
      for (auto& f : *half) {
        if (f.tags != kCut) continue;
        ++cuts;
        for (auto& p : f.corners) EXPECT_NEAR(glm::dot(c.normal, p), c.offset, 1e-5f);
        float facing = glm::dot(glm::normalize(eng::FaceNormal(f.corners)), c.normal);
        // The back half lies below the plane, so its cut face looks along the normal; the front
        // half's looks against it.
        EXPECT_NEAR(facing, half == &back ? 1 : -1, 1e-4f);
      }
      EXPECT_EQ(cuts, 1);
    }
  }
}

// A split needs something on both sides. The cube spans 0 to 1 on each axis, so these planes leave
// one side empty, and the call must say so by returning false.
TEST(SolidTest, SplitRefusesAPlaneThatMissesOrGrazes) {
  eng::Solid back, front;
  EXPECT_FALSE(eng::SplitSolid(UnitCube(), {1, 0, 0}, 2, {}, back, front));   // misses
  EXPECT_FALSE(eng::SplitSolid(UnitCube(), {1, 0, 0}, 1, {}, back, front));   // along a face
  EXPECT_FALSE(eng::SplitSolid(UnitCube(), {0, 1, 0}, -1, {}, back, front));  // below it
}

TEST(SolidTest, PlanarHullKeepsTheCornersAndTurnsAboutTheNormal) {
  // A square in the plane z = 2 with a point inside and one on an edge.
  const std::vector<glm::vec3> points = {{0, 0, 2}, {1, 0, 2}, {0.5f, 0.5f, 2}, {1, 1, 2}, {0.5f, 0, 2}, {0, 1, 2}};
  for (glm::vec3 normal : {glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
    // Of the six points, the inner one and the one halfway along an edge must drop out, leaving
    // four. Trying both normals shows that the turning sense comes from the normal and not from
    // the order of the input.
    std::vector<glm::vec3> loop = eng::PlanarHull(points, normal);
    ASSERT_EQ(loop.size(), 4u);
    for (glm::vec3 corner : {glm::vec3(0, 0, 2), glm::vec3(1, 0, 2), glm::vec3(1, 1, 2), glm::vec3(0, 1, 2)})
      EXPECT_NE(std::find(loop.begin(), loop.end(), corner), loop.end());
    EXPECT_GT(glm::dot(eng::FaceNormal(loop), normal), 0);
    EXPECT_NEAR(glm::length(eng::FaceNormal(loop)), 2, 1e-5f);  // twice the unit square's area
  }
  // Two points enclose no area, so the answer is an empty loop.
  EXPECT_TRUE(eng::PlanarHull(std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}}, {0, 0, 1}).empty());
}

TEST(SolidTest, WeldingPutsBackPointsAlongAnEdgeAndTheFanStartsInTheMiddle) {
  // A long face whose bottom edge is met by the corners of two faces below it.
  const eng::SolidFace top{{{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}}};
  const eng::SolidFace left{{{0, -1, 0}, {0, 0, 0}, {1, 0, 0}, {1, -1, 0}}};
  const eng::SolidFace right{{{1, -1, 0}, {1, 0, 0}, {2, 0, 0}, {2, -1, 0}}};
  const eng::SolidFace* faces[] = {&top, &left, &right};
  eng::WeldedFaces welded = eng::WeldFaces(faces, kWeld);
  // The top face brings 4 points, the left adds (0, -1), (1, 0) and (1, -1), and the right adds
  // (2, -1): 8 after sharing.
  EXPECT_EQ(welded.points.size(), 8u);
  ASSERT_EQ(welded.faces.size(), 3u);
  const eng::WeldedFace& t = welded.faces[0];
  EXPECT_EQ(t.face, &top);
  EXPECT_TRUE(t.split);
  // The long face gains (1, 0, 0) on its bottom edge, where the two lower faces meet. The result
  // keeps the input order, so index 0 is still the top face.
  ASSERT_EQ(t.corners.size(), 5u);
  EXPECT_FALSE(welded.faces[1].split);

  std::vector<glm::vec3> loop;
  for (int id : t.corners) loop.push_back(welded.points[id]);
  std::vector<glm::vec3> firsts;
  // A split face has corners in a straight line, and a fan from (0, 0, 0) would make a flat
  // triangle with (1, 0, 0) and (2, 0, 0). Starting from the mean point avoids that.
  eng::ConvexTriangles(loop, t.split, [&](glm::vec3 a, glm::vec3, glm::vec3) { firsts.push_back(a); });
  EXPECT_EQ(firsts.size(), 5u);  // one per edge, from the middle
  for (auto& a : firsts) EXPECT_EQ(a, eng::MeanPoint(loop));
  firsts.clear();
  eng::ConvexTriangles({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, false,
                       [&](glm::vec3 a, glm::vec3, glm::vec3) { firsts.push_back(a); });
  // Without a split the fan starts at the first corner and needs two triangles fewer than there
  // are corners: 4 - 2 = 2.
  EXPECT_EQ(firsts, (std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 0}}));
}

TEST(SolidTest, LatheSolidIsAClosedPrismWithPaintedFaces) {
  eng::LatheSolidShape shape;
  shape.profile = {{1, 0}, {1, 2}};
  shape.segments = 8;
  // The tag spells out band and segment. The profile has two points and so one band, which makes
  // the side tags 0 to 7.
  shape.side = [](int band, int segment) { return eng::FacePaint{{}, uint32_t(10 * band + segment)}; };
  shape.bottom = {{}, 100};
  shape.top = {{}, 200};
  shape.topRings = {{0.5f, {{}, 300}}};
  eng::Solid solid = eng::LatheSolid(shape);
  eng::OrientOutwards(solid);
  ASSERT_EQ(solid.size(), 8u + 1 + 8 + 1);  // sides, bottom, the ring's steps, the disc inside it
  // These checks go by index, so both the building order and its survival through OrientOutwards
  // matter: sides, bottom, the outer part of the top with the top's paint, then the disc with the
  // ring's paint.
  for (int j = 0; j < 8; ++j) EXPECT_EQ(solid[j].tags, uint32_t(j));
  EXPECT_EQ(solid[8].tags, 100u);
  EXPECT_EQ(solid[9].tags, 200u);
  EXPECT_EQ(solid.back().tags, 300u);
  // An octagonal prism: area (n / 2) sin(2 pi / n) r^2 times the height.
  EXPECT_NEAR(eng::MeasureSolid(solid).volume, 4 * std::sin(2 * kPi / 8) * 2, 1e-5);
  ExpectClosed(solid);
  for (auto& f : solid) {
    glm::vec3 n = glm::normalize(eng::FaceNormal(f.corners));
    // The prism is convex with its middle at (0, 1, 0), so an outward normal must agree with the
    // direction from there to the face.
    glm::vec3 out = eng::MeanPoint(f.corners) - glm::vec3(0, 1, 0);
    EXPECT_GT(glm::dot(n, out), 0);
  }
}

TEST(SolidTest, LatheMeshHasTwoRingsASegmentAndOutwardNormals) {
  const glm::vec2 profile[] = {{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}};
  eng::Mesh smooth = eng::LatheMesh(profile, 6, false);
  // Four profile points make three bands, and each band has two rings of its own, so normals need
  // not be shared across a sharp profile edge. A ring has 6 + 1 points because the seam is stored
  // twice: 3 * 2 * 7 = 42.
  EXPECT_EQ(smooth.positions.size(), 3u * 2 * (6 + 1));
  EXPECT_EQ(smooth.TriangleCount(), 6u + 2 * 6 + 6);  // a fan at each end, two triangles a side
  ASSERT_TRUE(smooth.Validate());
  for (size_t i = 0; i < smooth.positions.size(); ++i) {
    glm::vec3 p = smooth.positions[i], n = smooth.normals[i];
    EXPECT_NEAR(glm::length(n), 1, 1e-5f);
    EXPECT_GT(glm::dot(n, p), 0) << i;  // out of the solid, whose middle is the origin
  }
  eng::Mesh flat = eng::LatheMesh(profile, 6, true);
  // Flat shading shares no vertices between triangles, so the 24 triangles take 72 positions.
  EXPECT_EQ(flat.positions.size(), flat.TriangleCount() * 3);
  for (size_t t = 0; t < flat.TriangleCount(); ++t) {
    glm::vec3 a = flat.positions[3 * t], b = flat.positions[3 * t + 1], c = flat.positions[3 * t + 2];
    // The winding must agree with the stored normal, otherwise the side that is lit and the side
    // that counts as the front would differ.
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), flat.normals[3 * t]), 0) << t;
  }
}

}  // namespace
