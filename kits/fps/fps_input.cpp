// The player's input: cleared and filled once a frame by whoever reads it first.
#include "kits/fps/fps_input.h"

#include "engine/core/clock.h"

namespace kit {

void FpsInput::Refresh() {
  uint64_t frame = clock().frame;
  if (frame == frame_) return;
  frame_ = frame;
  lookX = lookY = 0;
  firePress = fireRelease = reloadPress = false;
  if (source) source(*this);
}

void FpsInput::SetFire(bool held) {
  // Edges accumulate, so a press and a release within one frame both show.
  if (held && !fireHold) firePress = true;
  if (!held && fireHold) fireRelease = true;
  fireHold = held;
}

void FpsInput::Reflect(eng::ClassBuilder<FpsInput>&) {}

}  // namespace kit
