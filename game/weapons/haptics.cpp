// Vibration requests by the stored settings.
#include "game/weapons/haptics.h"

#include "engine/platform/app.h"
#include "game/progress/keys.h"

namespace game::haptics {

namespace {
// Shot and Hit both go through Ask, which reads the stored setting at the moment of each request,
// so a changed setting applies from the next shot or hit on.
void Ask(const eng::World& world, const char* key, float strength, float seconds) {
  eng::App* app = world.app;
  if (app && app->store().GetInt(key, 1) != 0) app->input().Rumble(strength, seconds);
}
}  // namespace

void Shot(const eng::World& world) { Ask(world, keys::kHapticShot, kShotStrength, kShotSeconds); }
void Hit(const eng::World& world) { Ask(world, keys::kHapticHit, kHitStrength, kHitSeconds); }

}  // namespace game::haptics
