// The key highlight: where it starts, how Tab and the arrows move it, what a press does, and that only
// buttons a pointer could press now take it (a dialog's dim covers the screen below).
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/ui/ui_support.h"

namespace {

using eng::KeyMove;
using testing_support::UiTest;

class Picks : public eng::Behaviour {
  ENG_CLASS(Picks)
 public:
  std::vector<int> picks;
  void Pick(int n) { picks.push_back(n); }
  static void Reflect(eng::ClassBuilder<Picks>& c) { c.Method("Pick", &Picks::Pick); }
};

std::string Button(const std::string& name, int x, int y, int pick, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
         std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [200, 80]},
      {"type": "Image"},
      {"type": "Button", )" + extra + R"( "onClick": [{"target": "Target", "method": "Pick", "arg": )" +
         std::to_string(pick) + "}]}]}";
}

// A row of three buttons (the middle one the default), a locked one and one below the row, then a
// dialog (hidden) with a full-screen dim and its own default.
std::string Screen(bool withDefault) {
  std::string def = withDefault ? R"("keyDefault": true,)" : "";
  return R"({"objects": [{"name": "Target", "components": [{"type": "Picks"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
         Button("A", 100, 100, 1) + "," + Button("B", 400, 100, 2, def) + "," + Button("C", 700, 100, 3) + "," +
         Button("Locked", 1000, 100, 4, R"("interactable": false,)") + "," + Button("Below", 420, 400, 5) + "," +
         R"({"name": "Dialog", "active": false, "children": [
        {"name": "Dim", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1]},
                                       {"type": "Image", "color": "#00000080"}]},)" +
         Button("Yes", 300, 300, 6) + "," + Button("No", 600, 300, 7, R"("keyDefault": true,)") + "]}]}]}";
}

class KeyFocusTest : public UiTest {
 protected:
  static void SetUpTestSuite() {
    UiTest::SetUpTestSuite();
    eng::Types::Register<Picks>();
  }
  void Start(bool withDefault = true) {
    ui.SetScreenSize({1280, 720});
    Load(Screen(withDefault));
    Frame();
  }
  std::string Highlighted() {
    eng::Button* b = ui.HighlightedButton();
    return b ? b->object().name() : "";
  }
  std::vector<int>& picks() { return Find<Picks>("Target")->picks; }
};

TEST_F(KeyFocusTest, StartsOnTheDefaultAndAPressClicksIt) {
  Start();
  EXPECT_EQ(Highlighted(), "B");
  ui.KeyStep(KeyMove::Press);
  EXPECT_EQ(picks(), std::vector<int>{2});
}

TEST_F(KeyFocusTest, AScreenWithoutADefaultTakesNoKeys) {
  Start(false);
  EXPECT_EQ(Highlighted(), "");
  for (KeyMove m : {KeyMove::Next, KeyMove::Right, KeyMove::Press}) ui.KeyStep(m);
  EXPECT_TRUE(picks().empty()) << "no key presses a button the player did not see chosen";
}

TEST_F(KeyFocusTest, TabAndArrowsMoveOverThePressableButtons) {
  struct Row {
    std::vector<KeyMove> moves;
    const char* lands;
  };
  const Row rows[] = {
      {{KeyMove::Next}, "C"},
      {{KeyMove::Next, KeyMove::Next}, "Below"},  // the locked one is skipped, the next row follows
      {{KeyMove::Next, KeyMove::Next, KeyMove::Next}, "A"},
      {{KeyMove::Previous}, "A"},
      {{KeyMove::Previous, KeyMove::Previous}, "Below"},
      {{KeyMove::Right}, "C"},
      {{KeyMove::Right, KeyMove::Right}, "C"},  // nothing further right that takes keys
      {{KeyMove::Left}, "A"},
      {{KeyMove::Down}, "Below"},
      {{KeyMove::Down, KeyMove::Up}, "B"},
      {{KeyMove::Up}, "B"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Start();
    for (KeyMove m : rows[i].moves) ui.KeyStep(m);
    EXPECT_EQ(Highlighted(), rows[i].lands) << "row " << i;
  }
}

TEST_F(KeyFocusTest, ADialogTakesTheKeysAndGivesThemBackToTheDefault) {
  Start();
  ui.KeyStep(KeyMove::Right);
  world.FindByPath("Canvas/Dialog")->SetActive(true);
  Frame();
  EXPECT_EQ(Highlighted(), "No") << "the screen under the dim is out of reach";
  ui.KeyStep(KeyMove::Left);
  EXPECT_EQ(Highlighted(), "Yes");
  ui.KeyStep(KeyMove::Next);
  ui.KeyStep(KeyMove::Next);
  EXPECT_EQ(Highlighted(), "Yes") << "Tab stays inside the dialog";
  ui.KeyStep(KeyMove::Press);
  EXPECT_EQ(picks(), std::vector<int>{6});

  world.FindByPath("Canvas/Dialog")->SetActive(false);
  Frame();
  EXPECT_EQ(Highlighted(), "B") << "back on the screen's default, not where it was before the dialog";
}

// A key acts on the screen as it showed: a dialog brought up earlier in the key's own frame (by another
// key handler) takes the next key, not this one.
TEST_F(KeyFocusTest, ADialogShownInTheKeysFrameTakesOnlyTheNextKey) {
  Start(false);
  world.FindByPath("Canvas/Dialog")->SetActive(true);
  ui.KeyStep(KeyMove::Press);
  EXPECT_TRUE(picks().empty());
  Frame();
  ui.KeyStep(KeyMove::Press);
  EXPECT_EQ(picks(), std::vector<int>{7});
}

// A scene that replaced the shown one in the key's frame (a background load) takes that key neither.
TEST_F(KeyFocusTest, AKeyInTheFrameTheSceneChangesPressesNothing) {
  Start();
  Load(Screen(true));
  ui.KeyStep(KeyMove::Press);
  EXPECT_TRUE(picks().empty());
  Frame();
  ui.KeyStep(KeyMove::Press);
  EXPECT_EQ(picks(), std::vector<int>{2});
}

TEST_F(KeyFocusTest, HiddenButtonsAndAHiddenDefaultTakeNoKeys) {
  Start();
  world.FindByPath("Canvas/B")->SetActive(false);
  Frame();
  EXPECT_EQ(Highlighted(), "");
  ui.KeyStep(KeyMove::Press);
  EXPECT_TRUE(picks().empty());
}

TEST_F(KeyFocusTest, TheHighlightIsDrawnAroundItsButton) {
  Start(false);
  eng::DrawList2D plain;
  ui.Draw(plain);
  size_t without = plain.vertices.size();
  Start();
  eng::DrawList2D out;
  ui.Draw(out);
  ASSERT_GT(out.vertices.size(), without);
  eng::Rect outline = testing_support::VertexBounds(out, without);
  EXPECT_LT(outline.x, 400);
  EXPECT_GT(outline.x, 385);
  EXPECT_GT(outline.x + outline.width, 600);
  EXPECT_LT(outline.x + outline.width, 615);
  EXPECT_LT(outline.y, 100);
  EXPECT_GT(outline.y + outline.height, 180);
}

}  // namespace
