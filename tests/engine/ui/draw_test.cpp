// What the canvases put in the draw list: fills, pictures, text with markup and edges, tints, order.
#include <gtest/gtest.h>

#include "engine/scene/dump.h"
#include "tests/engine/ui/ui_support.h"

namespace {

using testing_support::UiTest;
using testing_support::VertexBounds;

// One object at (100, 50), 200x100, on a canvas at the reference resolution; `components` is its list.
std::string OneObject(const std::string& components) {
  // `components` is pasted straight after the UiRect and its comma, so it must hold at least one
  // JSON object, with several separated by commas; an empty string would leave a dangling comma.
  // Anchors and pivot at 0 put the rect at x 100 to 300 and y 50 to 150, the numbers the tests
  // below expect.
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Thing", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 50],
       "sizeDelta": [200, 100]}, )" +
         components + "]}]}]}";
}

class UiDrawTest : public UiTest {};

// Only the bounds of the drawn vertices are compared, so this pins which part of the rect a fill
// reaches, not the shape inside it.
TEST_F(UiDrawTest, FillsCoverTheirShareOfTheRect) {
  struct Case {
    const char* image;
    eng::Rect want;  // bounds of everything drawn
  };
  // y grows downwards, so a vertical fill rises from the bottom: 0.25 of 100 is 25, which starts
  // at 50 + 100 - 25 = 125. A radial fill starts at the top and runs clockwise about the centre
  // (200, 100): a quarter covers the top right, a half the whole right side.
  const Case cases[] = {
      {R"({"type": "Image", "fill": 0.5})", {100, 50, 100, 100}},
      {R"({"type": "Image", "fill": 0.5, "cornerRadius": 0})", {100, 50, 100, 100}},
      {R"({"type": "Image", "fill": 0.25, "fillShape": "Vertical"})", {100, 125, 200, 25}},
      {R"({"type": "Image", "fill": 1})", {100, 50, 200, 100}},
      {R"({"type": "Image", "fill": 0.25, "fillShape": "Radial"})", {200, 50, 100, 50}},
      {R"({"type": "Image", "fill": 0.5, "fillShape": "Radial"})", {200, 50, 100, 100}},
      {R"({"type": "Image", "fill": 1, "fillShape": "Radial"})", {100, 50, 200, 100}},
  };
  for (const Case& c : cases) {
    Load(OneObject(c.image));
    Frame();
    eng::Rect got = VertexBounds(ui.drawList());
    EXPECT_NEAR(got.x, c.want.x, 1e-3f) << c.image;
    EXPECT_NEAR(got.y, c.want.y, 1e-3f) << c.image;
    EXPECT_NEAR(got.width, c.want.width, 1e-3f) << c.image;
    EXPECT_NEAR(got.height, c.want.height, 1e-3f) << c.image;
  }
}

// A turned picture keeps its centre; a quarter turn swaps its width and height, an eighth widens it.
TEST_F(UiDrawTest, AZRotationTurnsAPictureAboutItsCentre) {
  struct Case {
    float degrees;
    glm::vec2 size;
  };
  // A box turned by 45 degrees spans (width + height) / sqrt(2) both ways, here 300 / 1.414 =
  // 212.1.
  const float diagonal = 300 / std::sqrt(2.0f);
  const Case cases[] = {{0, {200, 100}}, {90, {100, 200}}, {-90, {100, 200}}, {45, {diagonal, diagonal}}};
  for (const Case& c : cases) {
    // Written out because OneObject has no place for a rotation; the rect is the same. The corner
    // radius is 0 because at 45 degrees the corners are the outermost points, and rounding them
    // would shrink the bounds.
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Thing", "rotation": [0, 0, )" + std::to_string(c.degrees) + R"(], "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 50],
         "sizeDelta": [200, 100]}, {"type": "Image", "cornerRadius": 0}]}]}]})");
    Frame();
    eng::Rect got = VertexBounds(ui.drawList());
    // The pivot is the rect's corner, so turning about the pivot instead would carry the centre
    // away from (200, 100).
    EXPECT_NEAR(got.x + got.width / 2, 200, 1e-3f) << c.degrees;
    EXPECT_NEAR(got.y + got.height / 2, 100, 1e-3f) << c.degrees;
    EXPECT_NEAR(got.width, c.size.x, 1e-3f) << c.degrees;
    EXPECT_NEAR(got.height, c.size.y, 1e-3f) << c.degrees;
  }
}

// A zero fill, a zero alpha and a disabled component must each leave no vertices at all, not
// merely invisible ones.
TEST_F(UiDrawTest, AnEmptyFillOrAClearColourDrawsNothing) {
  for (const char* image : {R"({"type": "Image", "fill": 0})", R"({"type": "Image", "color": "#ffffff00"})",
                            R"({"type": "Image", "enabled": false})"}) {
    Load(OneObject(image));
    Frame();
    EXPECT_TRUE(ui.drawList().vertices.empty()) << image;
  }
}

TEST_F(UiDrawTest, AHalfFilledPictureShowsTheLeftHalfOfItsTexture) {
  auto icon = eng::SolidTexture("icon", 8, 8, 0xffffffff);
  ui.AddSprite("icon", icon);
  Load(OneObject(R"({"type": "Image", "sprite": "icon", "fill": 0.5})"));
  Frame();
  const auto& list = ui.drawList();
  // Fatal on failure, because the next line reads the first command.
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].texture, icon.get());
  float maxU = 0;
  for (auto& v : list.vertices) maxU = std::max(maxU, v.uv.x);
  // The fill crops the texture: half the width ends at u = 0.5. Squeezing the whole picture into
  // the half would give 1.
  EXPECT_FLOAT_EQ(maxU, 0.5f);

  auto photo = eng::SolidTexture("photo", 4, 4, 0xff0000ff);
  Find<eng::Image>("Canvas/Thing")->SetTexture(photo);
  Frame();
  EXPECT_EQ(ui.drawList().commands[0].texture, photo.get()) << "a texture set by code wins over the sprite";
  // Clearing the texture set by code brings the named sprite back, so setting one must not lose
  // the sprite name.
  Find<eng::Image>("Canvas/Thing")->SetTexture(nullptr);
  Frame();
  EXPECT_EQ(ui.drawList().commands[0].texture, icon.get());
}

TEST_F(UiDrawTest, MissingSpritesDrawAsShapesAndAreReportedOnce) {
  ui.spriteLoader = [](const std::string&) { return nullptr; };
  Load(OneObject(R"({"type": "Image", "sprite": "nowhere"})"));
  Frame();
  // The second frame meets the same missing name again; the count below stays at 1 only if the
  // first miss is remembered.
  Frame();
  EXPECT_FALSE(ui.drawList().vertices.empty());
  int reports = 0;
  for (auto& line : log.lines) reports += line.find("\"nowhere\"") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

TEST_F(UiDrawTest, SizeMarkupChangesTheGlyphHeight) {
  Load(OneObject(R"({"type": "Label", "text": "H<size=40>H</size>H", "fontSize": 20, "alignment": "TopLeft"})"));
  // The second pass uses a 1920x1080 screen, 1.5 times the reference, so the plain capitals must
  // measure between 15 and 24 pixels instead of between 10 and 16.
  for (float scale : {1.0f, 1.5f}) {
    ui.SetScreenSize(glm::vec2(1280, 720) * scale);
    Frame();
    const auto& v = ui.drawList().vertices;
    ASSERT_EQ(v.size(), 12u) << "three glyph quads";
    // Each glyph is four vertices, with vertex 0 on its top edge and vertex 2 on its bottom edge.
    auto height = [&](int quad) { return v[quad * 4 + 2].position.y - v[quad * 4].position.y; };
    EXPECT_NEAR(height(1) / height(0), 2.0f, 0.1f);
    EXPECT_NEAR(height(2), height(0), 1e-3f) << "the size ends with its tag";
    EXPECT_GT(height(0), 0.5f * 20 * scale) << "a capital takes most of the size, scaled with the canvas";
    EXPECT_LT(height(0), 0.8f * 20 * scale);
  }
}

TEST_F(UiDrawTest, ALabelLaysOutAgainOnlyWhenItsTextChanges) {
  Load(OneObject(R"({"type": "Label", "text": "Score 0"})"));
  auto* label = Find<eng::Label>("Canvas/Thing");
  for (int i = 0; i < 5; ++i) {
    // Setting the same text again must not count as a change: five rounds still give one layout.
    label->SetText("Score 0");
    Frame();
  }
  EXPECT_EQ(label->layoutCount(), 1u);
  // This writes the field directly, without SetText, so the change has to be noticed during the
  // frame itself. The second frame after it must add no further layout.
  label->text = "Score 10";
  Frame();
  Frame();
  EXPECT_EQ(label->layoutCount(), 2u);
}

TEST_F(UiDrawTest, TextEdgesDrawOneCopyBehindTheGlyphs) {
  struct Case {
    const char* label;
    size_t copies;
  };
  const Case cases[] = {
      {R"({"type": "Label", "text": "Hit"})", 1},
      {R"({"type": "Label", "text": "Hit", "edge": "Shadow"})", 2},
      {R"({"type": "Label", "text": "Hit", "edge": "Outline"})", 2},  // the grown glyphs, baked once
  };
  for (const Case& c : cases) {
    Load(OneObject(c.label));
    Frame();
    const auto& v = ui.drawList().vertices;
    // Three glyphs of four vertices give 12 for plain text and 24 with an edge.
    EXPECT_EQ(v.size(), 3 * 4 * c.copies) << c.label;
    EXPECT_EQ(v.back().color, (eng::Color{1, 1, 1, 1})) << "the white glyphs come last, on top";
  }
}

TEST_F(UiDrawTest, ColourMarkupAndWrappingPlaceGlyphs) {
  Load(OneObject(R"({"type": "Label", "text": "aa <color=#ff0000>bb</color> cc dd ee ff", "wrap": true,
                     "alignment": "TopLeft", "fontSize": 30})"));
  Frame();
  const auto& v = ui.drawList().vertices;
  // Only the twelve letters make quads; spaces and tags make none. Quad 2 is therefore the first
  // "b" and quad 4 the first "c", where the colour has ended.
  ASSERT_EQ(v.size(), 12u * 4);
  EXPECT_EQ(v[2 * 4].color, (eng::Color{1, 0, 0, 1}));
  EXPECT_EQ(v[4 * 4].color, (eng::Color{1, 1, 1, 1}));
  eng::Rect all = VertexBounds(ui.drawList());
  // The rect's right edge is 100 + 200 = 300, with half a pixel of slack.
  EXPECT_LE(all.x + all.width, 300.5f) << "wrapped inside the 200-pixel rect";
  EXPECT_GE(Find<eng::Label>("Canvas/Thing")->Glyphs(ui.fonts()).lines, 2);
}

TEST_F(UiDrawTest, ALockedButtonIsDimmedWithEverythingOnIt) {
  Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Buy", "components": [{"type": "Image", "color": "#F58F29", "cornerRadius": 0},
                                   {"type": "Button", "interactable": false}],
     "children": [{"name": "Text", "components": [{"type": "Label", "text": "I"}]}]}]}]})");
  Frame();
  const auto& v = ui.drawList().vertices;
  ASSERT_EQ(v.size(), 8u) << "one quad for the image, one for the glyph";
  const eng::Color dim = eng::style::kLockedTint;
  // The tint multiplies the image's own colour: F5 is 245 / 255, about 0.96. The parent's image
  // comes before its child's label, so the glyph starts at vertex 4.
  EXPECT_NEAR(v[0].color.r, 0.96f * dim.r, 1e-3f);
  EXPECT_NEAR(v[0].color.a, dim.a, 1e-3f);
  EXPECT_NEAR(v[4].color.r, dim.r, 1e-3f) << "the label on it too";
  Find<eng::Button>("Canvas/Buy")->interactable = true;
  Frame();
  EXPECT_NEAR(ui.drawList().vertices[0].color.a, 1, 1e-3f);
}

TEST_F(UiDrawTest, CanvasesDrawInSortOrderAndGroupsFade) {
  // Hud stands first in the scene but has the higher sort order, so tree order alone would fail
  // here. The group's alpha must reach Sky and leave Hud's bar opaque.
  Load(R"({"objects": [
    {"name": "Hud", "components": [{"type": "Canvas", "sortOrder": 2}], "children": [
      {"name": "Bar", "components": [{"type": "Image", "color": "#00ff00", "cornerRadius": 0}]}]},
    {"name": "Back", "components": [{"type": "Canvas"}, {"type": "UiGroup", "alpha": 0.5}], "children": [
      {"name": "Sky", "components": [{"type": "Image", "color": "#0000ff", "cornerRadius": 0}]}]}
  ]})");
  Frame();
  const auto& v = ui.drawList().vertices;
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(v[0].color, (eng::Color{0, 0, 1, 0.5f})) << "the lower sort order first, faded by its group";
  EXPECT_EQ(v[4].color, (eng::Color{0, 1, 0, 1}));
}

// The colours of the quads drawn, in draw order (each plain rectangle is four vertices).
std::vector<eng::Color> QuadColors(const eng::DrawList2D& list) {
  std::vector<eng::Color> colors;
  // Reads one vertex in four, so it holds only for lists made purely of quads in one flat colour;
  // the images passed through it set their corner radius to 0 for that reason.
  for (size_t i = 0; i < list.vertices.size(); i += 4) colors.push_back(list.vertices[i].color);
  return colors;
}

TEST_F(UiDrawTest, OnlyShownOuterCanvasesDrawInSortThenTreeOrder) {
  const eng::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
  auto fill = [](const char* color) {
    return std::string(R"({"type": "Image", "cornerRadius": 0, "color": ")") + color + R"("})";
  };
  // First and Second tie on the default order and keep their tree order, and Late follows with 1.
  // Inner's -5 has no effect: it draws with First, right after its parent's red.
  Load(R"({"objects": [
    {"name": "Late", "components": [{"type": "Canvas", "sortOrder": 1}, )" + fill("#ffffff") + R"(]},
    {"name": "First", "components": [{"type": "Canvas"}, )" + fill("#ff0000") + R"(], "children": [
      {"name": "Inner", "components": [{"type": "Canvas", "sortOrder": -5}, )" + fill("#0000ff") + R"(]}]},
    {"name": "Off", "components": [{"type": "Canvas", "enabled": false}, )" + fill("#ffff00") + R"(]},
    {"name": "Hidden", "active": false, "components": [{"type": "Canvas"}, )" + fill("#ff00ff") + R"(]},
    {"name": "Holder", "children": [
      {"name": "Second", "components": [{"type": "Canvas"}, )" + fill("#00ff00") + R"(]}]}
  ]})");
  Frame();
  EXPECT_EQ(QuadColors(ui.drawList()), (std::vector<eng::Color>{red, blue, green, white}))
      << "a canvas inside a shown canvas is a rect of it; disabled and hidden ones draw nothing";

  world.FindByPath("Hidden")->SetActive(true);
  // Inner goes with its parent, so both red and blue leave the list.
  world.Remove(*world.FindByPath("First"));
  eng::SceneObject* made = world.Create("Made");
  // Order 2 puts it after Late's 1. Its image keeps the default white, so the last two expected
  // colours are both white.
  made->Add<eng::Canvas>()->sortOrder = 2;
  made->Add<eng::Image>()->cornerRadius = 0;
  Frame();
  const eng::Color magenta{1, 0, 1, 1};
  EXPECT_EQ(QuadColors(ui.drawList()), (std::vector<eng::Color>{magenta, green, white, white}))
      << "shown, removed and made at run time count from the next layout";

  // Another world's interface sees only its own canvases.
  eng::World other;
  // Declared after its world, so it is destroyed before it.
  eng::Ui otherUi{other};
  otherUi.Layout();
  otherUi.Draw();
  EXPECT_TRUE(otherUi.drawList().vertices.empty());
}

TEST_F(UiDrawTest, SceneDumpsShowTextAndFill) {
  Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Timer", "components": [{"type": "Image", "fill": 0.25}]},
    {"name": "Score", "components": [{"type": "Label", "text": "120"}]}]}]})");
  Frame();
  eng::Json dump = eng::DumpScene(world, "Ui");
  // Keyed by path, so the checks don't depend on the order of objects in the dump. Looking up a
  // path that is absent adds an empty entry instead of failing at the lookup.
  std::map<std::string, eng::Json> byPath;
  for (auto& o : dump["objects"]) byPath[o["path"]] = o;
  EXPECT_FLOAT_EQ(byPath["Canvas/Timer"]["fill"].get<float>(), 0.25f);
  EXPECT_EQ(byPath["Canvas/Score"]["text"], "120");
}

}  // namespace
