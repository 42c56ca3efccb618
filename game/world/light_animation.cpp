// The flame light's routine: every hop aims from the start position, so the light never wanders off.
#include "game/world/light_animation.h"

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/lighting.h"

namespace game {

// Moves a light in short random hops and changes its brightness along the way. OnCreate looks up
// the light, OnStart launches the routine only if one was found, and Flicker loops until the light
// is gone. Position and intensity are blended by the same t, so they change in step.
void LightAnimation::OnCreate() {
  transform_ = &transform();
  light_ = object().Get<eng::Light>();
  if (!light_) eng::LogWarning("{}: LightAnimation: no Light, so nothing flickers", object().Path());
}

void LightAnimation::OnStart() {
  if (light_) StartRoutine(Flicker());
}

eng::Routine LightAnimation::Flicker() {
  const glm::vec3 start = transform_->position();
  startIntensity_ = light_->intensity;
  for (;;) {
    const glm::vec3 target = start + eng::Random::InsideUnitSphere() * _radius;
    const float targetIntensity = startIntensity_ * eng::Random::Range(1 - _randomIntensity, 1 + _randomIntensity);
    // Each hop begins where the last one left off, so the light does not jump between hops.
    const glm::vec3 from = transform_->position();
    eng::Light* light = light_.get();
    if (!light) co_return;
    const float fromIntensity = light->intensity;
    for (float t = 0; t < 1; t += world().clock.delta * _speed) {
      // Looked up again after every wait, because the light may be destroyed while the routine is
      // suspended.
      light = light_.get();
      if (!light) co_return;
      transform_->SetPosition(glm::mix(from, target, t));
      light->intensity = glm::mix(fromIntensity, targetIntensity, t);
      co_await eng::WaitFrame();
    }
    co_await eng::WaitFrame();
  }
}

void LightAnimation::Reflect(eng::ClassBuilder<LightAnimation>& c) {
  c.Field("_radius", &LightAnimation::_radius);
  c.Field("_speed", &LightAnimation::_speed);
  c.Field("_randomIntensity", &LightAnimation::_randomIntensity);
}

}  // namespace game
