// The game's edit inside the bullet kit's hit receivers: the common step every receiver runs after its own
// damage. Empty until the game sets it; the kit then just spawns its decay effect.
#pragma once
#include <functional>

#include "engine/physics/physics.h"

namespace kit {

class HitReceiver;

struct BulletEdits {
  // The receiver's common step; true lets the kit spawn its decay effect at the hit point.
  std::function<bool(HitReceiver&, const eng::RayHit&)> hitStep;

  static BulletEdits& Get();  // the process's one set
};

}  // namespace kit
