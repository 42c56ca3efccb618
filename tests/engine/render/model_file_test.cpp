// Reading .glb models: parts in the engine's space with their colours, materials, pictures and extra values;
// damaged, hostile or oversized files are errors that name the file, never crashes.
#include "engine/render/model_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/assets.h"
#include "engine/render/png.h"
#include "tests/common/glb.h"
#include "tests/common/png_bytes.h"
#include "tests/common/support.h"

namespace {

using testing_support::PngBytes;

using nlohmann::json;
using testing::HasSubstr;

// Packs each float as its four raw bytes, so nine values give 36 bytes. glTF buffers are
// little-endian, so the machine running the tests has to be as well.
std::string Floats(std::initializer_list<float> values) {
  std::string out;
  for (float v : values) out.append(reinterpret_cast<const char*>(&v), 4);
  return out;
}

// One triangle facing +Z in the file's space, with normals, colours, indices and a tinted material, on a node
// moved 2 m along +Z.
struct Triangle {
  // Both members are open, so a test can alter the description or the bytes before calling
  // Bytes().
  json doc;
  std::string bin;

  Triangle() {
    bin = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});                        // positions, 36 bytes
    bin += Floats({0, 0, 1, 0, 0, 1, 0, 0, 1});                       // normals, 36
    bin += Floats({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5f});           // colours, 48
    // The length is given because the literal is full of NULs. The bytes are the 16-bit indices 0,
    // 1 and 2, then two bytes that round the buffer up to a multiple of four.
    bin += std::string("\0\0\1\0\2\0\0\0", 8);                        // indices, 6 + 2 padding
    // The offsets follow the order of bin: 0, 36, 72 and 120, with 36 + 36 + 48 + 8 = 128 bytes in
    // all. Accessors 0 to 3 are positions, normals, colours and indices; tests that spoil a file
    // address them by these numbers.
    doc = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}, {"extras", {{"chunks", 3}}}}}},
        {"nodes", {{{"name", "Tri"}, {"mesh", 0}, {"translation", {0, 0, 2}}, {"extras", {{"kind", "test"}}}}}},
        {"meshes",
         {{{"primitives",
            {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"COLOR_0", 2}}}, {"indices", 3}, {"material", 0}}}}}}},
        {"materials", {{{"name", "paint"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 1, 1, 1}}}}}}},
        {"accessors",
         {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
          {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
          {{"bufferView", 2}, {"componentType", 5126}, {"count", 3}, {"type", "VEC4"}},
          {{"bufferView", 3}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
          {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 36}},
          {{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 48}},
          {{"buffer", 0}, {"byteOffset", 120}, {"byteLength", 6}}}},
        {"buffers", {{{"byteLength", 128}}}},
    };
  }
  // Joined anew at each call, so it reflects all edits made so far.
  std::string Bytes() const { return testing_support::JoinGlb(doc, bin); }
};

// Takes the direction from the order of the corners and not from the stored normals, so the two
// can be checked against each other. The corners must not lie on one line, or there is no length
// to normalise.
glm::vec3 FaceNormal(const eng::Mesh& m, size_t triangle) {
  glm::vec3 a = m.positions[m.indices[3 * triangle]], b = m.positions[m.indices[3 * triangle + 1]],
            c = m.positions[m.indices[3 * triangle + 2]];
  return glm::normalize(glm::cross(b - a, c - a));
}

TEST(ModelFileTest, PartsArriveInTheEngineSpaceWithTheirColoursMaterialsAndExtras) {
  auto model = eng::ParseModel(Triangle().Bytes(), "tri.glb");
  ASSERT_TRUE(model) << model.error();
  ASSERT_EQ(model->parts.size(), 1u);
  const eng::ModelPart& part = model->parts[0];
  EXPECT_EQ(part.name, "Tri");
  EXPECT_EQ(part.extras, json({{"kind", "test"}}));
  EXPECT_EQ(model->extras, json({{"chunks", 3}}));
  const eng::Mesh& m = part.mesh;
  ASSERT_TRUE(m.Validate());
  ASSERT_EQ(m.positions.size(), 3u);
  // The file's +Z is the engine's -Z; the triangle still faces the way its normals say.
  EXPECT_EQ(m.positions[0], glm::vec3(0, 0, -2));
  // Only z changes sign: the corner (1, 0, 0) is moved by the node to (1, 0, 2) and arrives as (1,
  // 0, -2).
  EXPECT_EQ(m.positions[1], glm::vec3(1, 0, -2));
  EXPECT_EQ(m.positions[2], glm::vec3(0, 1, -2));
  EXPECT_EQ(m.normals[0], glm::vec3(0, 0, -1));
  // Mirroring one axis turns a triangle's winding around. If the reader did not reverse the corner
  // order as well, this product would be -1.
  EXPECT_GT(glm::dot(FaceNormal(m, 0), m.normals[0]), 0.999f);
  // The part keeps the file's own colour, a red of 1, although its material has a red of 0.5. The
  // tint stays in the material until Merged bakes it in.
  EXPECT_EQ(m.colors[0], (eng::Color{1, 0, 0, 1}));
  EXPECT_EQ(m.colors[2], (eng::Color{0, 0, 1, 0.5f}));
  ASSERT_EQ(part.materials.size(), 1u);
  EXPECT_EQ(part.materials[0]->name, "paint");
  EXPECT_EQ(part.materials[0]->color, (eng::Color{0.5f, 1, 1, 1}));
  EXPECT_EQ(part.materials[0]->shader, eng::ShaderKind::Lit);
  EXPECT_EQ(model->FindPart("Tri"), &part);
  EXPECT_EQ(model->FindPart("Nope"), nullptr);
}

TEST(ModelFileTest, WithoutNormalsEveryTriangleIsFlat) {
  Triangle t;
  // Only the reference goes; the accessor and its bytes stay in the file unused.
  t.doc["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL");
  auto model = eng::ParseModel(t.Bytes(), "flat.glb");
  ASSERT_TRUE(model) << model.error();
  const eng::Mesh& m = model->parts[0].mesh;
  ASSERT_EQ(m.normals.size(), m.positions.size());
  for (auto& n : m.normals) EXPECT_GT(glm::dot(n, FaceNormal(m, 0)), 0.999f);
  // The computed normal has to point the way the file's normals did, towards -Z in the engine.
  EXPECT_GT(glm::dot(FaceNormal(m, 0), glm::vec3(0, 0, -1)), 0.999f);
}

TEST(ModelFileTest, ChildNodesCarryTheirParentsTransform) {
  Triangle t;
  // Replaces the only node by two. The scene still lists node 0, so the mesh is reached through
  // Root.
  t.doc["nodes"] = {{{"name", "Root"}, {"scale", {2, 2, 2}}, {"children", {1}}},
                    {{"name", "Tri"}, {"mesh", 0}, {"translation", {1, 0, 0}}}};
  auto model = eng::ParseModel(t.Bytes(), "nested.glb");
  ASSERT_TRUE(model) << model.error();
  ASSERT_EQ(model->parts.size(), 1u);
  // The child's move comes first and the parent's scale after it: (1 + 1) * 2 = 4. The other order
  // would give 1 * 2 + 1 = 3.
  EXPECT_EQ(model->parts[0].mesh.positions[1], glm::vec3(4, 0, 0));
  EXPECT_EQ(model->parts[0].mesh.positions[2], glm::vec3(2, 2, 0));
}

TEST(ModelFileTest, MergedBakesMaterialColoursAndDrawsSeeThroughLast) {
  Triangle t;
  auto glass = t.doc["meshes"][0]["primitives"][0];
  glass["material"] = 1;
  // The glass is put first in the file, so the opaque part can only lead the merged mesh if Merged
  // reorders them.
  t.doc["meshes"][0]["primitives"] = {glass, t.doc["meshes"][0]["primitives"][0]};
  t.doc["materials"].push_back({{"name", "glass"}, {"alphaMode", "BLEND"}});
  auto model = eng::ParseModel(t.Bytes(), "two.glb");
  ASSERT_TRUE(model) << model.error();
  EXPECT_EQ(model->parts[0].materials[0]->shader, eng::ShaderKind::Transparent);
  eng::Mesh merged = model->Merged();
  ASSERT_TRUE(merged.Validate());
  ASSERT_EQ(merged.SubMeshCount(), 2u);
  EXPECT_EQ(merged.SubMeshAt(0).indexCount, 3u);
  // The opaque triangle first, tinted by its material's 0.5 red.
  EXPECT_EQ(merged.colors[merged.indices[0]], (eng::Color{0.5f, 0, 0, 1}));
  // Index 3 starts the second part, the glass. Its material sets no base colour, so the red stays
  // 1.
  EXPECT_EQ(merged.colors[merged.indices[3]], (eng::Color{1, 0, 0, 1}));
  // Both primitives use the same accessors, but their baked colours differ, so the three corners
  // have to exist twice.
  EXPECT_EQ(merged.positions.size(), 6u) << "each material tints corners of its own";
}

TEST(ModelFileTest, MergedKeepsTheCornersAPrimitiveSharesShared) {
  Triangle t;
  // Cuts off the old indices and their padding, which start at byte 120.
  t.bin.resize(120);
  // Six 16-bit indices, 0 1 2 and 2 1 0, take 12 bytes. The buffer then ends at 132, and the count
  // and both lengths are changed to match.
  t.bin += std::string("\0\0\1\0\2\0\2\0\1\0\0\0", 12);  // the triangle and its back, on the same corners
  t.doc["accessors"][3]["count"] = 6;
  t.doc["bufferViews"][3]["byteLength"] = 12;
  t.doc["buffers"][0]["byteLength"] = 132;
  auto model = eng::ParseModel(t.Bytes(), "shared.glb");
  ASSERT_TRUE(model) << model.error();
  eng::Mesh merged = model->Merged();
  ASSERT_TRUE(merged.Validate());
  EXPECT_EQ(merged.TriangleCount(), 2u);
  // Two triangles on three corners; copying corners for each triangle would give six.
  EXPECT_EQ(merged.positions.size(), 3u);
  EXPECT_EQ(merged.colors[0], (eng::Color{0.5f, 0, 0, 1}));
}

TEST(ModelFileTest, EmbeddedPicturesAreDecodedAndOversizedOnesRefused) {
  testing_support::TempDir dir;
  // Appends the picture after the geometry and links it from buffer view to image, texture and
  // material. The new view has index 4, since the triangle already uses 0 to 3.
  auto withPicture = [&](const std::string& png) {
    Triangle t;
    size_t at = t.bin.size();
    t.bin += png;
    while (t.bin.size() % 4) t.bin += '\0';
    // The buffer's length includes the padding, while the view below gives the exact size of the
    // picture.
    t.doc["buffers"][0]["byteLength"] = t.bin.size();
    t.doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", png.size()}});
    t.doc["images"] = {{{"bufferView", 4}, {"mimeType", "image/png"}}};
    t.doc["textures"] = {{{"source", 0}}};
    t.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
    return t.Bytes();
  };
  auto model = eng::ParseModel(withPicture(PngBytes(dir, 2, 3)), "pic.glb");
  ASSERT_TRUE(model) << model.error();
  auto texture = model->parts[0].materials[0]->mainTexture;
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width, 2);
  EXPECT_EQ(texture->height, 3);

  // Takes in the lines logged for the expected failure, keeping them out of the test output.
  testing_support::LogCapture quiet;
  // One pixel wider than the limit and only one high, so the side length alone must cause the
  // refusal.
  auto big = eng::ParseModel(withPicture(PngBytes(dir, eng::kModelPictureSide + 1, 1)), "big.glb");
  ASSERT_FALSE(big);
  EXPECT_THAT(big.error(), HasSubstr("big.glb"));
}

TEST(ModelFileTest, BrokenFilesAreErrorsNamingTheFile) {
  struct Row {
    const char* name;
    // Changes an otherwise good triangle in one respect. An empty expect matches any message, so
    // those rows check only that the file is named.
    std::function<void(Triangle&)> spoil;
    const char* expect;
  };
  // The numbers are just past what fits. Four positions need 48 bytes of a 36 byte view, and byte
  // 124 is the low byte of the third index, so 7 points beyond the last vertex, 2.
  const Row rows[] = {
      {"accessor past its view", [](Triangle& t) { t.doc["accessors"][0]["count"] = 4; }, "runs past"},
      {"index past the vertices", [](Triangle& t) { t.bin[124] = 7; }, "past the last vertex"},
      {"lines", [](Triangle& t) { t.doc["meshes"][0]["primitives"][0]["mode"] = 1; }, "only triangles"},
      {"node inside itself", [](Triangle& t) { t.doc["nodes"][0]["children"] = {0}; }, "reached twice"},
      {"no meshes", [](Triangle& t) { t.doc["nodes"][0].erase("mesh"); }, "no meshes"},
      {"view past its buffer", [](Triangle& t) { t.doc["bufferViews"][2]["byteOffset"] = 1 << 30; }, ""},
      {"outside buffer",
       [](Triangle& t) { t.doc["buffers"].push_back({{"byteLength", 16}, {"uri", "../secret.bin"}}); }, ""},
      {"positions as bytes", [](Triangle& t) { t.doc["accessors"][0]["componentType"] = 5121; }, "three floats"},
      {"wrong stride", [](Triangle& t) { t.doc["bufferViews"][0]["byteStride"] = 4; }, ""},
      {"missing accessor", [](Triangle& t) { t.doc["meshes"][0]["primitives"][0]["indices"] = 9; }, ""},
      {"colour count", [](Triangle& t) { t.doc["accessors"][2]["count"] = 2; }, "differ in count"},
  };
  testing_support::LogCapture quiet;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh triangle for each row, so no damage carries over to the next.
    Triangle t;
    row.spoil(t);
    auto model = eng::ParseModel(t.Bytes(), "bad.glb");
    ASSERT_FALSE(model);
    EXPECT_THAT(model.error(), HasSubstr("bad.glb"));
    EXPECT_THAT(model.error(), HasSubstr(row.expect));
  }
  std::string good = Triangle().Bytes();
  // Text, nothing at all, a file cut ten bytes into its JSON, and one whose binary data lacks its
  // last nine bytes.
  for (std::string bytes : {std::string("hello"), std::string(), good.substr(0, 30), good.substr(0, good.size() - 9)}) {
    auto model = eng::ParseModel(bytes, "cut.glb");
    ASSERT_FALSE(model) << bytes.size();
    EXPECT_THAT(model.error(), HasSubstr("cut.glb"));
  }
}

TEST(ModelFileTest, LoadModelReadsAFileAndNamesTheModelAfterIt) {
  testing_support::TempDir dir;
  std::string path = dir.File("crate.glb");
  {
    // The block closes the stream, so all bytes are on disk before the model is loaded.
    std::ofstream out(path, std::ios::binary);
    out << Triangle().Bytes();
  }
  auto model = eng::LoadModel(path);
  ASSERT_TRUE(model) << model.error();
  // The name is the file name without folder or extension.
  EXPECT_EQ(model->name, "crate");
  auto missing = eng::LoadModel(dir.File("none.glb"));
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error(), HasSubstr("none.glb"));
}

// Scenes name a model like any mesh: models/<name>.glb is read on first use, merged, and kept.
TEST(ModelFileTest, TheMeshLibraryReadsModelsByName) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.File("models"));
  {
    std::ofstream out(dir.File("models/crate.glb"), std::ios::binary);
    out << Triangle().Bytes();
    std::ofstream bad(dir.File("models/broken.glb"), std::ios::binary);
    // Starts with the right four letters, so recognising the file type alone is not enough to
    // reject it.
    bad << "glTF and nothing else";
  }
  eng::RenderAssets assets(dir.path());
  uint64_t stamp = assets.stamp();
  auto crate = assets.meshes.Find("crate");
  ASSERT_TRUE(crate);
  EXPECT_EQ(crate->name, "crate");
  EXPECT_EQ(crate->TriangleCount(), 1u);
  EXPECT_EQ(crate->colors[crate->indices[0]], (eng::Color{0.5f, 0, 0, 1})) << "the material's tint is baked in";
  // The first use loads the model and must change the stamp, so anyone who compares stamps notices
  // the new mesh.
  EXPECT_NE(assets.stamp(), stamp) << "renderers look their names up again";
  // The second lookup must return the very same mesh, not one read again from the file.
  EXPECT_EQ(assets.meshes.Find("crate"), crate);
  EXPECT_TRUE(assets.meshes.Find("box")) << "built-in shapes stay";

  testing_support::LogCapture log;
  EXPECT_FALSE(assets.meshes.Find("missing"));
  // The path would lead to a file that exists, so a null result shows that the name itself is
  // refused.
  EXPECT_FALSE(assets.meshes.Find("../models/crate"));
  EXPECT_FALSE(assets.meshes.Find("broken"));
  // The second lookup must fail as well, but without another log line, which the count below
  // checks.
  EXPECT_FALSE(assets.meshes.Find("broken"));
  int lines = 0;
  for (auto& line : log.lines) lines += line.find("broken.glb") != std::string::npos;
  EXPECT_EQ(lines, 1) << "a bad file is reported once";
}

}  // namespace
