// Asset libraries: built-ins, material and sprite files, safe lazy reads, quality names and PNG output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/support.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/png.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"
#include "engine/scene/loader.h"

namespace {

// Feeds the asset libraries small JSON texts and pictures and checks what they hand back or which
// error they give. Parse takes the text directly, while Find looks a name up and, when the library
// has a root folder, reads the file on first use. Materials and sprites refer to textures by name,
// so the tests put the texture in place first. The remaining tests cover the quality table, the
// renderer that draws nothing and the PNG writer, all without a GL context. WriteFile makes
// missing folders and writes in binary mode, so the text reaches the disk byte for byte.
void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ShaderNamesTest, EveryShaderHasItsName) {
  struct Case {
    const char* name;
    eng::ShaderKind kind;
    bool blended;
  };
  const Case cases[] = {{"lit", eng::ShaderKind::Lit, false},
                        {"unlit", eng::ShaderKind::Unlit, false},
                        {"transparent", eng::ShaderKind::Transparent, true},
                        {"sky", eng::ShaderKind::Sky, false},
                        {"Sprites/Default", eng::ShaderKind::Sprite, true}};
  // Checks both directions, name to kind and kind to name, so a shader added to one side alone
  // shows up once it has a row here.
  for (const Case& c : cases) {
    EXPECT_EQ(eng::ShaderByName(c.name), c.kind) << c.name;
    EXPECT_STREQ(eng::ShaderName(c.kind), c.name);
    EXPECT_EQ(eng::IsBlended(c.kind), c.blended) << c.name;
  }
  // Names are matched by case: "lit" exists, "Lit" does not.
  EXPECT_FALSE(eng::ShaderByName("Lit"));
}

TEST(MaterialFileTest, ReadsEveryKeyAndNamesMistakes) {
  eng::RenderAssets assets;
  // Has to come before Parse, which looks the texture name up at once and fails when it is absent.
  assets.textures.Add("crate", eng::SolidTexture("crate", 2, 2, 0x808080ffu));
  auto m = assets.materials.Parse("wood", R"({"shader": "unlit", "color": "#ff8000", "texture": "crate",
                                             "tiling": [2, 3], "offset": [0.5, 0]})");
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ((*m)->shader, eng::ShaderKind::Unlit);
  // Hex 80 is 128, so green is 128/255, about 0.502. With no alpha digits given, alpha is 1.
  EXPECT_EQ((*m)->color, (eng::Color{1, 128 / 255.0f, 0, 1}));
  EXPECT_EQ((*m)->mainTexture, assets.textures.Find("crate"));
  EXPECT_EQ((*m)->tiling, glm::vec2(2, 3));
  EXPECT_EQ((*m)->offset, glm::vec2(0.5f, 0));

  struct Bad {
    const char* json;
    const char* message;
  };
  // One row for each kind of mistake: an unknown shader, an unknown texture, an unknown key, a
  // value of the wrong length, a root that is not an object and text that breaks off. Each message
  // is only a part of the full error.
  const Bad bad[] = {{R"({"shader": "glossy"})", "unknown shader \"glossy\""},
                     {R"({"texture": "missing"})", "no texture \"missing\""},
                     {R"({"shine": 3})", "shine"},
                     {R"({"color": [1, 2]})", "color"},
                     {R"([1, 2])", "expected an object"},
                     {R"({"shader": )", "bad JSON"}};
  for (const Bad& b : bad) {
    auto r = assets.materials.Parse("bad", b.json);
    // Stops the test when parsing succeeds, since there would be no error for the next lines to
    // read.
    ASSERT_FALSE(r) << b.json;
    EXPECT_NE(r.error().find(b.message), std::string::npos) << b.json << " -> " << r.error();
    EXPECT_NE(r.error().find("materials/bad.json"), std::string::npos) << "errors name the file";
  }
}

TEST(SpriteFileTest, RectsStayInsideTheirTexture) {
  eng::RenderAssets assets;
  assets.textures.Add("sheet", eng::SolidTexture("sheet", 64, 32, 0xffffffffu));
  // The rect spans 32 to 48 across and 0 to 16 down, inside the 64x32 sheet.
  auto s = assets.sprites.Parse("coin", R"({"texture": "sheet", "rect": [32, 0, 16, 16], "pivot": [0.5, 0], "pixelsPerUnit": 32})");
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ((*s)->rect, (eng::Rect{32, 0, 16, 16}));
  // 16 pixels at 32 pixels per unit make 0.5 units each way.
  EXPECT_EQ((*s)->WorldSize(), glm::vec2(0.5f, 0.5f));
  // No sprite was added under this name; the library makes one from the texture, with the pivot in
  // the middle.
  auto whole = assets.sprites.Find("sheet");
  ASSERT_NE(whole, nullptr) << "a texture's name is also a sprite of all of it";
  EXPECT_EQ(whole->rect, (eng::Rect{0, 0, 64, 32}));
  EXPECT_EQ(whole->pivot, glm::vec2(0.5f, 0.5f));
  // The first rect ends at 60 + 16 = 76, past the width of 64. The second has no width, and the
  // third would divide by zero when working out the world size.
  for (const char* json : {R"({"texture": "sheet", "rect": [60, 0, 16, 16]})", R"({"texture": "sheet", "rect": [0, 0, 0, 4]})",
                           R"({"texture": "sheet", "pixelsPerUnit": 0})"})
    EXPECT_FALSE(assets.sprites.Parse("bad", json)) << json;
}

TEST(AssetFolderTest, FilesLoadOnFirstUseAndUnsafeNamesReadNothing) {
  testing_support::TempDir dir;
  // Must exist before the broken material is looked up, or its message would be missed.
  testing_support::LogCapture log;
  std::string root = dir.path();
  // A 2x1 picture: red, then green.
  const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255};
  // WritePng does not create folders, so this one is made first.
  std::filesystem::create_directories(root + "/textures/props");
  ASSERT_TRUE(eng::WritePng(root + "/textures/props/flag.png", 2, 1, pixels));
  WriteFile(root + "/materials/flag.json", R"({"shader": "lit", "texture": "props/flag"})");
  WriteFile(root + "/materials/broken.json", R"({"shader": "shiny"})");
  // A valid material one level above the materials folder. "../secret" would lead to it, so a null
  // result below means the name was refused, not that the file was missing.
  WriteFile(root + "/secret.json", R"({"shader": "unlit"})");

  eng::RenderAssets assets(root);
  // This one lookup reads the material file and, through its "texture" key, the picture in the
  // props subfolder too.
  auto flag = assets.materials.Find("flag");
  ASSERT_NE(flag, nullptr);
  ASSERT_NE(flag->mainTexture, nullptr);
  EXPECT_EQ(flag->mainTexture->width, 2);
  EXPECT_EQ(std::vector<uint8_t>(flag->mainTexture->rgba.begin(), flag->mainTexture->rgba.end()),
            std::vector<uint8_t>(std::begin(pixels), std::end(pixels)));
  EXPECT_EQ(assets.materials.Find("flag"), flag) << "read once, then shared";

  // A file with a mistake gives null and a log line, as Find has no error to return.
  EXPECT_EQ(assets.materials.Find("broken"), nullptr);
  EXPECT_TRUE(log.Has("unknown shader \"shiny\""));
  for (const char* unsafe : {"../secret", "/etc/passwd", ".hidden", "a\\b", ""})
    EXPECT_EQ(assets.materials.Find(unsafe), nullptr) << unsafe;
  // A slash inside a name is allowed, as "props/flag" showed; here there is simply no such file.
  EXPECT_EQ(assets.textures.Find("props/missing"), nullptr);
}

TEST(QualityTest, SixNamedLevelsFromLowestToBest) {
  EXPECT_EQ(eng::QualityNames(), (std::vector<std::string>{"Lowest", "Low", "Medium", "High", "Higher", "Best"}));
  auto levels = eng::QualityLevels();
  // Compares each level with the one below it. Scale, samples and shadow size may stay equal
  // between neighbours, but draw distance has to grow at every step.
  for (size_t i = 1; i < levels.size(); ++i) {
    SCOPED_TRACE(levels[i].name);
    EXPECT_GE(levels[i].resolutionScale, levels[i - 1].resolutionScale);
    EXPECT_GE(levels[i].msaaSamples, levels[i - 1].msaaSamples);
    EXPECT_GE(levels[i].shadowMapSize, levels[i - 1].shadowMapSize);
    EXPECT_GT(levels[i].drawDistance, levels[i - 1].drawDistance);
  }
  EXPECT_FALSE(levels.front().shadows);
  EXPECT_TRUE(levels.back().shadows);
  // Indices count from 0, so the fifth name gives 4, and an unknown name gives -1.
  EXPECT_EQ(eng::QualityIndex("Higher"), 4);
  EXPECT_EQ(eng::QualityIndex("Ultra"), -1);
}

TEST(NullRendererTest, DrawsNothingButKeepsTheScreenForCameraMaths) {
  eng::NullRenderer r({}, {800, 600});
  EXPECT_TRUE(r.headless());
  // Creating the renderer is enough to set the surface size that cameras use for their maths.
  EXPECT_EQ(eng::SurfaceSize(), glm::ivec2(800, 600));
  r.SetOutputSize({1024, 768});
  eng::World world;
  r.Render(world, nullptr);
  EXPECT_EQ(eng::SurfaceSize(), glm::ivec2(1024, 768));
  EXPECT_EQ(r.stats().drawCalls, 0);
  // Out-of-range levels are pulled to the nearest end: -3 becomes 0 and 99 becomes 5.
  for (int i : {-3, 0, 2, 5, 99}) {
    r.SetQuality(i);
    EXPECT_EQ(r.quality(), std::clamp(i, 0, 5));
  }
  auto shot = r.Screenshot("unused.png");
  ASSERT_FALSE(shot);
  EXPECT_NE(shot.error().find("headless"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("unused.png"));
}

TEST(PngTest, RefusesPicturesItCannotWrite) {
  testing_support::TempDir dir;
  const uint8_t px[4] = {1, 2, 3, 4};
  EXPECT_FALSE(eng::WritePng(dir.path() + "/a.png", 0, 1, px));
  // The array holds a single pixel, so a picture this wide must be turned down before any pixels
  // are read.
  EXPECT_FALSE(eng::WritePng(dir.path() + "/a.png", 5000, 1, px));
  EXPECT_FALSE(eng::WritePng(dir.path() + "/no/such/folder/a.png", 1, 1, px));
  // The same path as the first two calls now works, so it was the sizes that were refused.
  EXPECT_TRUE(eng::WritePng(dir.path() + "/a.png", 1, 1, px));
}

}  // namespace
