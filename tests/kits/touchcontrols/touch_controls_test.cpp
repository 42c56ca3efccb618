// The on-screen controls: a finger on FIRE holds fire until it lifts, zoom and reload buttons, a drag
// elsewhere looks, other interface elements keep their touches; on the desktop the locked mouse looks,
// fires and zooms while the game allows it, and a real touch screen turns that off.
#include "kits/touchcontrols/touch_controls.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "kits/fps/fps_input.h"
#include "tests/common/support.h"

namespace {

// Feeds touches, mouse and keys into an input device and checks what a weapon would read from
// FpsInput after each frame. TouchControls sits between the two: it sorts a touch by where it
// began, turns the desktop mouse into the same look, fire and zoom values, and supplies them
// through the player's source while enabled. The fixture builds the controls inactive, and Start
// switches them on once they are configured. Tests that touch the screen run one Frame first,
// because the pointer is dispatched before the layout is computed.
constexpr double kDt = 1.0 / 60;

class TouchControlsTest : public ::testing::Test {
 protected:
  TouchControlsTest() {
    world.input = &device;
    ui.SetScreenSize({1280, 720});
    player = world.Create("Player")->Add<kit::FpsInput>();

    eng::SceneObject* canvas = world.Create("Controls");
    // Kept inactive while the buttons and fields below are filled in, so the controls first become
    // enabled with their final settings.
    canvas->SetActive(false);
    canvas->Add<eng::Canvas>();
    controls = canvas->Add<kit::TouchControls>();
    controls->input = player;
    controls->mouseLook = false;  // a phone, unless a test says otherwise
    fireButton = Button("Fire", canvas, {1, 1}, {0, 0});     // 1080..1280 x 520..720
    zoomButton = Button("Zoom", canvas, {1, 1}, {-220, 0});  // 860..1060 x 520..720
    reloadButton = Button("Reload", canvas, {1, 0}, {0, 0});  // 1080..1280 x 0..200
    controls->fireButtons = {fireButton};
    controls->zoomButtons = {zoomButton};
    controls->reloadButton = reloadButton;

    eng::SceneObject* hud = world.Create("Hud");
    hud->Add<eng::Canvas>();
    eng::SceneObject* pause = Button("Pause", hud, {0, 0}, {0, 0});  // 0..200 x 0..200, takes the pointer
    pause->Add<eng::Image>();
  }

  eng::SceneObject* Button(const char* name, eng::SceneObject* parent, glm::vec2 corner, glm::vec2 offset) {
    eng::SceneObject* o = world.Create(name, parent);
    auto* rect = o->Add<eng::UiRect>();
    // Anchor and pivot share one corner, so the button lies inside the screen against it. With
    // corner 1,1 and offset -220 the right edge is 1280 - 220 = 1060 and the left edge 860. Touch
    // positions use the same space, with y growing downward.
    rect->anchorMin = rect->anchorMax = rect->pivot = corner;
    rect->anchoredPosition = offset;
    rect->sizeDelta = {200, 200};
    return o;
  }

  // Sets the mode before activation, so the controls never run a frame in the wrong one. The
  // default is the phone's.
  void Start(bool mouseLook = false) {
    controls->mouseLook = mouseLook;
    controls->object().SetActive(true);
  }

  // One frame in the application's order; then the player's input as a weapon reads it.
  kit::FpsInput& Frame() {
    world.BeginFrame(kDt);
    // Turns the queued device events into this frame's touch phases, so it has to come before the
    // loop that reads them.
    device.BeginFrame(static_cast<float>(kDt));
    for (const eng::Touch& t : device.touches()) {
      if (t.phase == eng::TouchPhase::Began) ui.PointerDown(t.fingerId, t.position);
      if (t.phase == eng::TouchPhase::Moved) ui.PointerMove(t.fingerId, t.position);
      if (t.phase == eng::TouchPhase::Ended) ui.PointerUp(t.fingerId, t.position);
    }
    // Pointer events go out before the world's stages, so an interface element such as Pause can
    // claim a touch before the controls decide whether it looks. Hits are tested against the
    // layout of the previous frame.
    ui.DispatchPointer();
    ui.Layout();
    world.FixedStage();
    world.FrameStage();
    world.FrameEndStage();
    world.RemovalStage();
    // Read last, once the controls have run; the press and release edges tested here are those of
    // this refresh.
    player->Refresh();
    // The same object is returned each time, so a reference kept by a test shows the new values
    // after later calls.
    return *player;
  }

  testing_support::LogCapture log;
  eng::World world;
  eng::Input device;
  // Declared after the world it refers to, so it is built later and destroyed earlier.
  eng::Ui ui{world};
  kit::FpsInput* player = nullptr;
  kit::TouchControls* controls = nullptr;
  eng::SceneObject* fireButton = nullptr;
  eng::SceneObject* zoomButton = nullptr;
  eng::SceneObject* reloadButton = nullptr;
};

TEST_F(TouchControlsTest, AFingerOnFireHoldsFireUntilItLifts) {
  Start();
  Frame();  // the first layout
  device.TouchDown(1, 1180, 620);
  kit::FpsInput& in = Frame();
  EXPECT_TRUE(in.fireHold);
  EXPECT_TRUE(in.firePress);
  device.TouchMove(1, 600, 300);  // sliding off the button neither lets go nor looks
  Frame();
  EXPECT_TRUE(in.fireHold);
  EXPECT_FALSE(in.firePress);
  EXPECT_EQ(in.lookX, 0);
  device.TouchUp(1, 600, 300);
  Frame();
  EXPECT_FALSE(in.fireHold);
  EXPECT_TRUE(in.fireRelease);
  Frame();
  EXPECT_FALSE(in.fireRelease);
}

TEST_F(TouchControlsTest, ADragElsewhereLooksByItsMovement) {
  Start();
  Frame();
  device.TouchDown(2, 400, 300);
  kit::FpsInput& in = Frame();
  // The frame in which a finger lands gives no look, since there is no movement yet to measure.
  EXPECT_EQ(in.lookX, 0);
  device.TouchMove(2, 430, 280);
  Frame();
  EXPECT_FLOAT_EQ(in.lookX, 3);  // 30 pixels right x 0.1
  EXPECT_FLOAT_EQ(in.lookY, 2);  // 20 pixels up
  EXPECT_FALSE(in.fireHold);
  Frame();  // a finger at rest looks nowhere
  EXPECT_EQ(in.lookX, 0);
  EXPECT_EQ(in.lookY, 0);
}

TEST_F(TouchControlsTest, OneFingerFiresWhileAnotherLooks) {
  Start();
  // Set after the controls are enabled and still in effect: 10 pixels left x 0.2 = -2.
  controls->touchSensitivity = 0.2f;
  Frame();
  device.TouchDown(1, 1180, 620);
  device.TouchDown(2, 400, 300);
  Frame();
  device.TouchMove(2, 390, 300);
  kit::FpsInput& in = Frame();
  EXPECT_TRUE(in.fireHold);
  EXPECT_FLOAT_EQ(in.lookX, -2);
}

// One touch and its expected outcome: fire, zoom and reload are checked in the frame it lands,
// looks after it has moved 10 pixels right.
struct PlaceCase {
  const char* name;
  glm::vec2 at;
  bool hideFire;
  bool fire, zoom, reload, looks;
};

class TouchPlaceTest : public TouchControlsTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(TouchPlaceTest, WhereATouchBeginsDecidesWhatItDoes) {
  const PlaceCase& c = GetParam();
  Start();
  // A hidden button must not catch touches; the same point then counts as open view.
  if (c.hideFire) fireButton->SetActive(false);
  Frame();
  device.TouchDown(3, c.at.x, c.at.y);
  kit::FpsInput& in = Frame();
  EXPECT_EQ(in.fireHold, c.fire);
  EXPECT_EQ(in.zoomHold, c.zoom);
  EXPECT_EQ(in.reloadPress, c.reload);
  device.TouchMove(3, c.at.x + 10, c.at.y);
  Frame();
  EXPECT_EQ(in.lookX != 0, c.looks);
  EXPECT_FALSE(in.reloadPress);  // a press, not a hold
}

// Fire and HiddenFireLooks share one point, so the button's visibility alone decides the result.
// OtherInterface lands on Pause, which keeps the touch, so even dragging does not look.
INSTANTIATE_TEST_SUITE_P(Cases, TouchPlaceTest,
                         ::testing::Values(PlaceCase{"Fire", {1100, 700}, false, true, false, false, false},
                                           PlaceCase{"HiddenFireLooks", {1100, 700}, true, false, false, false, true},
                                           PlaceCase{"Zoom", {900, 600}, false, false, true, false, false},
                                           PlaceCase{"Reload", {1200, 100}, false, false, false, true, false},
                                           PlaceCase{"OtherInterface", {50, 50}, false, false, false, false, false},
                                           PlaceCase{"OpenView", {640, 360}, false, false, false, false, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(TouchControlsTest, OnTheDesktopTheLockedMouseLooksFiresAndZooms) {
  Start(true);
  Frame();
  // Relative mode and mouse-as-touch are opposites here: while the mouse looks, its buttons must
  // not also act as a finger. Cursor visibility is a separate flag and stays true in both states.
  EXPECT_TRUE(device.relativeMouse());
  EXPECT_FALSE(device.mouseAsTouch());
  EXPECT_TRUE(device.cursorVisible());
  device.MouseDelta(30, 20);
  device.MouseButton(eng::Input::kLeftButton, true);
  device.MouseButton(eng::Input::kRightButton, true);
  device.Key("r", true);
  kit::FpsInput& in = Frame();
  EXPECT_FLOAT_EQ(in.lookX, 3);
  EXPECT_FLOAT_EQ(in.lookY, -2);  // the mouse moved down
  EXPECT_TRUE(in.fireHold);
  EXPECT_TRUE(in.firePress);
  EXPECT_TRUE(in.zoomHold);
  EXPECT_TRUE(in.reloadPress);
  EXPECT_EQ(device.touchCount(), 0);  // the button made no touch

  // The left button is still down, yet fire ends with a proper release edge, so a weapon does not
  // go on firing behind the dialog. The movement of that frame is dropped too.
  controls->lookAllowed = false;  // a dialog opened
  device.MouseDelta(30, 20);
  Frame();
  EXPECT_FALSE(device.relativeMouse());
  EXPECT_TRUE(device.mouseAsTouch());
  EXPECT_TRUE(device.cursorVisible());
  EXPECT_FALSE(in.fireHold);
  EXPECT_TRUE(in.fireRelease);
  EXPECT_EQ(in.lookX, 0);

  controls->lookAllowed = true;
  // Let go before look is allowed again, so the frame that locks the mouse does not begin with
  // fire held.
  device.MouseButton(eng::Input::kLeftButton, false);
  Frame();
  EXPECT_TRUE(device.relativeMouse());
}

TEST_F(TouchControlsTest, ARealTouchTurnsTheDesktopMouseOffForGood) {
  Start(true);
  Frame();
  EXPECT_TRUE(device.relativeMouse());
  device.TouchDown(1, 1180, 620);
  kit::FpsInput& in = Frame();
  // The switch happens in the frame of the touch itself, and that touch already fires. Mouse
  // movement afterwards neither looks nor locks the cursor again.
  EXPECT_FALSE(device.relativeMouse());
  EXPECT_TRUE(in.fireHold);
  device.MouseDelta(50, 0);
  Frame();
  EXPECT_EQ(in.lookX, 0);
  EXPECT_FALSE(device.relativeMouse());
}

TEST_F(TouchControlsTest, TheControlsDriveTheInputOnlyWhileEnabled) {
  Start();
  // The source is installed and removed by the change of active state itself, with no frame run in
  // between.
  EXPECT_TRUE(static_cast<bool>(player->source));
  controls->object().SetActive(false);
  EXPECT_FALSE(static_cast<bool>(player->source));
  controls->object().SetActive(true);
  EXPECT_TRUE(static_cast<bool>(player->source));
}

TEST_F(TouchControlsTest, TheCursorIsFreedEvenWhenNothingReadsTheInput) {
  Start(true);
  Frame();
  controls->lookAllowed = false;
  // Steps by hand instead of calling Frame, which would refresh the player's input. The controls
  // have to free the cursor in their own frame step, not just when someone asks for input.
  world.BeginFrame(kDt);
  device.BeginFrame(static_cast<float>(kDt));
  world.FrameStage();  // no weapon, no look: only the controls run
  EXPECT_FALSE(device.relativeMouse());
}

TEST_F(TouchControlsTest, LeavingTheDesktopLookFreesTheCursor) {
  Start(true);
  Frame();
  EXPECT_TRUE(device.relativeMouse());
  // No frame follows, since inactive controls would get no further step in which to give the mouse
  // back.
  controls->object().SetActive(false);
  EXPECT_FALSE(device.relativeMouse());
  EXPECT_TRUE(device.mouseAsTouch());
}

}  // namespace
