// Stand-ins for the weapon kit's input and camera controller code, so the look builds and runs before the
// kit's own sources are in. Each part is skipped once the kit's source for it exists, and is weak, so the
// kit's code wins either way. Delete this file when the kit lands.
#include "engine/core/world.h"
#include "kits/fps/fps_camera.h"
#include "kits/fps/fps_input.h"

namespace kit {

#if !__has_include("kits/fps/fps_input.cpp")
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
#endif

#if !__has_include("kits/fps/fps_camera.cpp")
__attribute__((weak)) void FpsCamera::Reflect(eng::ClassBuilder<FpsCamera>& c) {
  c.Field("playerObj", &FpsCamera::playerObj);
}
#endif

}  // namespace kit
