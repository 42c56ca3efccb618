// The camera controller's table: the player it belongs to.
#include "kits/fps/fps_camera.h"

namespace kit {

void FpsCamera::Reflect(eng::ClassBuilder<FpsCamera>& c) { c.Field("playerObj", &FpsCamera::playerObj); }

}  // namespace kit
