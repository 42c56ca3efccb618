// Runs a bare world through the frame stages, in the application's order, without an application.
#pragma once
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

}  // namespace testing_support
