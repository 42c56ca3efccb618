// The target models and their shatter chunks: counts, closed convex chunks that fill the model, colours,
// the same output on every build, the names they are registered under, and an edited model file read as edited.
#include "game/targets/target_models.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/assets.h"
#include "tests/common/glb.h"
#include "tests/common/support.h"

namespace game {
namespace {

using Key = std::tuple<float, float, float>;
// Tuples order and compare exactly, so two points share a key only when all three coordinates are
// equal. The edge checks below depend on that: chunk corners that should meet must come out with
// identical floats, not merely close ones.
Key KeyOf(glm::vec3 p) { return {p.x, p.y, p.z}; }

// Adds up a·(b×c) for each triangle, which is six times the signed volume of the tetrahedron it
// forms with the origin. On a closed mesh the parts outside cancel, so the origin may lie
// anywhere, and the result is positive when the triangles wind counterclockwise seen from outside.
// The corner tetrahedron with unit edges along the axes gives 1 from its slanted face and 0 from
// the other three, hence 1/6.
double SignedVolume(const eng::Mesh& m) {
  double six = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    glm::dvec3 a(m.positions[m.indices[i]]), b(m.positions[m.indices[i + 1]]), c(m.positions[m.indices[i + 2]]);
    six += glm::dot(a, glm::cross(b, c));
  }
  return six / 6;
}

// Distinct colours only, matched exactly on r, g and b. How many vertices or how much area a
// colour covers is lost.
std::set<Key> ColorsOf(const eng::Mesh& m) {
  std::set<Key> out;
  for (auto& c : m.colors) out.insert({c.r, c.g, c.b});
  return out;
}

// A glass model is expected to carry two submeshes, in the intact mesh and in each chunk; the
// others have one.
struct Case {
  const char* model;
  bool glass;
};

class TargetModelTest : public ::testing::TestWithParam<Case> {
 protected:
  const TargetModel& model() const {
    const TargetModel* m = FindTargetModel(GetParam().model);
    EXPECT_NE(m, nullptr);
    return *m;
  }
};

TEST_P(TargetModelTest, IntactModelIsSmallFlatAndStandsOnTheGround) {
  const TargetModel& m = model();
  ASSERT_TRUE(m.mesh);
  EXPECT_TRUE(m.mesh->Validate());
  EXPECT_LT(m.mesh->TriangleCount(), 1000u);
  EXPECT_GT(m.mesh->TriangleCount(), 40u);
  EXPECT_NEAR(m.mesh->bounds.min().y, 0, 1e-5);
  EXPECT_EQ(m.glass, GetParam().glass);
  EXPECT_EQ(m.mesh->SubMeshCount(), GetParam().glass ? 2u : 1u);
  // Checked with ASSERT because the loop reads normals by position index.
  ASSERT_EQ(m.mesh->normals.size(), m.mesh->positions.size());
  for (size_t i = 0; i + 2 < m.mesh->indices.size(); i += 3) {
    glm::vec3 a = m.mesh->positions[m.mesh->indices[i]], b = m.mesh->positions[m.mesh->indices[i + 1]],
              c = m.mesh->positions[m.mesh->indices[i + 2]];
    glm::vec3 face = glm::normalize(glm::cross(b - a, c - a));
    // Flat shading: all three corner normals match the face's own normal to within about 2.6
    // degrees (cosine 0.999). A vertex shared across a sharp edge could not satisfy both faces, so
    // such corners have to be duplicated.
    for (int k = 0; k < 3; ++k) ASSERT_GT(glm::dot(face, m.mesh->normals[m.mesh->indices[i + k]]), 0.999f) << i;
  }
  EXPECT_GT(SignedVolume(*m.mesh), 0);
}

TEST_P(TargetModelTest, ChunksAreClosedConvexAndFaceOutwards) {
  const TargetModel& m = model();
  ASSERT_GE(m.chunks.size(), 8u);
  ASSERT_LE(m.chunks.size(), 16u);
  for (size_t ci = 0; ci < m.chunks.size(); ++ci) {
    SCOPED_TRACE("chunk " + std::to_string(ci));
    const eng::Mesh& c = *m.chunks[ci].mesh;
    ASSERT_TRUE(c.Validate());
    EXPECT_EQ(c.SubMeshCount(), GetParam().glass ? 2u : 1u);
    std::map<Key, int> ids;
    std::vector<int> at;
    // Flat-shaded corners are duplicated, so raw indices never show which triangles touch. This
    // welds them by position: emplace keeps the first id given to a point and returns it for later
    // copies, and new points get 0, 1, 2 and so on.
    for (auto& p : c.positions) at.push_back(ids.emplace(KeyOf(p), int(ids.size())).first->second);
    // In a closed mesh with consistent winding, neighbours walk their shared edge in opposite
    // directions. If one triangle has 3 to 7, exactly one other must have 7 to 3. A second 3 to 7
    // means a flipped or overlapping face, and no 7 to 3 means a hole.
    std::map<std::pair<int, int>, int> directed;
    for (size_t i = 0; i + 2 < c.indices.size(); i += 3)
      for (int e = 0; e < 3; ++e) ++directed[{at[c.indices[i + e]], at[c.indices[i + (e + 1) % 3]]}];
    for (auto& [edge, count] : directed) {
      ASSERT_EQ(count, 1) << "edge used twice the same way";
      ASSERT_EQ(directed.count({edge.second, edge.first}), 1u) << "open edge";
    }
    for (size_t i = 0; i + 2 < c.indices.size(); i += 3) {
      glm::vec3 a = c.positions[c.indices[i]], b = c.positions[c.indices[i + 1]], d = c.positions[c.indices[i + 2]];
      glm::vec3 cross = glm::cross(b - a, d - a);
      // Must come before the normalize below, which would divide by zero on a triangle without
      // area.
      ASSERT_GT(glm::length(cross), 0) << "flat triangle " << i;
      if (glm::length(cross) < 1e-8f) continue;  // too small to tell a plane
      glm::vec3 n = glm::normalize(cross);
      EXPECT_GT(glm::dot(n, c.normals[c.indices[i]]), 0.99f);
      // Convex means that no corner lies in front of any face's plane. The dot product is the
      // distance in front of it, with 2e-5 allowed for rounding, so a corner 1e-4 above a face
      // fails.
      for (auto& p : c.positions) ASSERT_LT(glm::dot(n, p - a), 2e-5f) << "not convex at triangle " << i;
    }
    EXPECT_GT(SignedVolume(c), 0);
    // Four points are the fewest that can span a solid.
    EXPECT_GE(m.chunks[ci].hull.size(), 4u);
  }
}

TEST_P(TargetModelTest, ChunksFillTheModelAndStayInsideIt) {
  const TargetModel& m = model();
  double intact = SignedVolume(*m.mesh), sum = 0;
  eng::Bounds b = m.mesh->bounds;
  for (auto& chunk : m.chunks) {
    sum += SignedVolume(*chunk.mesh);
    // The tolerance is relative with a tiny absolute floor, so very small chunks are not failed by
    // rounding alone.
    EXPECT_NEAR(SignedVolume(*chunk.mesh), chunk.volume, 1e-3 * chunk.volume + 1e-9);
    for (auto& p : chunk.mesh->positions) {
      ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, b.min() - glm::vec3(1e-5f))));
      ASSERT_TRUE(glm::all(glm::lessThanEqual(p, b.max() + glm::vec3(1e-5f))));
    }
    for (auto& p : chunk.hull) {
      ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, chunk.mesh->bounds.min() - glm::vec3(1e-6f))));
      ASSERT_TRUE(glm::all(glm::lessThanEqual(p, chunk.mesh->bounds.max() + glm::vec3(1e-6f))));
    }
  }
  // Gaps lower the sum and overlaps raise it, so the two-sided 2% limit catches both. The bounds
  // checks above stop a chunk that sticks out from making up for a gap elsewhere.
  EXPECT_NEAR(sum, intact, 0.02 * intact);
  EXPECT_NEAR(m.volume, intact, 0.02 * intact);
}

TEST_P(TargetModelTest, ChunksKeepTheOutsideColoursAndShowALighterInside) {
  const TargetModel& m = model();
  const std::set<Key> outside = ColorsOf(*m.mesh);
  int seeded = 0, cut = 0;
  for (auto& chunk : m.chunks) {
    std::set<Key> colours = ColorsOf(*chunk.mesh);
    // A colour absent from the intact mesh can only come from a cut face, so it counts as inner.
    int kept = 0, inner = 0;
    float innerLight = 0;
    for (auto& c : colours) {
      if (outside.count(c)) ++kept;
      else ++inner, innerLight = std::max(innerLight, std::get<0>(c) + std::get<1>(c) + std::get<2>(c));
    }
    if (inner == 0) continue;  // a whole small part, such as a bulb's filament
    ++cut;
    bool dark = false;
    // One vertex whose channels sum to less than 0.5 marks the whole chunk, so seeded counts
    // chunks, not seeds.
    for (auto& c : chunk.mesh->colors) dark |= c.r + c.g + c.b < 0.5f;
    seeded += dark;
    // A chunk touches the outside unless it is all inside, which the largest-first cutting never leaves.
    EXPECT_GT(kept, 0);
    float outerMean = 0;
    // Each distinct outside colour weighs the same here. It is the brightest inner colour that has
    // to beat this mean, so dark seeds do not spoil the comparison.
    for (auto& c : outside) outerMean += (std::get<0>(c) + std::get<1>(c) + std::get<2>(c)) / float(outside.size());
    EXPECT_GT(innerLight, outerMean) << "inside is not lighter";
  }
  // Multiplies before dividing: 10 chunks need 20 / 3 = 6 with cut faces.
  EXPECT_GE(cut, int(m.chunks.size()) * 2 / 3);
  if (std::string(GetParam().model) == "watermelon") {
    EXPECT_GE(seeded, int(m.chunks.size()) / 2) << "seeds";
  }
}

// The last argument names each case after its model. GoogleTest requires these names to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Models, TargetModelTest,
                         ::testing::Values(Case{"bottle_green", true}, Case{"bottle_brown", true},
                                           Case{"bottle_clear", true}, Case{"plate", false}, Case{"bulb", true},
                                           Case{"paper_target", false}, Case{"watermelon", false}),
                         [](const auto& info) { return std::string(info.param.model); });

TEST(TargetModels, BuildTheSameEveryTime) {
  std::vector<TargetModel> a = BuildTargetModels(), b = BuildTargetModels();
  ASSERT_EQ(a.size(), b.size());
  auto same = [](const eng::Mesh& x, const eng::Mesh& y) {
    // Exact equality with no tolerance, so a changed vertex order fails as well as a changed
    // value.
    return x.positions == y.positions && x.normals == y.normals && x.colors == y.colors && x.indices == y.indices;
  };
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i].name);
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_TRUE(same(*a[i].mesh, *b[i].mesh));
    ASSERT_EQ(a[i].chunks.size(), b[i].chunks.size());
    for (size_t k = 0; k < a[i].chunks.size(); ++k) {
      EXPECT_TRUE(same(*a[i].chunks[k].mesh, *b[i].chunks[k].mesh)) << k;
      EXPECT_EQ(a[i].chunks[k].hull, b[i].chunks[k].hull) << k;
    }
  }
}

TEST(TargetModels, RegisteredNamesAreFoundByTheMeshLibrary) {
  eng::RenderAssets assets;
  RegisterTargetModels(assets);
  ASSERT_EQ(TargetModels().size(), 7u);
  for (auto& m : TargetModels()) {
    SCOPED_TRACE(m.name);
    // Compares pointers: the library must hand out the table's own mesh, not an equal copy.
    EXPECT_EQ(assets.meshes.Find(m.name), m.mesh);
    const int count = TargetChunkCount(m.name);
    EXPECT_EQ(count, int(m.chunks.size()));
    for (int i = 0; i < count; ++i) {
      // The name is spelled out by hand so that the test pins the format, such as plate_chunk_0.
      EXPECT_EQ(assets.meshes.Find(m.name + "_chunk_" + std::to_string(i)), m.chunks[i].mesh) << i;
      EXPECT_EQ(TargetChunkHull(m.name, i), &m.chunks[i].hull);
    }
    // The index one past the end: the shipped plate has chunks 0 to 9, so 10 must find nothing.
    EXPECT_EQ(assets.meshes.Find(TargetChunkName(m.name, count)), nullptr);
    EXPECT_EQ(TargetChunkHull(m.name, count), nullptr);
    EXPECT_EQ(TargetChunkHull(m.name, -1), nullptr);
  }
  // An unknown model gives a count of zero and a null hull instead of failing.
  EXPECT_EQ(TargetChunkCount("teapot"), 0);
  EXPECT_EQ(TargetChunkHull("teapot", 0), nullptr);
  EXPECT_NE(assets.meshes.Find("box"), nullptr) << "built-in shapes stay";
}

std::string ReadBytes(const std::string& path) {
  // Binary mode keeps newline translation from altering the bytes on platforms that do it.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An artist's edit: the shipped plate with its chunk count, its paint and its size changed in the file.
TEST(TargetModels, AnEditedModelFileChangesWhatLoads) {
  auto chunks = testing_support::SplitGlb(ReadBytes(std::string(TR_ASSETS_DIR) + "/models/plate.glb"));
  ASSERT_TRUE(chunks);
  // A reference, so the edits land in the split file's own JSON, while the binary part is written
  // back untouched.
  nlohmann::json& doc = chunks->json;
  doc["scenes"][0]["extras"]["chunks"] = 8;
  for (auto& material : doc["materials"])
    if (material["name"] == "opaque") material["pbrMetallicRoughness"]["baseColorFactor"] = {1, 0, 0, 1};
  doc["nodes"][0]["scale"] = {2, 2, 2};
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.File("models"));
  {
    // The inner scope closes the stream, which flushes the file before it is loaded.
    std::ofstream out(dir.File("models/plate.glb"), std::ios::binary);
    out << testing_support::JoinGlb(doc, chunks->bin);
  }
  auto edited = LoadTargetModel(dir.File("models/plate.glb"), "plate");
  ASSERT_TRUE(edited) << edited.error();
  const TargetModel* shipped = FindTargetModel("plate");
  ASSERT_NE(shipped, nullptr);
  EXPECT_EQ(edited->chunks.size(), 8u);
  EXPECT_EQ(shipped->chunks.size(), 10u);
  EXPECT_NEAR(edited->mesh->bounds.extents.x, 2 * shipped->mesh->bounds.extents.x, 1e-5);
  for (auto& c : edited->mesh->colors) {
    ASSERT_EQ(c.g, 0);
    ASSERT_EQ(c.b, 0);
  }
  // Doubling all three axes multiplies the volume by 2 × 2 × 2 = 8.
  EXPECT_NEAR(edited->volume, 8 * shipped->volume, 0.02 * edited->volume);

  // The same folder through the shared table, as the game reads it: the other models are missing there.
  testing_support::LogCapture log;
  const auto& table = TargetModels(dir.path());
  // Only the plate exists in this folder, so a model that fails to load is left out of the table
  // and does not empty it.
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].chunks.size(), 8u);
  bool named = false;
  for (auto& line : log.lines) named |= line.find("bottle_green") != std::string::npos;
  EXPECT_TRUE(named) << "a missing model is logged";
}

TEST(TargetModels, AModelFileThatIsNoSolidIsAnError) {
  auto chunks = testing_support::SplitGlb(ReadBytes(std::string(TR_ASSETS_DIR) + "/models/plate.glb"));
  ASSERT_TRUE(chunks);
  // With every y at zero the signed volume is zero too, although the triangles and indices are
  // still there.
  chunks->json["nodes"][0]["scale"] = {1, 0, 1};  // squashed flat: no volume to cut
  testing_support::TempDir dir;
  {
    std::ofstream out(dir.File("flat.glb"), std::ios::binary);
    out << testing_support::JoinGlb(chunks->json, chunks->bin);
  }
  auto flat = LoadTargetModel(dir.File("flat.glb"), "plate");
  ASSERT_FALSE(flat);
  // The message has to name the file, so that whoever edited it knows which one to open.
  EXPECT_NE(flat.error().find("flat.glb"), std::string::npos) << flat.error();
  // A file that does not exist is reported the same way, through the returned error.
  auto missing = LoadTargetModel(dir.File("none.glb"), "plate");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("none.glb"), std::string::npos) << missing.error();
}

}  // namespace
}  // namespace game
