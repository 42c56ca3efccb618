// Game controllers: their script lines, their state in the input service, the device last used, vibration
// requests, and SDL's controller events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/sdl_input.h"

namespace {

using eng::Input;
using eng::InputDevice;
using eng::PadAxis;
using eng::PadButton;

// Feeds a whole controller session from text. The number in front of a line is the frame it
// applies to, so Apply has to run with that frame number before the matching BeginFrame.
TEST(PadTest, ScriptLinesParseAndFeedTheController) {
  auto script = eng::ParseInputScript(
      "1 pad added\n"
      "1 pad button a down\n"
      "2 pad axis leftx -0.75\n"
      "2 pad axis righttrigger 1\n"
      "3 pad button a up\n"
      "4 pad removed\n");
  ASSERT_TRUE(script) << script.error();
  Input in;
  script->Apply(in, 1);
  in.BeginFrame(1 / 60.0f);
  EXPECT_EQ(in.padCount(), 1);
  EXPECT_TRUE(in.GetPadButtonDown(PadButton::A));
  script->Apply(in, 2);
  // Frame 2 has no line for button a, so it stays held while its press edge is over. The stick
  // value -0.75 arrives unchanged, with no rescaling for the dead zone.
  in.BeginFrame(1 / 60.0f);
  EXPECT_TRUE(in.GetPadButton(PadButton::A));
  EXPECT_FALSE(in.GetPadButtonDown(PadButton::A));
  EXPECT_FLOAT_EQ(in.GetPadAxis(PadAxis::LeftX), -0.75f);
  EXPECT_FLOAT_EQ(in.GetPadAxis(PadAxis::RightTrigger), 1);
  script->Apply(in, 3);
  in.BeginFrame(1 / 60.0f);
  EXPECT_TRUE(in.GetPadButtonUp(PadButton::A));
  script->Apply(in, 4);
  in.BeginFrame(1 / 60.0f);
  EXPECT_EQ(in.padCount(), 0);
  EXPECT_EQ(in.GetPadAxis(PadAxis::LeftX), 0) << "the last controller gone lets go of its sticks";
  EXPECT_EQ(in.GetPadAxis(PadAxis::RightTrigger), 0);
}

TEST(PadTest, BadScriptLinesSayWhy) {
  // Missing or unrecognised words after "pad" give the general usage text, while a wrong name,
  // state or value gets a message quoting it. The allowed range depends on the axis: sticks take
  // -1 to 1 and triggers 0 to 1, so -0.5 is refused for a trigger. "nan" is refused too.
  const std::pair<const char*, const char*> cases[] = {
      {"1 pad", "line 1: pad needs added, removed, button <name> down|up, or axis <name> <value>"},
      {"1 pad plugged", "line 1: pad needs added, removed, button <name> down|up, or axis <name> <value>"},
      {"1 pad button z down", "line 1: unknown pad button \"z\""},
      {"1 pad button a pressed", "line 1: pad button state must be down or up, not \"pressed\""},
      {"1 pad button a", "line 1: pad needs added, removed, button <name> down|up, or axis <name> <value>"},
      {"1 pad axis leftz 0", "line 1: unknown pad axis \"leftz\""},
      {"1 pad axis leftx 1.5", "line 1: bad pad axis value \"1.5\" (a number from -1 to 1)"},
      {"1 pad axis leftx nan", "line 1: bad pad axis value \"nan\" (a number from -1 to 1)"},
      {"1 pad axis lefttrigger -0.5", "line 1: bad pad axis value \"-0.5\" (a number from 0 to 1)"},
  };
  for (auto& [text, error] : cases) {
    auto script = eng::ParseInputScript(text);
    ASSERT_FALSE(script) << text;
    EXPECT_EQ(script.error(), error) << text;
  }
}

TEST(PadTest, SticksHaveADeadZoneAndEveryAxisItsRange) {
  Input in;
  // Values of 0.1 and -0.14 fall in the dead zone and read 0, while 0.2 is past it and reads 0.2
  // as it stands. Fed values outside the range are clamped instead of refused: -3 becomes -1, and
  // -1 on a trigger becomes 0.
  const struct {
    PadAxis axis;
    float fed, read;
  } cases[] = {
      {PadAxis::LeftX, 0.1f, 0},     {PadAxis::LeftX, -0.14f, 0},   {PadAxis::LeftY, 0.2f, 0.2f},
      {PadAxis::RightX, -3, -1},     {PadAxis::RightY, 2, 1},       {PadAxis::LeftTrigger, -1, 0},
      {PadAxis::RightTrigger, 0.6f, 0.6f},
  };
  for (auto& c : cases) {
    in.PadAxisEvent(c.axis, c.fed);
    in.BeginFrame(1 / 60.0f);
    EXPECT_FLOAT_EQ(in.GetPadAxis(c.axis), c.read) << eng::PadAxisName(c.axis) << " fed " << c.fed;
  }
  // LeftY still holds 0.2 from the table, since the rows share one Input. NaN is dropped, so that
  // value must survive.
  in.PadAxisEvent(PadAxis::LeftY, NAN);
  in.BeginFrame(1 / 60.0f);
  EXPECT_FLOAT_EQ(in.GetPadAxis(PadAxis::LeftY), 0.2f) << "a broken value changes nothing";
}

TEST(PadTest, ATapInsideOneFrameStillShowsAndLosingFocusLetsGo) {
  Input in;
  // Both events come before the first BeginFrame. The press shows in that frame and the release is
  // held back to the next, just as for keys.
  in.PadButtonEvent(PadButton::Start, true);
  in.PadButtonEvent(PadButton::Start, false);
  in.BeginFrame(1 / 60.0f);
  EXPECT_TRUE(in.GetPadButtonDown(PadButton::Start));
  in.BeginFrame(1 / 60.0f);
  EXPECT_TRUE(in.GetPadButtonUp(PadButton::Start));

  in.PadButtonEvent(PadButton::RightShoulder, true);
  in.PadAxisEvent(PadAxis::RightTrigger, 1);
  in.BeginFrame(1 / 60.0f);
  in.ReleaseAll();
  in.BeginFrame(1 / 60.0f);
  EXPECT_FALSE(in.GetPadButton(PadButton::RightShoulder));
  EXPECT_EQ(in.GetPadAxis(PadAxis::RightTrigger), 0);
}

TEST(PadTest, TheLastDeviceUsedFollowsThePlayer) {
  // There is no BeginFrame in this test: lastDevice is updated as the events arrive.
  Input in;
  EXPECT_EQ(in.lastDevice(), InputDevice::MouseAndKeys);
  in.PadAdded();
  EXPECT_EQ(in.lastDevice(), InputDevice::MouseAndKeys) << "plugging in is not using";
  // Switching the device takes a firmer push than leaving the dead zone does: 0.3 is not enough,
  // 0.9 is.
  in.PadAxisEvent(PadAxis::LeftX, 0.3f);
  EXPECT_EQ(in.lastDevice(), InputDevice::MouseAndKeys) << "a stick resting off centre is not a push";
  in.PadAxisEvent(PadAxis::LeftX, 0.9f);
  EXPECT_EQ(in.lastDevice(), InputDevice::Pad);
  // The first move merely places the pointer, so the second one, a single pixel, is the whole
  // movement seen.
  in.MouseMove(10, 10);
  in.MouseMove(11, 10);
  EXPECT_EQ(in.lastDevice(), InputDevice::Pad) << "a pixel of mouse drift";
  in.Key(eng::KeyCode::W, true);
  EXPECT_EQ(in.lastDevice(), InputDevice::MouseAndKeys);
  in.PadButtonEvent(PadButton::A, true);
  EXPECT_EQ(in.lastDevice(), InputDevice::Pad);
  in.TouchDown(0, 5, 5);
  EXPECT_EQ(in.lastDevice(), InputDevice::Touch);
  // Makes the pad the current device again, so that unplugging it has something to undo. The
  // answer is then Touch, the device used before it, and not the initial mouse and keys.
  in.PadButtonEvent(PadButton::B, true);
  in.PadRemoved();
  EXPECT_EQ(in.lastDevice(), InputDevice::Touch) << "unplugged, the prompts go back to the touch screen";
  in.PadRemoved();
  EXPECT_EQ(in.padCount(), 0) << "never below none";
}

TEST(PadTest, RumbleRequestsAreClampedAndBounded) {
  Input in;
  // The arguments are strength and seconds. Strength 2 is clamped to 1 and -1 to 0, and 60 seconds
  // are cut to 5. The request with no duration and the one with NaN are dropped, so two of the
  // four remain.
  in.Rumble(2, 0.1f);
  in.Rumble(0.5f, 0);  // nothing asked
  in.Rumble(NAN, 1);
  in.Rumble(-1, 60);
  ASSERT_EQ(in.rumbles().size(), 2u);
  EXPECT_FLOAT_EQ(in.rumbles()[0].strength, 1);
  EXPECT_FLOAT_EQ(in.rumbles()[1].strength, 0);
  EXPECT_FLOAT_EQ(in.rumbles()[1].seconds, 5);
  // With the two from above this makes 42 requests, more than the list holds, so the oldest give
  // way. The last strength fed is 39 / 40.
  for (int i = 0; i < 40; ++i) in.Rumble(i / 40.0f, 0.1f);
  ASSERT_EQ(in.rumbles().size(), Input::kMaxRumbles);
  EXPECT_FLOAT_EQ(in.rumbles().back().strength, 39 / 40.0f) << "the newest are kept";
  // Taking the requests also empties the list, so a request is handed out once.
  EXPECT_EQ(in.TakeRumbles().size(), Input::kMaxRumbles);
  EXPECT_TRUE(in.rumbles().empty());
}

TEST(PadTest, SdlControllerEventsReachTheInput) {
  eng::SdlInputPump pump;
  Input in;
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
  pump.Feed(in, e);
  // SDL_Event is a union, so it is cleared before reuse to keep the previous event's fields from
  // showing through as part of the next.
  e = {};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTY;
  // The lowest value of SDL's signed 16-bit axis, which must come out as exactly -1.
  e.caxis.value = -32768;
  pump.Feed(in, e);
  e = {};
  e.type = SDL_CONTROLLERDEVICEADDED;  // controllers never started: nothing is opened
  pump.Feed(in, e);
  in.BeginFrame(1 / 60.0f);
  EXPECT_TRUE(in.GetPadButtonDown(PadButton::LeftShoulder));
  EXPECT_FLOAT_EQ(in.GetPadAxis(PadAxis::RightY), -1);
  EXPECT_EQ(in.padCount(), 0);
}

TEST(PadTest, NamesRoundTrip) {
  // The casts here and in the loop below rely on both enums counting up from 0 without gaps.
  for (int i = 0; i < eng::kPadButtonCount; ++i) {
    auto b = static_cast<PadButton>(i);
    EXPECT_EQ(eng::FindPadButton(eng::PadButtonName(b)), b);
  }
  for (int i = 0; i < eng::kPadAxisCount; ++i) {
    auto a = static_cast<PadAxis>(i);
    EXPECT_EQ(eng::FindPadAxis(eng::PadAxisName(a)), a);
  }
  EXPECT_FALSE(eng::FindPadButton("A")) << "names are lower case";
}

}  // namespace

// A held controller sends no events, so the resting loop asks whether one is held.
TEST(PadTest, HeldMeansAButtonDownOrAStickPastItsDeadZone) {
  // A stick at 0.1 is inside its dead zone and does not count as held. Removing the controller, or
  // returning the stick to 0, ends the hold.
  const struct {
    const char* script;
    bool held;
  } cases[] = {
      {"1 pad added", false},
      {"1 pad added\n1 pad button a down", true},
      {"1 pad added\n1 pad axis leftx 0.1", false},
      {"1 pad added\n1 pad axis leftx -0.5", true},
      {"1 pad added\n1 pad axis righttrigger 0.9", true},
      {"1 pad added\n1 pad button a down\n2 pad removed", false},
      {"1 pad added\n1 pad axis leftx -0.5\n2 pad axis leftx 0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    auto script = eng::ParseInputScript(c.script);
    ASSERT_TRUE(script) << script.error();
    Input in;
    // Two frames run even for scripts that have lines for the first alone. The hold must therefore
    // last through a frame without events, which is the state the resting loop asks about.
    for (int frame = 1; frame <= 2; ++frame) {
      script->Apply(in, frame);
      in.BeginFrame(1 / 60.0f);
    }
    EXPECT_EQ(in.padHeld(), c.held);
  }
}
