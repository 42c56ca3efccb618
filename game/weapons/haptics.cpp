// Vibration requests by the stored settings.
#include "game/weapons/haptics.h"

#include "engine/platform/app.h"

namespace game::haptics {

void Shot(eng::App& app) {
  if (app.store().GetInt(kShotKey, 1) != 0) app.input().Rumble(kShotStrength, kShotSeconds);
}

void Hit(eng::App& app) {
  if (app.store().GetInt(kHitKey, 1) != 0) app.input().Rumble(kHitStrength, kHitSeconds);
}

}  // namespace game::haptics
