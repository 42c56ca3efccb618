// Stand-ins for the weapon kit's input and camera controller code, so the look builds and runs before the
// kit's own sources are in. Weak, and skipped outright once those sources exist: the kit's code wins.
#if !__has_include("kits/fps/fps_input.cpp") && !__has_include("kits/fps/fps_camera.cpp")
#include "kits/fps/fps_camera.h"
#include "kits/fps/fps_input.h"
#include "engine/core/world.h"

namespace kit {

__attribute__((weak)) void FpsInput::Refresh() {
  if (frame_ == world().clock.frame) return;
  frame_ = world().clock.frame;
  lookX = lookY = 0;
  firePress = fireRelease = reloadPress = false;
  if (source) source(*this);
}

__attribute__((weak)) void FpsInput::SetFire(bool held) {
  firePress = held && !fireHold;
  fireRelease = !held && fireHold;
  fireHold = held;
}

__attribute__((weak)) void FpsCamera::Reflect(eng::ClassBuilder<FpsCamera>& c) {
  c.Field("playerObj", &FpsCamera::playerObj);
}

}  // namespace kit
#endif
