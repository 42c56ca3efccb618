// The player's comfort settings (look speed and direction, hand, vibration, text size) as the game applies
// them: each read from the store within its range, so a hand-edited value never reaches the view raw.
#pragma once
#include "engine/core/world.h"
#include "engine/platform/store.h"

namespace game {

struct Comfort {
  static constexpr float kMinLookSpeed = 0.25f, kMaxLookSpeed = 4;
  static constexpr int kMinTextSize = 100, kMaxTextSize = 150;  // percent

  float lookSpeed = 1;  // factor on every look path: touch drags, the mouse, the rifle's aim pad
  bool invertLook = false;
  bool leftHanded = false;  // the fire, draw and zoom controls on the left
  bool vibrateOnShot = true;
  bool vibrateOnHit = true;
  int textSize = kMinTextSize;

  float textScale() const { return static_cast<float>(textSize) / 100.0f; }
};

// The defaults without a store (a test world).
Comfort ReadComfort(const eng::Store* store);
Comfort ReadComfort(const eng::World& world);  // the running app's store
float ClampLookSpeed(float factor);  // non-finite reads as 1
int ClampTextSize(int percent);

}  // namespace game
