// Shots fired and targets hit in the level being played, for the success dialog.
#pragma once
#include "engine/core/world.h"

namespace game {

struct ShotStats {
  int fired = 0;  // gun shots, arrows and rifle rounds
  int hits = 0;   // of them, those that struck an unbroken target
  int AccuracyPercent() const;  // 0 without a shot; never above 100
};

ShotStats CountShots(eng::World& world);

}  // namespace game
