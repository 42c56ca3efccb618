// The game's edit inside the bullet kit's hit receivers: the common step every receiver runs after its own
// damage. The game hands its set to the receivers (`HitReceiver::edits`); without one the kit just spawns
// its decay effect.
#pragma once
#include <functional>

#include "engine/physics/physics.h"

namespace kit {

class HitReceiver;

struct BulletEdits {
  // The receiver's common step; true lets the kit spawn its decay effect at the hit point.
  std::function<bool(HitReceiver&, const eng::RayHit&)> hitStep;
};

}  // namespace kit
