// A freshly captured mouse: its first frame neither looks nor fires, and the click that resumed counts
// only once let go.
#include "engine/input/capture_gate.h"

#include <gtest/gtest.h>

namespace {

TEST(CaptureGateTest, TheFirstCapturedFrameIsSkippedAndAHeldClickWaitsForItsRelease) {
  struct Frame {
    bool captured, held;
    bool look, press;
  };
  const Frame frames[] = {
      {false, false, false, false},
      {true, true, false, false},   // captured by the click that resumed, still held
      {true, true, true, false},    // it still does not fire
      {true, false, true, false},   // let go
      {true, true, true, true},     // a click of its own
      {false, true, false, false},  // freed: the owner does not look
      {true, false, false, false},  // captured again with the button up
      {true, true, true, true},     // so the next press counts
  };
  eng::CaptureGate gate;
  for (size_t i = 0; i < std::size(frames); ++i) {
    const Frame& f = frames[i];
    bool look = gate.Step(f.captured);
    bool held = gate.Held(f.held);
    EXPECT_EQ(look, f.look) << "frame " << i;
    EXPECT_EQ(look && held, f.press) << "frame " << i;
  }
  gate.Reset();
  EXPECT_FALSE(gate.Step(true)) << "after a reset the capture is fresh again";
  EXPECT_TRUE(gate.Step(true));
}

}  // namespace
