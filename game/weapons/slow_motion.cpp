// Queues the object's slow motion on the scene's controller, or slows the whole game down at once.
#include "game/weapons/slow_motion.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "kits/slowmo/slow_motion.h"

namespace game {

// Offers two separate ways to slow time. ApplyingSlowMotion hands its request to the shared
// controller when it starts, and the controller takes it from there. TimeManager uses no
// controller and sets the world clock's scale directly when called.
void ApplyingSlowMotion::OnStart() {
  // The controller must have set this pointer before OnStart runs, as the request is not tried
  // again.
  kit::SlowMotionController* controller = kit::SlowMotionController::that;
  if (!controller) {
    eng::LogWarning("{}: ApplyingSlowMotion: no SlowMotionController in the scene", object().Path());
    return;
  }
  controller->AddSlowMotion(desiredFreezeDuration, desiredTimeScale, delay);
}

void ApplyingSlowMotion::Reflect(eng::ClassBuilder<ApplyingSlowMotion>& c) {
  c.Field("delay", &ApplyingSlowMotion::delay);
  c.Field("desiredFreezeDuration", &ApplyingSlowMotion::desiredFreezeDuration);
  c.Field("desiredTimeScale", &ApplyingSlowMotion::desiredTimeScale);
  c.Field("desiredEndTimeScale", &ApplyingSlowMotion::desiredEndTimeScale);
  c.Field("identifier", &ApplyingSlowMotion::identifier);
}

void TimeManager::DoSlowmotion() { world().clock.SetScale(slowdownFactor); }

void TimeManager::Reflect(eng::ClassBuilder<TimeManager>& c) {
  c.Field("SlowdownFactore", &TimeManager::slowdownFactor);
  c.Field("SlowdownLenght", &TimeManager::slowdownLength);
  c.Method(kDoSlowmotion, &TimeManager::DoSlowmotion);
}

}  // namespace game
