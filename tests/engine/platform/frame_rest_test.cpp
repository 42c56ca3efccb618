// Which window frames are drawn while nothing on screen changes.
#include "engine/platform/frame_rest.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

struct Step {
  double at;  // seconds
  bool input;
  uint64_t overlay, scene;
  bool drawn;
  bool resting;
};

void Play(const char* what, bool backdrop, const std::vector<Step>& steps) {
  FrameRest rest;  // settle 0.5 s, backdrop every 0.2 s, an animating interface every 1/15 s, refresh every 1 s
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    EXPECT_EQ(rest.ShouldDraw(s.at, s.input, s.overlay, s.scene, backdrop), s.drawn) << what << ", step " << i;
    EXPECT_EQ(rest.resting(), s.resting) << what << ", step " << i;
  }
}

TEST(FrameRest, StillScreensRestAndWakeOnInputOrInterfaceChange) {
  Play("still menu", true,
       {{0.0, false, 1, 1, true, false},
        {0.4, false, 1, 1, true, false},    // settling: full rate
        {0.6, false, 1, 1, false, true},    // nothing changed: not drawn
        {0.9, false, 1, 1, false, true},
        {1.61, false, 1, 1, true, true},    // the once-a-second refresh
        {1.7, true, 1, 1, true, false},     // input wakes it at once
        {2.3, false, 1, 1, false, true},
        {2.4, false, 2, 1, true, false}});  // the interface moved (a tween)
  Play("backdrop moving behind a still interface", true,
       {{0.0, false, 1, 1, true, false},
        {0.6, false, 1, 2, true, true},   // 0.6 s since the last draw
        {0.7, false, 1, 3, false, true},  // too soon for the backdrop
        {0.85, false, 1, 4, true, true},
        {0.9, false, 1, 4, false, true}});  // drawn state already shown
  Play("a scene that is not a backdrop draws each change", false,
       {{0.0, false, 1, 1, true, false},
        {0.6, false, 1, 2, true, false},
        {0.7, false, 1, 3, true, false},
        {1.3, false, 1, 3, false, true},
        {1.4, false, 1, 4, true, false}});
  Play("an interface that animates with nobody touching it", true,
       {{0.0, false, 1, 1, true, false},
        {0.4, false, 2, 1, true, false},     // settling: every change at full rate
        {0.6, false, 3, 1, true, false},     // settled: a change is drawn when the last frame is old enough
        {0.61, false, 4, 1, false, false},   // too soon; the loop keeps its pace for the next one
        {0.67, false, 5, 1, true, false},
        {0.68, false, 5, 1, false, true},    // the animation stopped on a frame already shown
        {0.7, true, 6, 1, true, false},      // input brings the full rate back
        {0.71, false, 7, 1, true, false}});
}

TEST(FrameRest, IntervalIsLongerOnlyWhileResting) {
  FrameRest rest;
  rest.ShouldDraw(0, false, 1, 1, true);
  EXPECT_DOUBLE_EQ(rest.FrameInterval(1.0 / 60), 1.0 / 60);
  rest.ShouldDraw(1, false, 1, 1, true);
  EXPECT_GT(rest.FrameInterval(1.0 / 60), 1.0 / 60);
}

}  // namespace
}  // namespace eng
