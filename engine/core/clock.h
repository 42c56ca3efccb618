// The frame clock. Scaled values stand still at time scale 0; "unscaled" and "real" ones do not.
#pragma once
#include <cstdint>

namespace eng {

struct Clock {
  float delta = 0;          // scaled seconds of this frame (the fixed step inside fixed steps)
  float unscaledDelta = 0;  // real frame time, capped at 1/3 s
  float smoothDelta = 0;    // smoothed unscaled delta times the scale (0 at scale 0)
  double time = 0;          // scaled seconds since start
  double unscaledTime = 0;  // sum of unscaled deltas
  double realTime = 0;      // wall seconds since start (headless: advances by the fixed frame time)
  float scale = 1;          // the global time scale, >= 0
  float fixedStep = 0.02f;  // seconds of one physics step, >= 1e-7
  uint64_t frame = 0;       // number of the current frame, from 1

  static constexpr float kMaxFrameTime = 1.0f / 3.0f;
  static constexpr int kMaxFixedSteps = 8;
  static constexpr float kMinFixedStep = 1e-7f;

  void SetScale(float s) { scale = s > 0 ? s : 0; }
  void SetFixedStep(float s) { fixedStep = s > kMinFixedStep ? s : kMinFixedStep; }
};

}  // namespace eng
