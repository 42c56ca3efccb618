// Immediate controls: clicks come once in the drawing pass, the topmost control wins, and they sit
// above the canvases both for the pointer and in the draw list.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_support.h"

namespace {

using testing_support::UiTest;

// Draws its buttons every pass and records (pass, button) for each true result.
class GuiProbe : public eng::Behaviour {
  ENG_CLASS(GuiProbe)
 public:
  // Rects in the order the buttons are issued. The index into this list becomes the second number
  // of a recorded click.
  std::vector<eng::Rect> buttons;
  std::vector<std::pair<int, int>> clicks;
  std::string label;
  void OnImmediateGui() override {
    if (!label.empty()) eng::Gui::Label({10, 600, 400, 40}, label);
    // Every button is issued again in each pass, since a button exists only through its call. A
    // later index is issued later and so lies on top where rects overlap.
    for (size_t i = 0; i < buttons.size(); ++i)
      if (eng::Gui::Button(buttons[i], "Go")) clicks.emplace_back(world().guiPass, static_cast<int>(i));
  }
};

class Counter : public eng::Behaviour {
  ENG_CLASS(Counter)
 public:
  int hits = 0;
  void Hit() { ++hits; }
  static void Reflect(eng::ClassBuilder<Counter>& c) { c.Method("Hit", &Counter::Hit); }
};

// Tests that call Load make a new probe afterwards and point this member at it, instead of going
// on with the one from SetUp.
class UiGuiTest : public UiTest {
 protected:
  static void SetUpTestSuite() {
    UiTest::SetUpTestSuite();
    eng::Types::Register<Counter>();
  }
  void SetUp() override {
    UiTest::SetUp();
    probe = world.Create("Gui")->Add<GuiProbe>();
  }
  GuiProbe* probe = nullptr;
  using Clicks = std::vector<std::pair<int, int>>;
};

// The pair {1, 0} means button 0 returned true in pass 1. Comparing the whole list also catches a
// second true result in another pass of the same frame.
TEST_F(UiGuiTest, AButtonIsTrueOnceInTheDrawingPass) {
  probe->buttons = {{100, 100, 200, 60}};
  Frame();
  Click({150, 130});
  EXPECT_EQ(probe->clicks, (Clicks{{1, 0}}));
  Frame();
  Frame();
  EXPECT_EQ(probe->clicks.size(), 1u) << "true in one frame only";

  probe->clicks.clear();
  struct Case {
    const char* what;
    glm::vec2 down, up;
    bool clicked;
  };
  // The button covers x 100 to 300 and y 100 to 160. The last case presses and releases near
  // opposite corners, so movement within the rect must not cancel a click.
  const Case cases[] = {
      {"outside", {50, 50}, {50, 50}, false},
      {"released outside", {150, 130}, {400, 130}, false},
      {"pressed outside", {400, 130}, {150, 130}, false},
      {"inside", {299, 159}, {101, 101}, true},
  };
  for (const Case& c : cases) {
    probe->clicks.clear();
    // Press and release both arrive before the frame runs, so a tap shorter than a frame has to be
    // kept until the controls are next issued.
    ui.PointerDown(0, c.down);
    ui.PointerUp(0, c.up);
    Frame();
    EXPECT_EQ(!probe->clicks.empty(), c.clicked) << c.what;
  }
}

TEST_F(UiGuiTest, APressHeldAcrossFramesClicksOnRelease) {
  probe->buttons = {{100, 100, 200, 60}};
  Frame();
  ui.PointerDown(4, {150, 130});
  Frame();
  Frame();
  EXPECT_TRUE(probe->clicks.empty());
  EXPECT_TRUE(ui.IsPointerCaptured(4));
  ui.PointerUp(4, {160, 140});
  Frame();
  EXPECT_EQ(probe->clicks, (Clicks{{1, 0}}));
}

TEST_F(UiGuiTest, TheLaterOfOverlappingButtonsWins) {
  // The rects share x 250 to 300. The click at 275 hits both and goes to index 1, while 150 lies
  // in the first alone.
  probe->buttons = {{100, 100, 200, 60}, {250, 100, 200, 60}};
  Frame();
  Click({275, 130});
  Click({150, 130});
  EXPECT_EQ(probe->clicks, (Clicks{{1, 1}, {1, 0}}));
}

TEST_F(UiGuiTest, ButtonsSitAboveTheCanvasesForThePointer) {
  Load(R"({"objects": [
    {"name": "Counter", "components": [{"type": "Counter"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Under", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [600, 300]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Counter", "method": "Hit"}]}]}]}]})");
  probe = world.Create("Gui")->Add<GuiProbe>();
  probe->buttons = {{100, 100, 200, 60}};
  auto* counter = world.FindByName("Counter")->Get<Counter>();
  Frame();
  // This point is inside both the immediate button and the canvas button, which covers 600x300
  // from the origin. The point (450, 250) further down is inside the canvas button only.
  Click({150, 130});
  EXPECT_EQ(probe->clicks, (Clicks{{1, 0}}));
  EXPECT_EQ(counter->hits, 0);
  Click({450, 250});
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(probe->clicks.size(), 1u) << "a press the canvas took is not the button's";
}

TEST_F(UiGuiTest, TheImmediateOutputComesAfterTheCanvases) {
  Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [{"type": "Image", "cornerRadius": 0}]}]}]})");
  probe = world.Create("Gui")->Add<GuiProbe>();
  probe->label = "Paused";
  Frame();
  const auto& list = ui.drawList();
  ASSERT_GE(list.commands.size(), 2u);
  EXPECT_EQ(list.commands[0].texture, nullptr) << "the canvas image first";
  EXPECT_EQ(list.vertices[0].position, glm::vec2(0, 0));
  // The square-cornered image takes 4 vertices. "Paused" has 6 letters of 4 vertices each, drawn
  // twice, which adds 48 for a total of 52.
  EXPECT_EQ(list.vertices.size(), 4u + 2 * 6 * 4) << "then the label's shadow and glyphs";
  // Skipping the image's 4 vertices leaves the label's, which must stay below the top of its rect
  // at y 600.
  for (size_t i = 4; i < list.vertices.size(); ++i) EXPECT_GE(list.vertices[i].position.y, 600);
}

TEST_F(UiGuiTest, CallsOutsideTheGuiStageDoNothing) {
  EXPECT_FALSE(eng::Gui::Button({0, 0, 100, 100}, "Go"));
  eng::Gui::Label({0, 0, 100, 100}, "Lost");
  probe->buttons = {{0, 0, 100, 100}};
  world.GuiStage();  // run without the interface: no current Ui
  EXPECT_TRUE(probe->clicks.empty());
}

}  // namespace
