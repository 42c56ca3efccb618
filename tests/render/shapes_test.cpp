// Generated meshes: counts, unit normals that agree with the winding, closed surfaces and their volumes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/assets.h"
#include "engine/render/shapes.h"

namespace {

using eng::Mesh;

// Meshes from the shape generators are measured with small geometric helpers and compared with
// values worked out independently. The table in Shapes feeds one broad test of counts, normals,
// winding, closure and volume; the other tests each look at one property, such as creases,
// appending or validation. The helpers read three indices per triangle without range checks, so a
// mesh has to be valid before it reaches them. Everything here works on mesh data in memory and
// opens no window.
constexpr float kPi = 3.14159265358979f;

// Positions welded on a fine grid, so flat-shaded copies of a corner count as one point.
std::tuple<long, long, long> Weld(glm::vec3 p) {
  // Cells are 0.0001 wide: 0.5 and 0.50001 both become 5000. Rounding to integers also makes 0 and
  // -0 the same key.
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Closed and consistently wound: every directed edge is matched by exactly one edge running back.
::testing::AssertionResult IsClosed(const Mesh& m) {
  using Key = std::tuple<long, long, long>;
  // Counts how often each directed edge occurs. An open border has no edge running back, and a
  // doubled or flipped triangle uses some edge twice in one direction; both fail. A mesh without
  // triangles passes, having no edges.
  std::map<std::pair<Key, Key>, int> edges;
  for (size_t t = 0; t < m.indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      Key a = Weld(m.positions[m.indices[t + k]]), b = Weld(m.positions[m.indices[t + (k + 1) % 3]]);
      // Corners that weld to the same point form no edge, so a collapsed side is left out.
      if (a != b) ++edges[{a, b}];
    }
  for (auto& [edge, count] : edges) {
    auto back = edges.find({edge.second, edge.first});
    int backCount = back == edges.end() ? 0 : back->second;
    if (count != 1 || backCount != 1)
      return ::testing::AssertionFailure() << "an edge is used " << count << " times forwards and " << backCount << " back";
  }
  return ::testing::AssertionSuccess();
}

// Signed volume by the divergence theorem; positive when faces point outwards.
float Volume(const Mesh& m) {
  double v = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    // Each triangle spans a tetrahedron with the origin, and dot(a, cross(b, c)) / 6 is its signed
    // volume. Parts outside the shape cancel only when the surface is closed, so open shapes are
    // never measured this way.
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

float Area(const Mesh& m) {
  float area = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    // The cross product's length ignores winding, so this suits open shapes such as the plane and
    // quad.
    area += glm::length(glm::cross(b - a, c - a)) / 2;
  }
  return area;
}

// The polygon is cut into triangles from its centre, each 0.5 * r * r * sin(2 pi / sides). With 16
// sides and radius 0.5 that totals about 0.765, below the circle's 0.785, which is why expected
// volumes use it instead of pi.
float PolygonArea(int sides, float radius) { return 0.5f * sides * radius * radius * std::sin(2 * kPi / sides); }

struct ShapeCase {
  const char* what;
  Mesh mesh;
  size_t triangles;
  bool closed;
  float volume;  // when closed
  // Zero skips the comparison with volume; a closed shape must still have a positive one.
  float volumeTolerance;
};

std::vector<ShapeCase> Shapes() {
  // Pairs of radius and height, from bottom to top. Starting and ending at radius 0 closes the
  // turned surface at both ends.
  const glm::vec2 bottle[] = {{0, 0}, {0.3f, 0}, {0.32f, 0.6f}, {0.12f, 0.8f}, {0.1f, 1.0f}, {0, 1.0f}};
  float sphere16x10 = 0;  // a latitude-longitude sphere: sum of the frusta between its rings
  for (int i = 0; i < 10; ++i) {
    float a0 = -kPi / 2 + kPi * i / 10, a1 = a0 + kPi / 10;
    float r0 = 0.5f * std::cos(a0), r1 = 0.5f * std::cos(a1), h = 0.5f * (std::sin(a1) - std::sin(a0));
    float s0 = PolygonArea(16, r0), s1 = PolygonArea(16, r1);
    // Volume of a frustum between two parallel similar polygons. At a pole one area is practically
    // 0, which leaves the pyramid formula h / 3 * s.
    sphere16x10 += h / 3 * (s0 + s1 + std::sqrt(s0 * s1));
  }
  std::vector<ShapeCase> cases;
  cases.push_back({"unit box", eng::BoxMesh(), 12, true, 1, 1e-5f});
  cases.push_back({"long box", eng::BoxMesh({2, 3, 4}), 12, true, 24, 1e-4f});
  // Of the 10 bands, the 8 in the middle have two triangles per side and the 2 at the poles have
  // one: 256 + 32 = 288.
  cases.push_back({"flat sphere", eng::SphereMesh(0.5f, 16, 10), 16 * 8 * 2 + 32, true, sphere16x10, 1e-4f});
  cases.push_back({"smooth sphere", eng::SphereMesh(0.5f, 16, 10, false), 16 * 8 * 2 + 32, true, sphere16x10, 1e-4f});
  cases.push_back({"flat cylinder", eng::CylinderMesh(0.5f, 1, 16), 64, true, PolygonArea(16, 0.5f), 1e-4f});
  cases.push_back({"smooth cylinder", eng::CylinderMesh(0.5f, 2, 12, false), 48, true, 2 * PolygonArea(12, 0.5f), 1e-4f});
  cases.push_back({"cone", eng::ConeMesh(0.5f, 1, 16), 32, true, PolygonArea(16, 0.5f) / 3, 1e-4f});
  // Five profile segments: the two touching the axis give one triangle per side and the other
  // three give two, so 8 for each of the 10 sides.
  cases.push_back({"smooth bottle", eng::LatheMesh(bottle, 10, false), 10 * 8, true, 0, 0});
  cases.push_back({"plane", eng::PlaneMesh({2, 3}, 4), 32, false, 0, 0});
  cases.push_back({"quad", eng::QuadMesh({1, 2}), 2, false, 0, 0});
  return cases;
}

TEST(ShapesTest, CountsNormalsWindingAndClosure) {
  for (const ShapeCase& c : Shapes()) {
    SCOPED_TRACE(c.what);
    const Mesh& m = c.mesh;
    // Stops on an invalid mesh, since the loops below index its arrays directly.
    ASSERT_TRUE(m.Validate()) << m.Validate().error();
    EXPECT_EQ(m.TriangleCount(), c.triangles);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    EXPECT_EQ(m.uvs.size(), m.positions.size());
    EXPECT_EQ(m.colors.size(), m.positions.size());
    for (glm::vec3 n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // Clockwise from the front: cross(b - a, c - a) agrees with the normals the vertices carry.
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], cc = m.positions[m.indices[t + 2]];
      glm::vec3 face = glm::normalize(glm::cross(b - a, cc - a));
      // The limit of 0.2 lets smooth normals lean well away from a face but not turn to its back.
      // A triangle without area fails as well, because its normalized cross product is not a
      // number.
      for (int k = 0; k < 3; ++k) EXPECT_GT(glm::dot(face, m.normals[m.indices[t + k]]), 0.2f) << "triangle " << t / 3;
    }
    // Checked both ways: the plane and the quad must be reported as open.
    EXPECT_EQ(bool(IsClosed(m)), c.closed) << IsClosed(m).message();
    if (c.closed) {
      EXPECT_GT(Volume(m), 0) << "faces point outwards";
      if (c.volumeTolerance > 0) {
        EXPECT_NEAR(Volume(m), c.volume, c.volumeTolerance);
      }
    }
  }
}

TEST(ShapesTest, FlatAndSmoothShadingDifferOnlyInNormals) {
  Mesh flat = eng::SphereMesh(0.5f, 12, 8, true), smooth = eng::SphereMesh(0.5f, 12, 8, false);
  EXPECT_EQ(flat.positions.size(), flat.TriangleCount() * 3) << "flat: every triangle has its own corners";
  EXPECT_LT(smooth.positions.size(), flat.positions.size()) << "smooth: corners are shared";
  EXPECT_NEAR(Volume(flat), Volume(smooth), 1e-5f);
  // A smooth sphere's normals point away from its centre; flat ones are the faces' own.
  for (size_t i = 0; i < smooth.positions.size(); ++i)
    if (glm::length(smooth.positions[i]) > 0.1f && std::abs(smooth.positions[i].y) < 0.45f) {
      // The filter skips the poles and the rings next to them, where y is 0.5 * sin(67.5 degrees),
      // about 0.46. For the rest, 0.99 allows about 8 degrees off the radial direction.
      EXPECT_GT(glm::dot(smooth.normals[i], glm::normalize(smooth.positions[i])), 0.99f);
    }
  Mesh reflat = smooth.Flattened();
  EXPECT_EQ(reflat.positions.size(), reflat.TriangleCount() * 3);
  // Flattening gives triangles their own corners, and the surface still counts as closed because
  // Weld joins equal positions.
  EXPECT_TRUE(IsClosed(reflat));
}

TEST(ShapesTest, SmoothLatheKeepsCreasesHard) {
  // The cylinder's rims bend by 90 degrees: the cap keeps straight-down normals.
  Mesh c = eng::CylinderMesh(0.5f, 1, 8, false);
  int down = 0, sideways = 0;
  for (size_t i = 0; i < c.positions.size(); ++i) {
    // Keeps only points on the bottom rim, at y = -0.5 and radius 0.5; the cap's centre is
    // dropped.
    if (std::abs(c.positions[i].y + 0.5f) > 1e-5f || glm::length(glm::vec2(c.positions[i].x, c.positions[i].z)) < 0.49f) continue;
    // A normal averaged across the crease would point diagonally and be counted by neither test,
    // so both totals would fall short.
    if (glm::dot(c.normals[i], {0, -1, 0}) > 0.999f) ++down;
    if (std::abs(c.normals[i].y) < 1e-4f) ++sideways;
  }
  // Eight sides need nine points because the ring repeats its first position where it closes.
  EXPECT_EQ(down, 9) << "one rim ring for the cap";
  EXPECT_EQ(sideways, 9) << "and one for the wall";
}

TEST(ShapesTest, FlatShapesFaceTheirStatedWay) {
  Mesh plane = eng::PlaneMesh({2, 3}, 4);
  EXPECT_NEAR(Area(plane), 6, 1e-4f);
  for (glm::vec3 n : plane.normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
  Mesh quad = eng::QuadMesh({1, 2});
  EXPECT_NEAR(Area(quad), 2, 1e-5f);
  for (glm::vec3 n : quad.normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
  // The picture's top left sits at the quad's top left seen from the front (from -Z, +X is right).
  for (size_t i = 0; i < quad.positions.size(); ++i)
    if (quad.uvs[i] == glm::vec2(0, 0)) {
      EXPECT_EQ(quad.positions[i], glm::vec3(-0.5f, 1, 0));
    }
}

TEST(ShapesTest, BoundsAppendAndFlattenKeepTheShape) {
  Mesh box = eng::BoxMesh({2, 3, 4});
  EXPECT_EQ(box.bounds.center, glm::vec3(0));
  EXPECT_EQ(box.bounds.extents, glm::vec3(1, 1.5f, 2));

  Mesh both = eng::BoxMesh();
  both.Append(eng::BoxMesh(), glm::translate(glm::mat4(1), glm::vec3(3, 0, 0)));
  EXPECT_EQ(both.TriangleCount(), 24u);
  EXPECT_NEAR(Volume(both), 2, 1e-5f);
  EXPECT_EQ(both.bounds.min(), glm::vec3(-0.5f, -0.5f, -0.5f));
  // The second box is centred at x = 3, so it reaches 3.5; bounds must be brought up to date by
  // Append.
  EXPECT_EQ(both.bounds.max(), glm::vec3(3.5f, 0.5f, 0.5f));

  Mesh mirrored = eng::BoxMesh();
  mirrored.Append(eng::ConeMesh(), glm::scale(glm::mat4(1), glm::vec3(-1, 2, 1)));
  // The scale has determinant -2, so the cone's volume doubles. Signed volumes add up even where
  // shapes overlap, giving 1 + 0.51; had the winding not been reversed, the cone would have been
  // subtracted.
  EXPECT_NEAR(Volume(mirrored), 1 + 2 * PolygonArea(16, 0.5f) / 3, 1e-4f) << "a mirroring transform keeps faces outwards";

  Mesh pieces = eng::BoxMesh();
  // Splits the box's 36 indices into two halves, so the appended quad must become a third sub-mesh
  // starting at index 36.
  pieces.subMeshes = {{0, 18}, {18, 18}};
  pieces.Append(eng::QuadMesh());
  ASSERT_EQ(pieces.SubMeshCount(), 3u);
  EXPECT_EQ(pieces.SubMeshAt(2).firstIndex, 36u);
  EXPECT_EQ(pieces.SubMeshAt(2).indexCount, 6u);
  EXPECT_TRUE(pieces.Validate());
}

TEST(ShapesTest, ValidateNamesWhatIsWrong) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(Mesh&);
    const char* message;
  };
  const Case cases[] = {
      {"index out of range", [](Mesh& m) { m.indices[4] = 99; }, "index 99"},
      {"half a triangle", [](Mesh& m) { m.indices.pop_back(); }, "not whole triangles"},
      {"missing normals", [](Mesh& m) { m.normals.pop_back(); }, "normals"},
      {"short colours", [](Mesh& m) { m.colors.resize(3); }, "colours"},
      {"sub-mesh past the end", [](Mesh& m) { m.subMeshes = {{30, 9}}; }, "sub-mesh"},
  };
  for (const Case& c : cases) {
    // Each case spoils a fresh box, so the error found comes from that one change. The sub-mesh
    // case, for instance, asks for 30 + 9 = 39 indices where there are 36.
    Mesh m = eng::BoxMesh();
    c.spoil(m);
    auto r = m.Validate();
    ASSERT_FALSE(r) << c.what;
    EXPECT_NE(r.error().find(c.message), std::string::npos) << c.what << ": " << r.error();
  }
}

TEST(ShapesTest, TheMeshLibraryHoldsTheGeneratedShapes) {
  eng::MeshLibrary lib;
  for (const char* name : {"box", "sphere", "cylinder", "cone", "plane", "quad", "sphere smooth", "cylinder smooth"}) {
    auto m = lib.Find(name);
    ASSERT_NE(m, nullptr) << name;
    EXPECT_TRUE(m->Validate()) << name;
    EXPECT_EQ(m->name, name);
  }
  // An unknown name gives a null pointer, so callers have to check the result before using it.
  EXPECT_EQ(lib.Find("teapot"), nullptr);
  // Copying by value takes over the contents but must not take over the id.
  Mesh copy = *lib.Find("box");
  EXPECT_NE(copy.id(), lib.Find("box")->id()) << "a copy is a different mesh to the GPU";
}

}  // namespace
