// Rect placement: anchors, pivots and margins, nesting, objects without a rect, and canvas scaling.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_support.h"

namespace {

using testing_support::UiTest;

// Compares within a thousandth of a pixel, because scaled placements go through float arithmetic.
// The text names the table row when a side differs.
void ExpectRect(const eng::Rect& got, const eng::Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

// Take "bottom right corner": the anchors meet at (1280, 720), the position moves that point to
// (1270, 700), and pivot (1, 1) puts the rect's own bottom right corner there, so a 100x50 rect
// starts at (1170, 650). With anchors apart, the size is added to their span: -40 on a 1280 span
// gives 1240, and the centred pivot splits the difference into margins of 20.
TEST(UiRectPlace, AnchorsPivotsAndMargins) {
  struct Case {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    eng::Rect want;
  };
  const Case cases[] = {
      {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
      {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1240, 700}},
      {"stretch moved", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, -5}, {0, 0}, {5, -5, 1280, 720}},
      {"top left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
      {"bottom right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1170, 650, 100, 50}},
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
      {"top bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 0, 1280, 80}},
      {"right column", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {300, 0}, {980, 0, 300, 720}},
      {"centred on a corner", {1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {40, 40}, {1260, -20, 40, 40}},
  };
  const eng::Rect screen{0, 0, 1280, 720};
  for (const Case& c : cases) {
    eng::UiRect r;
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.anchoredPosition = c.position;
    r.sizeDelta = c.size;
    ExpectRect(r.Place(screen, 1), c.want, c.what);
    // Scaling multiplies reference lengths only: the anchors' span already is in pixels.
    const eng::Rect big{0, 0, 2560, 1440};
    // For "stretch with margins" the span is 2560 and the size of -40 becomes -80, which gives
    // 2480, twice the 1240 expected before. Multiplying the span by the scale as well would give
    // far too wide a rect.
    eng::Rect doubled = r.Place(big, 2);
    ExpectRect(doubled, {c.want.x * 2, c.want.y * 2, c.want.width * 2, c.want.height * 2},
               std::string(c.what) + " at twice the size");
  }
}

// A match of 0 follows the width ratio and 1 the height ratio. At 1280x1024 these are 1 and about
// 1.422, and halfway between gives the square root of their product, about 1.193, not the plain
// average of 1.211.
TEST(CanvasScale, BlendsWidthAndHeightRatios) {
  struct Case {
    glm::vec2 screen;
    float match;
    float want;
  };
  const Case cases[] = {
      {{1280, 720}, 0.5f, 1},
      {{1920, 1080}, 0.5f, 1.5f},
      {{640, 360}, 0, 0.5f},
      {{1280, 1024}, 0, 1},
      {{1280, 1024}, 1, 1024 / 720.0f},
      {{1280, 1024}, 0.5f, std::sqrt(1024 / 720.0f)},  // geometric mean of the two ratios
  };
  for (const Case& c : cases)
    EXPECT_NEAR(eng::Canvas::ScaleFor(c.screen, {1280, 720}, c.match), c.want, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

const char* kNested = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
    {"name": "Panel", "components": [
      {"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-20, 20],
       "sizeDelta": [400, 300]},
      {"type": "Image"}],
     "children": [
      {"name": "Title", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 10],
         "sizeDelta": [-20, 40]}],
       "children": [{"name": "Text", "components": [{"type": "Label", "text": "Settings"}]}]},
      {"name": "Footer", "components": [
        {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0, 1], "sizeDelta": [0, 60]}]}]}]}
]})";

// Tests under this name load scenes and run the layout, while the two suites above call the
// placement and scale functions directly.
class UiLayoutTest : public UiTest {};

TEST_F(UiLayoutTest, ChildRectsFollowTheirParentsAtEveryScreenSize) {
  Load(kNested);
  struct Expect {
    const char* path;
    eng::Rect at720;  // at the reference resolution
  };
  // Panel hangs from the top right: 1280 - 20 is its right edge, so it starts at 860. Title is 400
  // - 20 = 380 wide around the panel's middle at 1060, so it starts at 870. Footer is anchored to
  // the panel's bottom edge at y 320 and, with its pivot at the bottom, reaches up 60 to y 260.
  const Expect expects[] = {
      {"Canvas/Panel", {860, 20, 400, 300}},
      {"Canvas/Panel/Title", {870, 30, 380, 40}},
      {"Canvas/Panel/Footer", {860, 260, 400, 60}},
  };
  // Both factors keep the 16:9 shape of the reference resolution, so the width and height ratios
  // agree and the canvas scale equals the factor whatever the match is.
  for (float scale : {1.0f, 1.5f}) {
    ui.SetScreenSize(glm::vec2(1280, 720) * scale);
    ui.Layout();
    for (const Expect& e : expects) {
      auto* r = Find<eng::UiRect>(e.path);
      ASSERT_TRUE(r);
      ExpectRect(r->screenRect(), {e.at720.x * scale, e.at720.y * scale, e.at720.width * scale, e.at720.height * scale},
                 std::string(e.path) + " at scale " + std::to_string(scale));
    }
    // An object without a UiRect fills its parent's rect and carries the canvas scale.
    auto* text = Find<eng::Label>("Canvas/Panel/Title/Text");
    ExpectRect(text->screenRect(), Find<eng::UiRect>("Canvas/Panel/Title")->screenRect(), "rectless child");
    EXPECT_FLOAT_EQ(text->scale(), scale);
    EXPECT_FLOAT_EQ(Find<eng::Canvas>("Canvas")->scale(), scale);
  }
}

TEST_F(UiLayoutTest, ARectChangedByCodeMovesItsChildrenAtTheNextLayout) {
  Load(kNested);
  ui.Layout();
  auto* panel = Find<eng::UiRect>("Canvas/Panel");
  // The panel shifts by -100 and +50 from its loaded position. Title keeps its own fields, so its
  // rect must go from (870, 30) to (770, 80) purely through its parent.
  panel->anchoredPosition = {-120, 70};
  // The field is written directly, with no call to report the change. Screen rects are brought up
  // to date by this second layout pass.
  ui.Layout();
  ExpectRect(Find<eng::UiRect>("Canvas/Panel/Title")->screenRect(), {770, 80, 380, 40}, "title after the move");
}

TEST_F(UiLayoutTest, ACanvasWithoutScalingUsesScreenPixels) {
  Load(R"({"objects": [{"name": "C", "components": [{"type": "Canvas", "followScreen": false}], "children": [
    {"name": "Box", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
      "sizeDelta": [100, 100]}]}]}]})");
  // The screen is far larger than the box, so scaling by two, for example, would show as a 200x200
  // rect instead of 100x100.
  ui.SetScreenSize({2560, 1440});
  ui.Layout();
  ExpectRect(Find<eng::UiRect>("C/Box")->screenRect(), {0, 0, 100, 100}, "unscaled box");
}

TEST_F(UiLayoutTest, BadFieldsFailTheSceneLoad) {
  // Each scene has one bad field: an anchor with a single number, two unknown enum names, and a
  // binding to a method that is not there. Each must fail at load time, not at the first layout or
  // click.
  const char* bad[] = {
      R"({"objects": [{"name": "C", "components": [{"type": "UiRect", "anchorMin": [0]}]}]})",
      R"({"objects": [{"name": "C", "components": [{"type": "Image", "fillShape": "Spiral"}]}]})",
      R"({"objects": [{"name": "C", "components": [{"type": "Label", "alignment": "Middle"}]}]})",
      R"({"objects": [{"name": "C", "components": [{"type": "Button", "onClick": [{"target": "C", "method": "Nope"}]}]}]})",
  };
  for (const char* text : bad) EXPECT_FALSE(loader.LoadSceneText("scenes/bad.json", text)) << text;
}

}  // namespace
