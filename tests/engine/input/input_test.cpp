// The input service: touch phases frame by frame, the mouse as a touch, axes, keys and buttons by name.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/input_script.h"
#include "tests/common/support.h"
#include "tests/engine/input/describe_touches.h"

namespace {

using eng::Input;
using eng::KeyCode;
using testing_support::DescribeTouches;

// One sixtieth of a second, about 16.7 ms, for the BeginFrame calls whose checks do not depend on
// elapsed time. The ramp test passes its own durations instead.
constexpr float kFrame = 1.0f / 60.0f;

// What is fed before a frame, and the touches that frame shows.
struct FrameRow {
  // May be null for a frame with no input. RunFrames tests for that first, because calling an
  // empty std::function throws.
  std::function<void(Input&)> feed;
  // Written as DescribeTouches prints it: finger id, phase, position, then the movement after "d".
  // Entries are joined by "; ", and an empty string means that no touch is shown.
  std::string touches;
};

// Plays the rows in order on one Input, so a row's expected text depends on the rows before it.
// Feeding has to come before BeginFrame, because that call turns the queued events into the state
// being compared. A mismatch does not stop the loop, so one run reports the later frames as well.
void RunFrames(Input& input, const std::vector<FrameRow>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].feed) rows[i].feed(input);
    input.BeginFrame(kFrame);
    EXPECT_EQ(DescribeTouches(input), rows[i].touches) << "frame " << i + 1;
  }
}

// --- Touches ---

TEST(TouchTest, ScriptedDragGoesThroughEveryPhaseThenIsDropped) {
  // The leading number is the frame on which a line applies, followed by the action, the finger
  // and the position. Frame 4 has no line, which is what produces the Stationary entry below.
  auto script = eng::ParseInputScript(
      "1 down 0 10 20\n"
      "2 move 0 15 20\n"
      "3 move 0 12 20\n"
      "3 move 0 15 30\n"  // only where the finger is at the frame counts
      "5 up 0 20 30\n");
  // A fatal check, since the loop dereferences the script. On failure it prints the parser's own
  // message.
  ASSERT_TRUE(script) << script.error();
  // The movement is measured between frames, not between events. Frame 3 goes from 15,20 to 15,30
  // and shows 0,10, with no trace of the stop at 12,20. The lift in frame 5 carries its own last
  // movement, 20 - 15 = 5. The sixth, empty entry shows that an ended touch is gone one frame
  // later.
  const std::vector<std::string> expected = {
      "0 Began 10,20 d 0,0", "0 Moved 15,20 d 5,0", "0 Moved 15,30 d 0,10", "0 Stationary 15,30 d 0,0",
      "0 Ended 20,30 d 5,0", "",
  };
  Input input;
  // Counts from 1 to match the frame numbers in the script, hence the frame - 1 when indexing the
  // expected texts.
  for (uint64_t frame = 1; frame <= expected.size(); ++frame) {
    (void)script->Apply(input, frame);
    input.BeginFrame(kFrame);
    EXPECT_EQ(DescribeTouches(input), expected[frame - 1]) << "frame " << frame;
  }
}

// Code that polls once per frame must still see a Began and an Ended for a touch shorter than a
// frame, so the phases that do not fit are spread over the following frames.
TEST(TouchTest, EventsWithinOneFrameCoalesceWithoutLosingATap) {
  struct Case {
    const char* name;
    std::vector<FrameRow> frames;
  };
  // In the first case, the down at 1,1 shows as Began with no movement, although the finger is
  // already lifted at 4,5. The next frame shows Ended with the movement held back until then, 4 -
  // 1 = 3 and 5 - 1 = 4, and the third frame is empty. In the third case the down at 9,9 waits one
  // frame in the same way, so that finger 0 does not appear twice at once.
  const std::vector<Case> cases = {
      {"down, move and up in one frame: Began where it went down, Ended where it went up",
       {{[](Input& in) { in.TouchDown(0, 1, 1), in.TouchMove(0, 4, 5), in.TouchUp(0, 4, 5); }, "0 Began 1,1 d 0,0"},
        {nullptr, "0 Ended 4,5 d 3,4"},
        {nullptr, ""}}},
      {"down and move in one frame: the move shows the next frame",
       {{[](Input& in) { in.TouchDown(2, 1, 1), in.TouchMove(2, 3, 1); }, "2 Began 1,1 d 0,0"},
        {nullptr, "2 Moved 3,1 d 2,0"},
        {nullptr, "2 Stationary 3,1 d 0,0"}}},
      {"lifted and put down again in one frame: the new touch begins once the old one is dropped",
       {{[](Input& in) { in.TouchDown(0, 1, 1); }, "0 Began 1,1 d 0,0"},
        {[](Input& in) { in.TouchUp(0, 2, 2), in.TouchDown(0, 9, 9); }, "0 Ended 2,2 d 1,1"},
        {nullptr, "0 Began 9,9 d 0,0"},
        {nullptr, "0 Stationary 9,9 d 0,0"}}},
      {"a second down without an up is a move",
       {{[](Input& in) { in.TouchDown(0, 1, 1); }, "0 Began 1,1 d 0,0"},
        {[](Input& in) { in.TouchDown(0, 2, 1); }, "0 Moved 2,1 d 1,0"}}},
      {"moves and ups of fingers that are not down are ignored",
       {{[](Input& in) { in.TouchMove(4, 1, 1), in.TouchUp(5, 1, 1); }, ""},
        {[](Input& in) { in.TouchDown(4, 1, 1), in.TouchUp(4, 1, 1), in.TouchMove(4, 7, 7); }, "4 Began 1,1 d 0,0"},
        {nullptr, "4 Ended 1,1 d 0,0"}}},
      {"moving away and back within a frame is stationary",
       {{[](Input& in) { in.TouchDown(0, 1, 1); }, "0 Began 1,1 d 0,0"},
        {[](Input& in) { in.TouchMove(0, 50, 50), in.TouchMove(0, 1, 1); }, "0 Stationary 1,1 d 0,0"}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh service per case, because several cases end with a finger still down that would show
    // up in the next one.
    Input input;
    RunFrames(input, c.frames);
  }
}

// Finger 1 goes down first and stays ahead of finger 0 in the list, so the order follows the start
// of the touches and not their ids.
TEST(TouchTest, TwoFingersKeepTheirOwnPhasesInTheOrderTheyBegan) {
  Input input;
  RunFrames(input, {
                       {[](Input& in) { in.TouchDown(1, 100, 100); }, "1 Began 100,100 d 0,0"},
                       {[](Input& in) { in.TouchDown(0, 10, 10); }, "1 Stationary 100,100 d 0,0; 0 Began 10,10 d 0,0"},
                       {[](Input& in) { in.TouchMove(0, 12, 10), in.TouchUp(1, 100, 100); },
                        "1 Ended 100,100 d 0,0; 0 Moved 12,10 d 2,0"},
                       {nullptr, "0 Stationary 12,10 d 0,0"},
                   });
  // Once finger 1 is dropped, finger 0 moves up to index 0. An index is therefore valid for the
  // current frame at most, and a touch has to be followed by its fingerId.
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
}

// A flood of fingers: the first kMaxTouches are tracked as ever, the rest ignored with one line.
TEST(TouchTest, FingersPastTheLimitAreIgnoredAndTheTrackedOnesStayCorrect) {
  testing_support::LogCapture log;
  Input input;
  // With the limit of 32 named in the log message below, this makes 3200 fingers, of which 3168
  // find no place.
  const int flood = Input::kMaxTouches * 100;
  for (int f = 0; f < flood; ++f) input.TouchDown(f, static_cast<float>(f), 0);
  input.BeginFrame(kFrame);
  ASSERT_EQ(input.touchCount(), Input::kMaxTouches);
  // Places are given out in order of arrival and the fingers arrived as 0, 1, 2 and so on, so here
  // the index equals the finger id.
  for (int i = 0; i < Input::kMaxTouches; ++i) {
    EXPECT_EQ(input.GetTouch(i).fingerId, i);
    EXPECT_EQ(input.GetTouch(i).phase, eng::TouchPhase::Began);
  }
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.Has("more than 32 touches at once"));

  // Moves and lifts of ignored fingers change nothing; the tracked ones move and lift as ever.
  for (int f = 0; f < flood; ++f) input.TouchMove(f, static_cast<float>(f), 5);
  // Finger 3 has just moved to 3,5 and is lifted there in the same frame. It was shown before, so
  // it goes straight to Ended, while finger 0 shows Moved.
  input.TouchUp(3, 3, 5);
  input.BeginFrame(kFrame);
  // An ended touch still takes up its place during the frame that reports it. The count drops to
  // 31 with the next BeginFrame.
  ASSERT_EQ(input.touchCount(), Input::kMaxTouches);
  EXPECT_EQ(input.GetTouch(0).phase, eng::TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(3).phase, eng::TouchPhase::Ended);
  input.BeginFrame(kFrame);
  EXPECT_EQ(input.touchCount(), Input::kMaxTouches - 1);

  // A freed place takes a new finger.
  input.TouchDown(flood, 1, 1);
  input.BeginFrame(kFrame);
  ASSERT_EQ(input.touchCount(), Input::kMaxTouches);
  // The newcomer is appended at the end, at index 31, because the touches behind finger 3 closed
  // the gap when it was dropped.
  EXPECT_EQ(input.GetTouch(Input::kMaxTouches - 1).fingerId, flood);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(TouchTest, AnIndexOutOfRangeLogsOnceAndReadsAsNoFinger) {
  testing_support::LogCapture log;
  Input input;
  input.TouchDown(0, 1, 1);
  input.BeginFrame(kFrame);
  // One finger is down, so index 0 is the last valid one. A bad index gives a touch whose fingerId
  // is -1, which callers can test for. Asking for index 1 a second time adds no line, while -1
  // adds its own.
  EXPECT_EQ(input.GetTouch(1).fingerId, -1);
  EXPECT_EQ(input.GetTouch(1).fingerId, -1);
  EXPECT_EQ(input.GetTouch(-1).fingerId, -1);
  EXPECT_EQ(log.lines.size(), 2u);  // once per index
}

// --- The mouse as a touch ---

TEST(MouseTouchTest, LeftButtonDrivesFingerZeroUntilSwitchedOff) {
  Input input;
  // The right button makes no touch, but the move fed with it places the pointer, so the later
  // press begins at 5,5. The move to 8,9 gives 3,4, and the release without further motion ends
  // with 0,0. After the switch is turned off, neither the release nor the new press produces a
  // touch.
  RunFrames(input, {
                       {[](Input& in) { in.MouseMove(5, 5), in.MouseButton(Input::kRightButton, true); }, ""},
                       {[](Input& in) { in.MouseButton(Input::kLeftButton, true); }, "0 Began 5,5 d 0,0"},
                       {[](Input& in) { in.MouseMove(8, 9); }, "0 Moved 8,9 d 3,4"},
                       {[](Input& in) { in.MouseButton(Input::kLeftButton, false); }, "0 Ended 8,9 d 0,0"},
                       {nullptr, ""},
                       // Switching off in the middle of a press cancels the touch.
                       {[](Input& in) { in.MouseButton(Input::kLeftButton, true); }, "0 Began 8,9 d 0,0"},
                       {[](Input& in) { in.SetMouseAsTouch(false); }, "0 Canceled 8,9 d 0,0"},
                       {[](Input& in) { in.MouseButton(Input::kLeftButton, false); }, ""},
                       {[](Input& in) { in.MouseButton(Input::kLeftButton, true); }, ""},
                   });
  // The last row left the button pressed, so it still reads as held although no touch stands for
  // it.
  EXPECT_TRUE(input.GetMouseButton(Input::kLeftButton));  // the mouse itself still works
  EXPECT_EQ(input.mousePosition(), glm::vec2(8, 9));
}

TEST(MouseTouchTest, RealTouchesCancelTheSimulatedOneAndSwitchItOffForGood) {
  Input input;
  // The simulated touch and the first real finger share id 0. The simulated one has already been
  // shown, so it must be reported as Canceled before the id can begin again. That delays the real
  // Began by one frame but keeps its position, 50,60.
  RunFrames(input, {
                       {[](Input& in) { in.MouseMove(5, 5), in.MouseButton(Input::kLeftButton, true); },
                        "0 Began 5,5 d 0,0"},
                       // The real finger 0 waits until the simulated one is gone.
                       {[](Input& in) { in.TouchDown(0, 50, 60); }, "0 Canceled 5,5 d 0,0"},
                       {nullptr, "0 Began 50,60 d 0,0"},
                       {[](Input& in) { in.TouchUp(0, 50, 60), in.MouseButton(Input::kLeftButton, false); },
                        "0 Ended 50,60 d 0,0"},
                       {[](Input& in) { in.MouseButton(Input::kLeftButton, true); }, ""},
                   });
  EXPECT_FALSE(input.mouseAsTouch());
  // A request to switch the simulation back on is refused once a real touch has been seen.
  input.SetMouseAsTouch(true);
  EXPECT_FALSE(input.mouseAsTouch());
}

// No BeginFrame runs between the press and the real touch, so nobody has seen the simulated finger
// and there is nothing to cancel. This differs from the test above, where a touch already shown
// has to report Canceled.
TEST(MouseTouchTest, ASimulatedPressCanceledBeforeItShowsNeverAppears) {
  Input input;
  input.MouseButton(Input::kLeftButton, true);
  input.TouchDown(3, 1, 2);
  input.BeginFrame(kFrame);
  EXPECT_EQ(DescribeTouches(input), "3 Began 1,2 d 0,0");
}

TEST(InputTest, ReleaseAllLetsGoOfKeysButtonsAndTouches) {
  Input input;
  // ReleaseAll treats the two fingers differently. Finger 2 has been shown as Began and gets a
  // Canceled, whereas finger 3 went down in the same batch and disappears without a trace.
  RunFrames(input, {
                       {[](Input& in) { in.Key("w", true), in.MouseButton(Input::kLeftButton, true); },
                        "0 Began 0,0 d 0,0"},
                       {[](Input& in) { in.TouchDown(2, 3, 3); }, "0 Canceled 0,0 d 0,0; 2 Began 3,3 d 0,0"},
                       {[](Input& in) { in.TouchDown(3, 3, 3), in.ReleaseAll(); }, "2 Canceled 3,3 d 0,0"},
                   });
  // The key and the button report an ordinary release in that frame, so code waiting for the up
  // edge still gets it.
  EXPECT_TRUE(input.GetKeyUp("w"));
  EXPECT_TRUE(input.GetMouseButtonUp(Input::kLeftButton));
  input.BeginFrame(kFrame);
  EXPECT_EQ(input.touchCount(), 0);
}

// --- Axes ---

TEST(AxisTest, MouseAxesArePixelsTimesATenthPerFrameWithYUp) {
  Input input;
  input.MouseMove(100, 100);  // the first position only places the pointer
  input.BeginFrame(kFrame);
  EXPECT_EQ(input.GetAxis("Mouse X"), 0);
  EXPECT_EQ(input.GetAxis("Mouse Y"), 0);

  // The two moves add up: x goes from 100 to 110, and 10 pixels times 0.1 is 1.0. y goes from 100
  // to 80, and since window y grows downwards the sign is flipped, giving 2.0.
  input.MouseMove(104, 90);
  input.MouseMove(110, 80);
  input.BeginFrame(0.25f);  // frame time does not scale them
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 2.0f);
  EXPECT_EQ(input.mousePosition(), glm::vec2(110, 80));

  input.BeginFrame(kFrame);  // no motion this frame
  EXPECT_EQ(input.GetAxis("Mouse X"), 0);
  EXPECT_EQ(input.GetAxis("Mouse Y"), 0);

  // The deltas add up to 6 and 8, which become 0.6 and, with y flipped, -0.8. The pointer position
  // stays at 110,80.
  input.MouseDelta(3, 4);  // relative mode: movement without a position
  input.MouseDelta(3, 4);
  input.BeginFrame(kFrame);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.6f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -0.8f);
  EXPECT_EQ(input.mousePosition(), glm::vec2(110, 80));
}

// Steps fed before a frame are summed without scaling, 1 + 2 = 3, and the sum starts again from
// zero at the next frame.
TEST(AxisTest, ScrollWheelIsThisFramesSteps) {
  Input input;
  input.MouseWheel(1);
  input.MouseWheel(2);
  input.BeginFrame(kFrame);
  EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 3);
  input.BeginFrame(kFrame);
  EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 0);
}

TEST(AxisTest, HorizontalRampsAtThreePerSecondAndReturns) {
  struct Step {
    const char* key;  // pressed (or released, with a '-' in front) before the frame; "" for none
    float seconds;
    float horizontal;
  };
  // The rows run on from one another. At 3 per second, 0.1 s adds 0.3. From 0.6 a further 0.2 s
  // would reach 1.2 and stops at 1, and on the way back 0.4 - 0.6 stops at 0. With left and d both
  // held the target is 0, so -0.3 climbs back to it; letting go of left leaves d pulling towards
  // 1.
  const std::vector<Step> steps = {
      {"d", 0.1f, 0.3f}, {"", 0.1f, 0.6f}, {"", 0.2f, 1.0f},  // capped at 1
      {"", 0.1f, 1.0f},  {"-d", 0.1f, 0.7f}, {"", 0.1f, 0.4f}, {"", 0.2f, 0.0f},  // back to 0, not past it
      {"left", 0.1f, -0.3f}, {"d", 0.1f, 0.0f},  // both sides held cancel out
      {"-left", 0.1f, 0.3f}, {"", 10.0f, 1.0f},  // a long frame counts as the clock's longest
      {"-d", 0.0f, 1.0f},  // no time, no change
  };
  Input input;
  for (size_t i = 0; i < steps.size(); ++i) {
    std::string key = steps[i].key;
    // A row "-d" is fed as key "d" released, while "d" is fed as pressed.
    if (!key.empty()) input.Key(key[0] == '-' ? key.substr(1) : key, key[0] != '-');
    input.BeginFrame(steps[i].seconds);
    // The value is built up from float steps, so it is compared with a small tolerance instead of
    // exactly.
    EXPECT_NEAR(input.GetAxis("Horizontal"), steps[i].horizontal, 1e-5) << "step " << i;
  }
}

TEST(AxisTest, EachMovementKeyPushesItsAxisItsWay) {
  struct Case {
    const char* key;
    float horizontal;
    float vertical;
  };
  // The space row is the counterexample: a key that belongs to neither axis must leave both at 0.
  const Case cases[] = {
      {"d", 1, 0}, {"right", 1, 0}, {"a", -1, 0}, {"left", -1, 0},
      {"w", 0, 1}, {"up", 0, 1},    {"s", 0, -1}, {"down", 0, -1}, {"space", 0, 0},
  };
  for (auto& c : cases) {
    Input input;
    input.Key(c.key, true);
    // A full ramp takes a third of a second, so this long frame ends on the cap, and the
    // comparisons below can be exact.
    input.BeginFrame(1.0f);
    EXPECT_EQ(input.GetAxis("Horizontal"), c.horizontal) << c.key;
    EXPECT_EQ(input.GetAxis("Vertical"), c.vertical) << c.key;
  }
}

// --- Keys and buttons ---

TEST(KeyTest, HeldPressedAndReleasedPerFrame) {
  struct Row {
    std::function<void(Input&)> feed;
    bool held, pressed, released;
  };
  // The rows share one Input and mix lookup by name and by KeyCode on purpose, as both must reach
  // the same key. Pressed and released are edges that last one frame. A tap inside a frame still
  // reads as held in that frame, and its release is put off to the next one.
  const std::vector<Row> rows = {
      {[](Input& in) { in.Key("space", true); }, true, true, false},
      {[](Input& in) { in.Key(KeyCode::Space, true); }, true, false, false},  // a repeat is no new press
      {[](Input& in) { in.Key("space", false); }, false, false, true},
      {nullptr, false, false, false},
      // Pressed and released between two frames: a press now, a release the next frame.
      {[](Input& in) { in.Key("space", true), in.Key("space", false); }, true, true, false},
      {nullptr, false, false, true},
      // Press, release and press again: one press, still held.
      {[](Input& in) { in.Key("space", true), in.Key("space", false), in.Key("space", true); }, true, true, false},
      {nullptr, true, false, false},
  };
  Input input;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].feed) rows[i].feed(input);
    input.BeginFrame(kFrame);
    EXPECT_EQ(input.GetKey("space"), rows[i].held) << "frame " << i + 1;
    EXPECT_EQ(input.GetKeyDown("space"), rows[i].pressed) << "frame " << i + 1;
    EXPECT_EQ(input.GetKeyUp("space"), rows[i].released) << "frame " << i + 1;
    EXPECT_EQ(input.GetKey(KeyCode::Space), rows[i].held) << "frame " << i + 1;
    // A key that was not fed, to show that the events do not spill over to others.
    EXPECT_FALSE(input.GetKey("a")) << "frame " << i + 1;
  }
}

TEST(KeyTest, EveryKeyIsFoundByItsOwnName) {
  // Casting each number to a KeyCode relies on the codes running from 0 to kKeyCount - 1 without
  // gaps.
  for (int i = 0; i < eng::kKeyCount; ++i) {
    auto code = static_cast<KeyCode>(i);
    EXPECT_EQ(eng::FindKey(eng::KeyName(code)), code) << eng::KeyName(code);
  }
  for (const char* name : {"escape", "space", "a", "left", "f11", "left shift", "0", "enter"})
    EXPECT_TRUE(eng::FindKey(name)) << name;
  // Lookup wants the exact name: capitals, short forms, a missing space and the empty string all
  // fail.
  for (const char* name : {"", "Escape", "esc", "f13", "leftshift", "aa"}) EXPECT_FALSE(eng::FindKey(name)) << name;
}

TEST(ButtonTest, FireAndJumpFollowTheirMouseButtonsAndKeys) {
  struct Case {
    const char* button;
    std::function<void(Input&, bool)> source;
    const char* sourceName;
  };
  // These build feeders for the table. The lambdas capture by value because they are called long
  // after the factory's parameters are gone; the captured key names point to string literals,
  // which last for the whole run.
  auto mouse = [](int b) { return [b](Input& in, bool down) { in.MouseButton(b, down); }; };
  auto key = [](const char* k) { return [k](Input& in, bool down) { in.Key(k, down); }; };
  const std::vector<Case> cases = {
      {"Fire1", mouse(Input::kLeftButton), "left mouse"}, {"Fire1", key("left ctrl"), "left ctrl"},
      {"Fire2", mouse(Input::kRightButton), "right mouse"}, {"Fire2", key("left alt"), "left alt"},
      {"Jump", key("space"), "space"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " from " + c.sourceName);
    Input input;
    c.source(input, true);
    input.BeginFrame(kFrame);
    EXPECT_TRUE(input.GetButton(c.button));
    EXPECT_TRUE(input.GetButtonDown(c.button));
    input.BeginFrame(kFrame);
    EXPECT_TRUE(input.GetButton(c.button));
    EXPECT_FALSE(input.GetButtonDown(c.button));
    c.source(input, false);
    input.BeginFrame(kFrame);
    EXPECT_FALSE(input.GetButton(c.button));
    EXPECT_TRUE(input.GetButtonUp(c.button));
    for (const char* other : {"Fire1", "Fire2", "Jump"}) {
      // Converted to std::string so that the text is compared; two const char* would compare
      // addresses.
      if (std::string(other) != c.button) {
        EXPECT_FALSE(input.GetButtonUp(other)) << other;
      }
    }
  }
}

// A button is held while at least one of its sources is, and its edges come from that combined
// state. The mouse press in the second frame is a new press for the mouse but not for Fire1, and
// Fire1 reports its release when the second source lets go.
TEST(ButtonTest, TwoSourcesOfOneButtonPressAndReleaseItOnce) {
  Input input;
  input.Key("left ctrl", true);
  input.BeginFrame(kFrame);
  input.MouseButton(Input::kLeftButton, true);
  input.BeginFrame(kFrame);
  EXPECT_TRUE(input.GetMouseButtonDown(Input::kLeftButton));
  EXPECT_FALSE(input.GetButtonDown("Fire1"));
  input.Key("left ctrl", false);
  input.BeginFrame(kFrame);
  EXPECT_TRUE(input.GetButton("Fire1"));
  EXPECT_FALSE(input.GetButtonUp("Fire1"));
  input.MouseButton(Input::kLeftButton, false);
  input.BeginFrame(kFrame);
  EXPECT_TRUE(input.GetButtonUp("Fire1"));
}

TEST(InputTest, UnknownNamesLogOnceAndReadZeroOrFalse) {
  testing_support::LogCapture log;
  Input input;
  input.Key("hyper", true);
  input.MouseButton(7, true);
  input.BeginFrame(kFrame);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(input.GetAxis("Mouse Z"), 0);
    EXPECT_FALSE(input.GetButton("Fire3"));
    EXPECT_FALSE(input.GetButtonDown("Fire3"));
    EXPECT_FALSE(input.GetKey("hyper"));
    EXPECT_FALSE(input.GetMouseButton(7));
    EXPECT_FALSE(input.GetMouseButtonDown(-1));
  }
  // Two rounds of queries leave one line each for the axis, the button and the key. The mouse
  // button numbers 7 and -1 read as false without adding a line.
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_TRUE(log.Has("axis \"Mouse Z\""));
  EXPECT_TRUE(log.Has("button \"Fire3\""));
  EXPECT_TRUE(log.Has("key \"hyper\""));
}

}  // namespace
