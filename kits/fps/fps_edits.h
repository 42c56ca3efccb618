// The game's edits inside the weapon kit: small additions at fixed points of the kit's own steps. The game
// hands its set to the player (`FpsPlayer::edits`) before the player is created; the player's weapons, their
// arrows and the kit's characters follow it. Without a set, or with an entry empty, the kit does only its
// own work.
#pragma once
#include <functional>

#include "engine/physics/physics.h"

namespace kit {

class FpsPlayer;
class FpsWeapon;
class FpsArrow;
class CharacterDamage;

struct FpsEdits {
  // At the player's creation, after the weapon list is set up and before the first weapon is selected.
  std::function<void(FpsPlayer&)> chooseWeapon;
  // At a weapon's creation (the most recent one is the game's `inst`), and as it is destroyed.
  std::function<void(FpsWeapon&)> weaponCreated;
  std::function<void(FpsWeapon&)> weaponDestroyed;
  // The first step of the active weapon's per-frame work.
  std::function<void(FpsWeapon&)> weaponFrame;
  // Each frame a bow is drawn, before the kit advances its draw timer; with the frame's scaled delta.
  std::function<void(FpsWeapon&, float)> drawing;
  // After a launch, once the kit has cleared the draw timer and hold multiplier.
  std::function<void(FpsWeapon&)> launched;
  // The hit of a gun's ray (damage already chosen: the weapon's, or its melee damage). Replaces the kit's
  // own dispatch when set; the kit plays its impact effects afterwards either way.
  std::function<void(FpsWeapon&, const eng::RayHit&, float)> gunHit;
  // After a gun's shot: its ray, and the hit it dealt (null when the ray met nothing it counts).
  std::function<void(FpsWeapon&, glm::vec3 origin, glm::vec3 direction, const eng::RayHit* hit)> fired;
  // An arrow's first hit, with its damage (base plus draw bonus). Replaces the kit's own dispatch when set.
  std::function<void(FpsArrow&, const eng::RayHit&, float)> arrowHit;
  // First step of an arrow's initialisation when it leaves the pool, and a later step of it.
  std::function<void(FpsArrow&)> arrowLaunchBegin;
  std::function<void(FpsArrow&)> arrowLaunchEnd;
  // A character's hit points reached 0: before its simple (false) or rag-doll (true) death, and after it.
  std::function<void(CharacterDamage&, bool)> beforeDeath;
  std::function<void(CharacterDamage&, bool)> afterDeath;
  // The weapon's `FinalDie`, called by name.
  std::function<void(FpsWeapon&)> FinalDie;
};

// The entry of a set, or null when there is no set or the entry is empty.
template <class F>
const F* EditOf(const FpsEdits* edits, F FpsEdits::*entry) {
  return edits && edits->*entry ? &(edits->*entry) : nullptr;
}

}  // namespace kit
