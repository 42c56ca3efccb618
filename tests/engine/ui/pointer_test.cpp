// Pointer routing to buttons, toggles, sliders, scroll views and pointer handlers: hits, blocking and drags.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_support.h"

namespace {

using testing_support::UiTest;

// The target of the scene's bindings: records what it was called with.
class Probe : public eng::Behaviour {
  ENG_CLASS(Probe)
 public:
  // Receives button arguments as well as the values of the whole-number slider, in call order.
  // Tests compare the full list, so a doubled or missing call shows up.
  std::vector<int> picks;
  std::vector<float> volumes;
  std::vector<bool> switches;
  void Pick(int n) { picks.push_back(n); }
  void Volume(float v) { volumes.push_back(v); }
  void Switch(bool on) { switches.push_back(on); }
  // The scenes bind to these methods by name, so the strings must match the "method" values in the
  // JSON. A name missing here would make the scene fail to load.
  static void Reflect(eng::ClassBuilder<Probe>& c) {
    c.Method("Pick", &Probe::Pick);
    c.Method("Volume", &Probe::Volume);
    c.Method("Switch", &Probe::Switch);
  }
};

// A behaviour taking pointer events itself, recording them as "down", "up" and "click".
class Tapper : public eng::Behaviour, public eng::PointerHandler {
  ENG_CLASS(Tapper)
 public:
  std::vector<std::string> seen;
  // Size of the rect carried by the latest down event, kept so that a test can check it against
  // the object's layout.
  glm::vec2 lastRectSize{0};
  void OnPointerDown(const eng::PointerEvent& e) override {
    seen.push_back("down");
    lastRectSize = {e.rect.width, e.rect.height};
  }
  void OnPointerUp(const eng::PointerEvent&) override { seen.push_back("up"); }
  void OnPointerClick(const eng::PointerEvent&) override { seen.push_back("click"); }
};

// A button at (100, 100) 200x80 on a 1280x720 canvas, a panel holding a second button, a toggle and a slider.
const char* kScreen = R"({"objects": [
  {"name": "Target", "components": [{"type": "Probe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100],
       "sizeDelta": [200, 80]},
      {"type": "Image", "color": "#F58F29"},
      {"type": "Button", "onClick": [{"target": "Target", "method": "Pick", "arg": 3}]}],
     "children": [{"name": "Text", "components": [{"type": "Label", "text": "Play"}]}]},
    {"name": "Panel", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [500, 100],
       "sizeDelta": [300, 300]},
      {"type": "Image", "color": "#10121780"}],
     "children": [
      {"name": "Shop", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [50, 50],
         "sizeDelta": [200, 80]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Target", "method": "Pick", "arg": 7}]}]}]},
    {"name": "Sound", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 300],
       "sizeDelta": [40, 40]},
      {"type": "Toggle", "onValueChanged": [{"target": "Target", "method": "Switch", "arg": false}]}]},
    {"name": "Level", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 400],
       "sizeDelta": [400, 40]},
      {"type": "Slider", "minimum": 0, "maximum": 10, "wholeNumbers": true,
       "onValueChanged": [{"target": "Target", "method": "Pick", "arg": 0}]}]},
    {"name": "Volume", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 500],
       "sizeDelta": [400, 40]},
      {"type": "Slider", "value": 0.5, "onValueChanged": [{"target": "Target", "method": "Volume", "arg": 0}]}]}]}
]})";

class UiPointerTest : public UiTest {
 protected:
  // The types are registered once for the suite, before SetUp loads a scene that names Probe in
  // its JSON.
  static void SetUpTestSuite() {
    UiTest::SetUpTestSuite();
    eng::Types::Register<Probe>();
    eng::Types::Register<Tapper>();
  }
  void SetUp() override {
    UiTest::SetUp();
    Load(kScreen);
    // One frame lays out the canvas before a test sends its first pointer event.
    Frame();
    // Belongs to the scene just loaded. A test that loads another scene and checks calls has to
    // fetch its target again.
    probe = world.FindByName("Target")->Get<Probe>();
  }
  Probe* probe = nullptr;
};

TEST_F(UiPointerTest, AClickInsideAButtonCallsItsBindingWithTheArgument) {
  struct Case {
    const char* what;
    glm::vec2 down, up;
    std::vector<int> want;
  };
  // Play covers x 100 to 300 and y 100 to 180. The left and top edges belong to it and the right
  // edge does not, so (100, 100) hits and x 300 misses. Shop sits at (50, 50) inside a panel at
  // (500, 100), so it starts at (550, 150) and holds the point (600, 200).
  const Case cases[] = {
      {"inside", {150, 140}, {150, 140}, {3}},
      {"on its label (not a pointer target)", {200, 140}, {200, 140}, {3}},
      {"top left corner", {100, 100}, {100, 100}, {3}},
      {"just past the right edge", {300, 140}, {300, 140}, {}},
      {"outside", {50, 50}, {50, 50}, {}},
      {"pressed inside, released outside", {150, 140}, {150, 260}, {}},
      {"pressed outside, released inside", {150, 60}, {150, 140}, {}},
      {"on the panel button", {600, 200}, {600, 200}, {7}},
  };
  for (const Case& c : cases) {
    probe->picks.clear();
    ui.PointerDown(0, c.down);
    ui.PointerUp(0, c.up);
    Frame();
    // Comparing whole lists checks the argument and also that the binding ran exactly once, or not
    // at all for the empty rows.
    EXPECT_EQ(probe->picks, c.want) << c.what;
  }
}

TEST_F(UiPointerTest, RunTimeListenersRunAfterTheBindings) {
  auto* play = Find<eng::Button>("Canvas/Play");
  std::vector<int> order;
  // Stores how many picks exist at the moment the listener runs. A 1 shows that the scene's
  // binding had already been called; a 0 would mean the listener came first.
  play->Listen([&] { order.push_back(probe->picks.size()); });
  Click({150, 140});
  EXPECT_EQ(order, std::vector<int>{1});
  play->ClearListeners();
  Click({150, 140});
  EXPECT_EQ(order.size(), 1u);
  // The second click still reaches the scene's binding, so clearing the listeners removes only
  // those added at run time.
  EXPECT_EQ(probe->picks.size(), 2u);
}

TEST_F(UiPointerTest, LockedHiddenOrInactiveButtonsTakeNoClicks) {
  struct Case {
    const char* what;
    // Kept as a function because the objects must be looked up after the scene has been loaded
    // again. Pointers taken while the table is built would refer to the earlier scene.
    std::function<void()> change;
  };
  const Case cases[] = {
      {"not interactable", [this] { Find<eng::Button>("Canvas/Panel/Shop")->interactable = false; }},
      {"panel inactive", [this] { world.FindByPath("Canvas/Panel")->SetActive(false); }},
      {"button disabled", [this] { Find<eng::Button>("Canvas/Panel/Shop")->SetEnabled(false); }},
      {"panel group hidden", [this] { world.FindByPath("Canvas/Panel")->Add<eng::UiGroup>()->alpha = 0; }},
      {"panel group locked", [this] { world.FindByPath("Canvas/Panel")->Add<eng::UiGroup>()->interactable = false; }},
      {"canvas disabled", [this] { Find<eng::Canvas>("Canvas")->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh scene for each row keeps the changes apart. Otherwise a panel made inactive by one
    // row would also make the later rows pass.
    Load(kScreen);
    Frame();
    probe = world.FindByName("Target")->Get<Probe>();
    c.change();
    // This point lies on Shop, which every row blocks by a different route: the button itself, its
    // panel, a group on the panel, or the canvas.
    Click({600, 200});
    EXPECT_TRUE(probe->picks.empty());
  }
}

TEST_F(UiPointerTest, TheTopmostOfOverlappingButtonsWins) {
  // A later sibling covers the earlier one; a canvas with a higher sort order covers one later in the tree.
  Load(R"({"objects": [
    {"name": "Target", "components": [{"type": "Probe"}]},
    {"name": "Front", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
      {"name": "Top", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [400, 0],
         "sizeDelta": [100, 100]},
        {"type": "Button", "onClick": [{"target": "Target", "method": "Pick", "arg": 3}]}]}]},
    {"name": "Back", "components": [{"type": "Canvas"}], "children": [
      {"name": "Lower", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [450, 100]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Target", "method": "Pick", "arg": 1}]}]},
      {"name": "Upper", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [50, 0],
         "sizeDelta": [100, 100]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Target", "method": "Pick", "arg": 2}]}]},
      {"name": "Glass", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [450, 100]},
        {"type": "Image", "color": "#ffffff20", "raycastTarget": false}]}]}
  ]})");
  Frame();
  // Expected order of the picks is 1, 2, 3. Lower spans x 0 to 450, Upper 50 to 150 and Top 400 to
  // 500, so x 20 is Lower's alone, while x 100 and x 420 each lie on two buttons. Top has no
  // Image, which shows that a Button can take the pointer without one.
  auto* p = world.FindByName("Target")->Get<Probe>();
  Click({20, 50});   // only Lower, under a glass that lets the pointer through
  Click({100, 50});  // Upper over Lower
  Click({420, 50});  // Top (front canvas) over Lower
  EXPECT_EQ(p->picks, (std::vector<int>{1, 2, 3}));
  // The hit test returns the scene object that would take the pointer, here the later sibling, and
  // does not need a press.
  EXPECT_EQ(ui.HitTest({100, 50}), world.FindByPath("Back/Upper"));
  EXPECT_TRUE(ui.IsOverInterface({20, 50}));
  EXPECT_FALSE(ui.IsOverInterface({20, 500}));
}

TEST_F(UiPointerTest, TogglesFlipAndReportTheirState) {
  auto* toggle = Find<eng::Toggle>("Canvas/Sound");
  // The toggle covers 40x40 pixels from (100, 300), so this is its centre. Each click flips the
  // state and passes the new one to the binding.
  Click({120, 320});
  EXPECT_TRUE(toggle->isOn);
  Click({120, 320});
  EXPECT_FALSE(toggle->isOn);
  // Sets the state without calling the binding, so the list checked next still holds just the two
  // clicks.
  toggle->SetIsOnQuietly(true);
  EXPECT_EQ(probe->switches, (std::vector<bool>{true, false})) << "the scene's false is only a placeholder";
  toggle->interactable = false;
  Click({120, 320});
  // The state was on before the click, so staying on means that the locked toggle ignored it.
  EXPECT_TRUE(toggle->isOn);
}

TEST_F(UiPointerTest, AToggleShowsItsCheckmarkObjectWhenOn) {
  // The mark is created under the toggle at run time and assigned by pointer. From then on the
  // toggle's state decides whether the object is active.
  auto* mark = world.Create("Mark", world.FindByPath("Canvas/Sound"));
  auto* toggle = Find<eng::Toggle>("Canvas/Sound");
  toggle->checkmark = mark;
  Click({120, 320});
  EXPECT_TRUE(mark->activeSelf());
  Click({120, 320});
  EXPECT_FALSE(mark->activeSelf());
}

TEST_F(UiPointerTest, DraggingAWholeNumberSliderSnapsAndReportsEachNewValue) {
  auto* level = Find<eng::Slider>("Canvas/Level");
  // The handle (radius 20) travels from x 120 to 480: x 310 is 52.8% of the way, 5.28, snapped to 5.
  Drag({120, 420}, {310, 420});
  EXPECT_EQ(level->value, 5);
  // Stops the test here if nothing was reported, because back() on an empty vector is undefined.
  ASSERT_FALSE(probe->picks.empty());
  EXPECT_EQ(probe->picks.back(), 5);
  // A drag passes many positions that snap to the same whole number. Neighbouring entries must
  // differ, so moves within one step may not call the binding again.
  for (size_t i = 1; i < probe->picks.size(); ++i) EXPECT_NE(probe->picks[i], probe->picks[i - 1]) << "only on change";
  // A press jumps to the pointer; the far end clamps.
  Drag({490, 420}, {700, 420});
  // Both x 490 and x 700 lie beyond the end of the handle's travel at 480, so the value stays at
  // the maximum of 10 and never goes past it.
  EXPECT_EQ(level->value, 10);
  EXPECT_EQ(probe->picks.back(), 10);
}

TEST_F(UiPointerTest, AFreeSliderPassesItsValueAsAFloat) {
  auto* volume = Find<eng::Slider>("Canvas/Volume");
  // The handle travels 360 pixels, from x 120 to 480. The press at 300 is halfway, which equals
  // the loaded value of 0.5, and 390 is 270 pixels along: 270 / 360 = 0.75.
  Drag({300, 520}, {390, 520});
  EXPECT_NEAR(volume->value, 0.75f, 1e-4f);
  ASSERT_FALSE(probe->volumes.empty());
  EXPECT_NEAR(probe->volumes.back(), 0.75f, 1e-4f);
  size_t calls = probe->volumes.size();
  volume->SetValueQuietly(0.1f);
  // The quiet call has already stored 0.1, so setting it again changes nothing. Neither line may
  // add a call, which is why the count was taken before both.
  volume->SetValue(0.1f);
  EXPECT_EQ(probe->volumes.size(), calls) << "no change, no call";
}

TEST_F(UiPointerTest, PointerHandlersGetDownUpAndClick) {
  auto* shop = world.FindByPath("Canvas/Panel/Shop");
  // The handler is added to an object that already has a Button, so one press has two receivers on
  // the same object.
  auto* tapper = shop->Add<Tapper>();
  Click({600, 200});
  EXPECT_EQ(tapper->seen, (std::vector<std::string>{"down", "up", "click"}));
  // At a canvas scale of 1 the rect in the event has the same size as the 200x80 given in the
  // scene.
  EXPECT_EQ(tapper->lastRectSize, glm::vec2(200, 80));
  EXPECT_EQ(probe->picks, std::vector<int>{7}) << "the button on the same object also hears it";
  tapper->seen.clear();
  ui.PointerDown(1, {600, 200});
  // A cancelled press still ends with an up, so a handler can undo what it did on down, but it
  // gives no click.
  ui.PointerCancel(1);
  Frame();
  EXPECT_EQ(tapper->seen, (std::vector<std::string>{"down", "up"}));
}

TEST_F(UiPointerTest, APressOnAWidgetCapturesThePointer) {
  // Pointers are tracked by id. Pointer 2 presses Play while pointer 3 presses a point with no
  // widget under it, and both are down in the same frame.
  ui.PointerDown(2, {150, 140});
  ui.PointerDown(3, {900, 600});
  Frame();
  EXPECT_TRUE(ui.IsPointerCaptured(2));
  EXPECT_FALSE(ui.IsPointerCaptured(3)) << "a press on the world is the game's";
  EXPECT_TRUE(Find<eng::Button>("Canvas/Play")->pressed());
  ui.PointerUp(2, {150, 140});
  Frame();
  // Releasing ends the capture as well as the button's pressed look-up, so neither state outlives
  // the pointer.
  EXPECT_FALSE(ui.IsPointerCaptured(2));
  EXPECT_FALSE(Find<eng::Button>("Canvas/Play")->pressed());
}

// A 300-pixel viewport over 1000 pixels of content holding a button at its top.
const char* kList = R"({"objects": [
  {"name": "Target", "components": [{"type": "Probe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "List", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100],
       "sizeDelta": [400, 300]},
      {"type": "Image"},
      {"type": "ScrollView", "content": "Canvas/List/Content"}],
     "children": [
      {"name": "Content", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 1000]}],
       "children": [
        {"name": "Item", "components": [
          {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 100]},
          {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "Target", "method": "Pick", "arg": 1}]}]}]}]}]}
]})";

TEST_F(UiPointerTest, AScrollViewFollowsDragsAndTheWheelWithinItsContent) {
  Load(kList);
  Frame();
  auto* list = Find<eng::ScrollView>("Canvas/List");
  auto* content = Find<eng::UiRect>("Canvas/List/Content");
  auto* p = world.FindByName("Target")->Get<Probe>();
  // The steps build on one another: each starts from the scroll the one before left, so their
  // order matters.
  struct Step {
    const char* what;
    std::function<void()> act;
    float wantScroll;
  };
  // The scroll range is 1000 - 300 = 700. The first drag gives 200; three more of 280 would reach
  // 1040 and are held at 700. Two wheel notches take off 120, or 60 each, which leaves 580. Three
  // drags down of 280 exceed that and stop at 0, where another notch up changes nothing.
  const Step steps[] = {
      {"drag up 200",
       [&] {
         Drag({300, 350}, {300, 150});
       },
       200},
      {"drag up far",
       [&] {
         Drag({300, 390}, {300, 110}, 1);
         Drag({300, 390}, {300, 110}, 1);
         Drag({300, 390}, {300, 110}, 1);
       },
       700},
      {"wheel up 2 notches",
       [&] {
         ui.Wheel({300, 200}, 2);
         Frame();
       },
       580},
      {"drag down far",
       [&] {
         Drag({300, 110}, {300, 390});
         Drag({300, 110}, {300, 390});
         Drag({300, 110}, {300, 390});
       },
       0},
      {"wheel up at the top",
       [&] {
         ui.Wheel({300, 200}, 1);
         Frame();
       },
       0},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_FLOAT_EQ(list->scroll, s.wantScroll) << s.what;
    // Scrolling moves the content up, so its top is the viewport's top at y 100 minus the scroll.
    // At 700 that is y -600.
    EXPECT_FLOAT_EQ(content->screenRect().y, 100 - s.wantScroll) << s.what;
  }
  EXPECT_FLOAT_EQ(list->maxScroll(), 700);
  // At scroll 0 the item covers y 100 to 200, so this drag starts and ends on the button. The
  // scroll view must still take it over, even though there is nothing left to scroll in that
  // direction.
  Drag({300, 150}, {300, 180});
  EXPECT_FLOAT_EQ(list->scroll, 0);
  EXPECT_TRUE(p->picks.empty()) << "a drag that starts on the item is not a click";
  Click({300, 150});
  EXPECT_EQ(p->picks, std::vector<int>{1}) << "a tap on the item still is";
}

TEST_F(UiPointerTest, AScrollViewClipsWhatItShowsAndWhatThePointerReaches) {
  Load(kList);
  Frame();
  auto* list = Find<eng::ScrollView>("Canvas/List");
  list->ScrollTo(150);  // the item now sits above the viewport, from y -50 to 50
  // The frame moves the content to its new place and rebuilds the draw list, both of which are
  // checked below.
  Frame();
  // The point lies within the item's rect, which ends at y 50, but above the viewport, which
  // starts at y 100. The clip has to win over the rect.
  EXPECT_EQ(ui.HitTest({300, 40}), nullptr) << "the part of the content outside the viewport";
  bool clipped = false;
  // One command clipped to the viewport is enough here; the others may carry a different clip.
  for (auto& cmd : ui.drawList().commands) clipped |= cmd.clip == eng::Rect{100, 100, 400, 300};
  EXPECT_TRUE(clipped);
}

}  // namespace

namespace {

// A button that hides its panel and shows another through the object calls of a binding.
TEST_F(UiPointerTest, ObjectCallsShowAndHideObjects) {
  Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Menu", "children": [{"name": "Open", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100]},
      {"type": "Button", "onClick": [
        {"target": "Canvas/Menu", "component": "SceneObject", "method": "SetActive", "arg": false},
        {"target": "Canvas/Panel", "component": "SceneObject", "method": "SetActive", "arg": true}]}]}]},
    {"name": "Panel", "active": false}]}]})");
  Frame();
  // The first binding deactivates Menu, which holds the pressed button itself. The second must run
  // all the same, or Panel would stay hidden.
  Click({50, 50});
  EXPECT_FALSE(world.FindByPath("Canvas/Menu")->activeSelf());
  EXPECT_TRUE(world.FindByPath("Canvas/Panel")->activeSelf());

  // The three variants are a number in place of a boolean, a method other than SetActive, and no
  // argument at all. All must give the same message, which tells the scene's author what is
  // accepted.
  for (const char* bad : {R"("method": "SetActive", "arg": 1)", R"("method": "Destroy", "arg": true)",
                          R"("method": "SetActive")"}) {
    // The variant is spliced into the middle of the binding, so the text before and after it must
    // add up to valid JSON. A syntax error would fail the load with some other message.
    auto r = loader.LoadSceneText("scenes/bad.json", std::string(R"({"objects": [{"name": "A", "components": [
      {"type": "Button", "onClick": [{"target": "A", "component": "SceneObject", )") + bad + "}]}]}]}");
    ASSERT_FALSE(r) << bad;
    EXPECT_NE(r.error().find("SetActive with true or false"), std::string::npos) << r.error();
  }
}

}  // namespace

namespace {

// A clipping group: a child sliding past its edge neither draws nor takes taps outside it.
TEST_F(UiPointerTest, AClippingGroupCutsWhatIsBelowToItsRect) {
  Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Slot", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100],
       "sizeDelta": [200, 100]}, {"type": "UiGroup", "clip": true}],
     "children": [{"name": "Icon", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [150, 0],
       "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button"}]}]}]}]})");
  Frame();
  // Without this check the loop below would pass on an empty list and prove nothing about
  // clipping.
  ASSERT_FALSE(ui.drawList().commands.empty());
  // Icon is the only object that draws, and every command must carry the slot's rect, x 100 to 300
  // and y 100 to 200, not the icon's own.
  for (auto& cmd : ui.drawList().commands) EXPECT_EQ(cmd.clip, (eng::Rect{100, 100, 200, 100}));
  // Icon starts 150 pixels into the slot and so covers x 250 to 450. The slot ends at x 300, so
  // 280 is on the visible part and 350 on the part cut off.
  EXPECT_NE(ui.HitTest({280, 150}), nullptr);
  EXPECT_EQ(ui.HitTest({350, 150}), nullptr) << "the part outside the slot";
}

}  // namespace
