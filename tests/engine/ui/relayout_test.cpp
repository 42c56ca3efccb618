// The layout runs again only when something it depends on changed, and then the change shows in the same
// frame: a still screen is not laid out again, every kind of change is.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/ui/ui_support.h"

namespace {

using testing_support::UiTest;

// Two panels with a box each; a scroll view whose content is taller than it; a second canvas on top.
const char* kScreen = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Left", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 400]},
      {"type": "UiGroup"}],
     "children": [
      {"name": "Box", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [10, 10],
         "sizeDelta": [100, 100]},
        {"type": "Image"}]}]},
    {"name": "Right", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [600, 0],
       "sizeDelta": [400, 400]}]},
    {"name": "List", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [0, 500],
       "sizeDelta": [200, 100]},
      {"type": "ScrollView", "content": "Canvas/List/Content"}],
     "children": [
      {"name": "Content", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0, 0], "sizeDelta": [0, 400]}]}]},
    {"name": "Caption", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [900, 600],
       "sizeDelta": [300, 60]},
      {"type": "Label", "text": "Ready"}]}]},
  {"name": "Top", "components": [{"type": "Canvas", "sortOrder": -1}], "children": [
    {"name": "Cover", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [10, 10],
       "sizeDelta": [50, 50]},
      {"type": "Image"}]}]}
]})";

// Starts each test from a screen that has been laid out once, so screenRect() and HitTest() have
// results to give before the test changes anything.
class RelayoutTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Load(kScreen);
    Frame();
  }
  // Gives a reference so that tests can compare its address with what HitTest() returns; a wrong
  // path is reported with its text.
  eng::SceneObject& Object(const std::string& path) {
    eng::SceneObject* o = world.FindByPath(path);
    EXPECT_TRUE(o) << path;
    return *o;
  }
  // Looks the box up by path on each call, as the cases reload the scene and a kept pointer would
  // belong to the old one.
  eng::Rect BoxRect() { return Find<eng::UiRect>("Canvas/Left/Box")->screenRect(); }
};

TEST_F(RelayoutTest, AStillScreenIsNotLaidOutAgain) {
  uint64_t count = ui.layoutCount();
  // A counter stuck at zero would pass the equality below without proving anything.
  ASSERT_GT(count, 0u);
  for (int i = 0; i < 5; ++i) Frame();
  // Pointer events that change nothing, and the game's own calls between the steps.
  ui.PointerMove(0, {900, 300});
  // Both points are over the right panel, which has no picture, so moving between them changes
  // nothing under the pointer.
  ui.PointerMove(0, {905, 300});
  Frame();
  ui.Layout();
  // Box and Cover both contain (20, 20). Box wins because Cover's canvas has sort order -1, and
  // the query itself must not add a layout.
  EXPECT_EQ(ui.HitTest({20, 20}), &Object("Canvas/Left/Box"));
  EXPECT_EQ(ui.layoutCount(), count);
}

TEST_F(RelayoutTest, EveryKindOfChangeIsLaidOutAtTheNextStep) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<void()> check;
  };
  // The checks rely on two points: (20, 20) is in both Box (10 to 110) and Cover (10 to 60), so it
  // shows which of them is on top, while (70, 70) is in Box alone and hits nothing once Box stops
  // taking the pointer. Doubling the window or halving the reference resolution both give scale 2,
  // so the box's width goes from 100 to 200.
  const Case cases[] = {
      {"a rect field written in place, as a tween does",
       [this] { Find<eng::UiRect>("Canvas/Left/Box")->anchoredPosition.x += 50; },
       [this] { EXPECT_FLOAT_EQ(BoxRect().x, 60); }},
      {"a size, anchors and pivot set at once",
       [this] {
         auto* r = Find<eng::UiRect>("Canvas/Left/Box");
         // The anchor moves to the panel's far corner at (400, 400), and the kept offset of 10
         // puts the pivot at 410. As the pivot is now the box's own far corner, its size is taken
         // off: x = 390, y = 380.
         r->anchorMin = r->anchorMax = r->pivot = {1, 1};
         r->sizeDelta = {20, 30};
       },
       [this] {
         eng::Rect r = BoxRect();
         EXPECT_FLOAT_EQ(r.x, 410 - 20);
         EXPECT_FLOAT_EQ(r.y, 410 - 30);
       }},
      {"a parent's rect", [this] { Find<eng::UiRect>("Canvas/Left")->anchoredPosition = {100, 0}; },
       [this] { EXPECT_FLOAT_EQ(BoxRect().x, 110); }},
      {"the window's size", [this] { ui.SetScreenSize({2560, 1440}); },
       [this] { EXPECT_FLOAT_EQ(BoxRect().width, 200); }},
      {"a canvas setting", [this] { Find<eng::Canvas>("Canvas")->referenceResolution = {640, 360}; },
       [this] { EXPECT_FLOAT_EQ(BoxRect().width, 200); }},
      {"a canvas's sort order", [this] { Find<eng::Canvas>("Top")->sortOrder = 1; },
       [this] { EXPECT_EQ(ui.HitTest({20, 20}), &Object("Top/Cover")); }},
      {"hidden", [this] { Object("Canvas/Left/Box").SetActive(false); },
       [this] { EXPECT_EQ(ui.HitTest({20, 20}), &Object("Top/Cover")); }},
      {"shown again", [this] {
         Object("Canvas/Left/Box").SetActive(false);
         // Laying out while hidden makes that the known state, so showing the box has to be
         // noticed as a change of its own; without this step the two calls could cancel out.
         ui.Layout();
         Object("Canvas/Left/Box").SetActive(true);
       },
       [this] { EXPECT_EQ(ui.HitTest({20, 20}), &Object("Canvas/Left/Box")); }},
      {"a group faded out", [this] { Find<eng::UiGroup>("Canvas/Left")->alpha = 0; },
       [this] { EXPECT_EQ(ui.HitTest({70, 70}), nullptr); }},
      {"a group letting the pointer through", [this] { Find<eng::UiGroup>("Canvas/Left")->blocksPointer = false; },
       [this] { EXPECT_EQ(ui.HitTest({70, 70}), nullptr); }},
      {"a picture switched off", [this] { Find<eng::Image>("Canvas/Left/Box")->SetEnabled(false); },
       [this] { EXPECT_EQ(ui.HitTest({70, 70}), nullptr); }},
      {"a picture that lets the pointer through", [this] { Find<eng::Image>("Canvas/Left/Box")->raycastTarget = false; },
       [this] { EXPECT_EQ(ui.HitTest({70, 70}), nullptr); }},
      {"a picture added", [this] { Object("Canvas/Right").Add<eng::Image>(); },
       [this] { EXPECT_EQ(ui.HitTest({700, 100}), &Object("Canvas/Right")); }},
      {"an object moved under another parent", [this] { Object("Canvas/Left/Box").SetParent(&Object("Canvas/Right")); },
       [this] {
         // The offset of 10 is kept and now counts from the new parent at 600, which gives 610.
         // The path changes with the parent too.
         EXPECT_FLOAT_EQ(Find<eng::UiRect>("Canvas/Right/Box")->screenRect().x, 610);
         EXPECT_EQ(ui.HitTest({620, 20}), &Object("Canvas/Right/Box"));
       }},
      {"an object made", [this] {
         eng::SceneObject* o = world.Create("New", &Object("Canvas/Right"));
         // Stretched over its parent, the new object starts at x = 600 and covers (700, 100); the
         // picture is what lets the pointer hit it.
         o->Add<eng::UiRect>()->Stretch();
         o->Add<eng::Image>();
       },
       [this] {
         EXPECT_FLOAT_EQ(Find<eng::UiRect>("Canvas/Right/New")->screenRect().x, 600);
         EXPECT_EQ(ui.HitTest({700, 100}), &Object("Canvas/Right/New"));
       }},
      {"an object removed", [this] {
         world.Remove(Object("Canvas/Left/Box"));
         // The check comes after ui.Layout() and not after a whole Frame(), so the removal stage a
         // frame would run has to be called here.
         world.RemovalStage();
       },
       [this] { EXPECT_EQ(ui.HitTest({20, 20}), &Object("Top/Cover")); }},
      {"a scroll set by code", [this] { Find<eng::ScrollView>("Canvas/List")->ScrollTo(1000); },
       [this] {
         auto* list = Find<eng::ScrollView>("Canvas/List");
         // The content is 400 tall in a view of 100, so the furthest scroll is 300 and the
         // content's top moves from 500 to 200.
         EXPECT_FLOAT_EQ(list->scroll, 300);  // clamped to the content
         EXPECT_FLOAT_EQ(Find<eng::UiRect>("Canvas/List/Content")->screenRect().y, 500 - 300);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh scene for each case keeps one change from leaking into the next check.
    Load(kScreen);
    // The window size belongs to the interface and not to the scene, so the case that sets 2560 x
    // 1440 would otherwise carry over the reload.
    ui.SetScreenSize({1280, 720});
    Frame();
    // Read after the frame, so the layout caused by loading is not taken for the one the change
    // must cause.
    uint64_t before = ui.layoutCount();
    c.change();
    // The game reads laid-out places right after a change through any step that lays out.
    ui.Layout();
    uint64_t after = ui.layoutCount();
    EXPECT_GT(after, before);
    c.check();
    Frame();
    Frame();
    // The hit tests in the check and two full frames have run since the count was read, and none
    // of them may add to it.
    EXPECT_EQ(ui.layoutCount(), after) << "laid out again with nothing changed";
  }
}

TEST_F(RelayoutTest, ANewTextIsDrawnInTheFrameItIsSet) {
  auto* caption = Find<eng::Label>("Canvas/Caption");
  // The label counts its glyph layouts separately from the interface's count of rect layouts, so
  // the test can tell the two kinds of work apart.
  uint32_t glyphLayouts = caption->layoutCount();
  caption->SetText("Go");
  Frame();
  EXPECT_EQ(caption->layoutCount(), glyphLayouts + 1);
  const eng::TextLayout& glyphs = caption->Glyphs(ui.fonts());
  EXPECT_GT(glyphs.size.x, 0);
  // Being narrower than the old word at the same font size shows that the glyphs are those of the
  // new text.
  EXPECT_LT(glyphs.size.x, ui.MeasureText("Ready", caption->fontSize).x);
  // The rects did not move, so only the text was laid out again.
  uint64_t count = ui.layoutCount();
  // Setting the text it already has must not count as a change for either counter.
  caption->SetText("Go");
  Frame();
  EXPECT_EQ(caption->layoutCount(), glyphLayouts + 1);
  EXPECT_EQ(ui.layoutCount(), count);
}

}  // namespace
