// The comfort settings read within their ranges.
#include "game/progress/comfort.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/app.h"
#include "game/progress/keys.h"

namespace game {

// Turns stored comfort settings into usable ones: numbers are brought into range, and a missing
// app or store gives the defaults.
float ClampLookSpeed(float factor) {
  // Clamping would let NaN through, so NaN and the infinities become 1 first.
  return std::isfinite(factor) ? std::clamp(factor, Comfort::kMinLookSpeed, Comfort::kMaxLookSpeed) : 1.0f;
}

int ClampTextSize(int percent) { return std::clamp(percent, Comfort::kMinTextSize, Comfort::kMaxTextSize); }

Comfort ReadComfort(const eng::Store* store) {
  Comfort c;
  if (!store) return c;
  c.lookSpeed = ClampLookSpeed(store->GetFloat(keys::kLookSens, 1));
  // Only a stored 1 turns a switch on; the vibration switches read as 1 when unset.
  c.invertLook = store->GetInt(keys::kInvertLook, 0) == 1;
  c.leftHanded = store->GetInt(keys::kLeftHand, 0) == 1;
  c.vibrateOnShot = store->GetInt(keys::kHapticShot, 1) == 1;
  c.vibrateOnHit = store->GetInt(keys::kHapticHit, 1) == 1;
  c.textSize = ClampTextSize(store->GetInt(keys::kTextSize, Comfort::kMinTextSize));
  return c;
}

Comfort ReadComfort(const eng::World& world) { return ReadComfort(world.app ? &world.app->store() : nullptr); }

}  // namespace game
