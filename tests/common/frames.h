// Runs a bare world through the frame stages, in the application's order, without an application.
#pragma once
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/world.h"

namespace testing_support {

inline void Frame(eng::World& w, double seconds = 1.0 / 60.0) {
  w.BeginFrame(seconds);
  if (w.audio) w.audio->Update(w.clock);
  w.FixedStage();
  w.FrameStage();
  w.FrameEndStage();
  w.RemovalStage();
  w.GuiStage();
}

inline void Frames(eng::World& w, int count, double seconds = 1.0 / 60.0) {
  for (int i = 0; i < count; ++i) Frame(w, seconds);
}

// A time-scale timeline from (frames, scale) runs, to compare with what the frames saw.
inline std::vector<float> Segments(std::initializer_list<std::pair<int, float>> parts) {
  std::vector<float> all;
  for (auto [frames, s] : parts) all.insert(all.end(), frames, s);
  return all;
}

}  // namespace testing_support
