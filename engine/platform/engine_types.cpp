// The engine's components that scene files may name.
#include "engine/audio/sound_source.h"
#include "engine/platform/app.h"
#include "engine/render/drawables.h"
#include "engine/animation/animation.h"
#include "engine/particles/particles.h"
#include "engine/ui/ui.h"

namespace eng {

void RegisterEngineTypes() {
  RegisterAnimationTypes();
  RegisterAudioTypes();
  RegisterParticleTypes();
  RegisterUiTypes();
  RegisterRenderTypes();
  Physics::RegisterTypes();
}

}  // namespace eng
