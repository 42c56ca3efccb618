// Virtual axes and buttons: edges of the frame, the desktop's mouse and keys merged in (not on Android),
// the simple button's enabled flag, and the stick and look pad drags.
#include "kits/joystick/virtual_input.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/app.h"
#include "tests/common/frames.h"
#include "tests/common/support.h"

namespace kit {
namespace {

// Drives the static VirtualInput as on-screen controls would and reads it back by axis or button
// name. That state is shared by the whole process, so the fixture resets it before and after each
// test. A value set between two calls of Frame can be read at once, and the next Frame ends its
// press edge. Frame updates the input device before the world, so the world's step sees this
// frame's keys and mouse.
class VirtualInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VirtualInput::Reset();
    world.input = &input;
    world.MakeActive();
  }
  void TearDown() override { VirtualInput::Reset(); }
  void Frame() {
    input.BeginFrame(1.0f / 60);
    testing_support::Frame(world);
  }

  testing_support::LogCapture log;
  eng::World world;
  eng::Input input;
};

TEST_F(VirtualInputTest, ButtonEdgesLastTheirFrame) {
  Frame();
  VirtualInput::SetButton("Fire1", true);
  EXPECT_TRUE(VirtualInput::GetButtonDown("Fire1"));
  EXPECT_TRUE(VirtualInput::GetButton("Fire1"));
  Frame();
  EXPECT_FALSE(VirtualInput::GetButtonDown("Fire1"));
  EXPECT_TRUE(VirtualInput::GetButton("Fire1"));
  VirtualInput::SetButton("Fire1", false);
  EXPECT_TRUE(VirtualInput::GetButtonUp("Fire1"));
  EXPECT_FALSE(VirtualInput::GetButton("Fire1"));
  EXPECT_FALSE(VirtualInput::GetButtonDown("Fire2"));
}

TEST_F(VirtualInputTest, TheDesktopsMouseAndKeysAddIn) {
  VirtualInput::SetAxis("Horizontal", 0.25f);
  input.Key("d", true);
  input.MouseButton(eng::Input::kRightButton, true);
  Frame();
  // The held key adds 3 per second: one frame of 1/60 s gives 0.05, which joins the 0.25 set by
  // the control instead of replacing it.
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.25f + 3.0f / 60);
  EXPECT_TRUE(VirtualInput::GetButtonDown("Fire2"));
  EXPECT_FALSE(VirtualInput::GetButtonDown("Fire1"));
}

// Without the fixture, the test has to reset the shared state itself at both ends; the app brings
// its own input.
TEST(VirtualInputAndroid, OnlyTheScreenControlsCount) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  VirtualInput::Reset();
  eng::App app(eng::AppOptions{.headless = true, .dataDir = dir.path()});
  ASSERT_TRUE(app.Start());
  app.SetPlatform(eng::PlatformKind::Android);
  app.input().MouseButton(eng::Input::kLeftButton, true);
  app.RunFrame();
  EXPECT_FALSE(VirtualInput::GetButtonDown("Fire1"));
  VirtualInput::SetButton("Fire1", true);
  EXPECT_TRUE(VirtualInput::GetButtonDown("Fire1"));
  VirtualInput::Reset();
}

TEST_F(VirtualInputTest, SimpleButtonHoldsItsNameOnlyWhileEnabled) {
  auto* button = world.Create("Fire")->Add<SimpleButton>();
  Frame();
  button->SetEnabled(false);
  button->OnPointerDown({});
  EXPECT_FALSE(VirtualInput::GetButton("Fire1"));
  button->SetEnabled(true);
  button->OnPointerDown({});
  EXPECT_TRUE(VirtualInput::GetButtonDown("Fire1"));
  // Fire1 is still held and no pointer-up follows, so disabling has to release it or the name
  // would stay down.
  button->SetEnabled(false);
  EXPECT_FALSE(VirtualInput::GetButton("Fire1")) << "disabling lets go";
}

TEST_F(VirtualInputTest, StickAndLookPadDrags) {
  auto* stick = world.Create("Stick")->Add<Joystick>();
  auto* look = world.Create("Look")->Add<Joystick>();
  look->lookPad = true;
  look->horizontalAxis = "Mouse X";
  look->verticalAxis = "Mouse Y";
  Frame();
  eng::PointerEvent e;
  e.pressPosition = {100, 100};
  e.position = {140, 300};  // right a half, down past the rim
  stick->OnDrag(e);
  // 40 pixels give 0.5, so full deflection is 80 pixels; 200 down would be -2.5 and is clamped to
  // -1. Each axis is clamped by itself.
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), -1);
  stick->OnDragEnd(e);
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0);

  e.delta = {20, -10};
  // The look pad uses the event's delta, not the distance from the press point, at 0.1 per pixel:
  // 20 gives 2, and -10, which is upward, gives 1.
  look->OnDrag(e);
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Mouse X"), 2);
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Mouse Y"), 1);
  Frame();
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Mouse X"), 0) << "a look pad's movement lasts its frame";
}

}  // namespace
}  // namespace kit
