// When a window frame may rest: with no input and an interface that stays the same, the screen keeps the
// last picture and the loop slows down; a 3D scene that still moves behind it, or an interface that animates
// with nobody touching it, is drawn at a lower rate.
// Pure timing logic over the frame's fingerprints, so it is testable without a window.
#pragma once
#include <cstdint>

namespace eng {

struct FrameRestTimes {
  double settleSeconds = 0.5;       // full rate for this long after the last input
  double sceneInterval = 1.0 / 5;   // seconds between frames when only the 3D scene moves
  double animationInterval = 1.0 / 15;  // seconds between frames when the interface moves by itself
  double refreshInterval = 1.0;     // a still screen is drawn again this often anyway
  double restingTick = 1.0 / 10;    // seconds between frames of the loop while resting
};

class FrameRest {
 public:
  explicit FrameRest(FrameRestTimes times = {}) : times_(times) {}

  // Whether to draw this frame: `now` in seconds, `input` any event or held pointer this frame. A scene
  // that is a backdrop is drawn at a low rate while the interface rests; any other scene's change counts
  // as activity.
  bool ShouldDraw(double now, bool input, uint64_t overlaySignature, uint64_t sceneSignature, bool backdrop);
  bool resting() const { return resting_; }
  // The loop's frame interval: the normal one unless resting.
  double FrameInterval(double normal) const { return resting_ ? times_.restingTick : normal; }

 private:
  FrameRestTimes times_;
  double lastActivity_ = -1e9, lastDraw_ = -1e9;
  uint64_t overlay_ = 0, scene_ = 0;
  bool first_ = true, resting_ = false;
};

}  // namespace eng
