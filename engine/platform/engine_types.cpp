// The engine's components that scene files may name.
#include "engine/platform/app.h"
#include "engine/scene/animation.h"
#include "engine/scene/particles.h"
#include "engine/ui/ui.h"

namespace eng {

void RegisterEngineTypes() {
  RegisterAnimationTypes();
  RegisterParticleTypes();
  RegisterUiTypes();
}

}  // namespace eng
