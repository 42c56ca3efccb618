// The player: its ordered weapon list with the one in hand, and the recovery that eases a lowered global
// time scale back to 1.
#pragma once
#include <set>
#include <vector>

#include "engine/core/reflection.h"

namespace kit {

struct FpsEdits;
class FpsWeapon;

class FpsPlayer : public eng::Behaviour {
  ENG_CLASS(FpsPlayer)
 public:
  static inline FpsPlayer* instance = nullptr;

  // --- Designer ---
  std::vector<eng::Ref<eng::SceneObject>> weapons;  // objects carrying an FpsWeapon
  int firstWeapon = 0;
  eng::Ref<eng::SceneObject> camera;  // the object with the FpsCamera
  bool bulletTime = true;             // the slow-motion recovery

  const FpsEdits* edits = nullptr;  // the game's, set before the player is created; null: none

  // --- Set by code ---
  int currentWeapon = -1;
  bool bulletTimeRunning = false;  // the kit's own bullet time; while true the recovery waits

  // Activates weapon `index` and deactivates the others; a bad index or an entry without a weapon is
  // logged once and ignored.
  void SelectWeapon(int index);
  FpsWeapon* activeWeapon() const;
  // Eases the scale that an interrupted slow motion left behind back to 1, even with bulletTime off,
  // until someone else sets the scale.
  void TakeOverRecovery();
  bool recoveryTakenOver() const { return takeOver_; }
  float lastRecoveryScale() const { return lastScale_; }  // the scale the recovery last wrote (-1: none)

  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

  static void Reflect(eng::ClassBuilder<FpsPlayer>& c);

 private:
  FpsWeapon* WeaponAt(int index) const;  // null for a bad index or an entry without a weapon
  FpsWeapon* Checked(int index);  // WeaponAt, logging a bad index once
  void Recover();

  float initialFixedStep_ = 0.02f;
  float lastScale_ = -1;
  float lastFixedStep_ = -1;  // the fixed step the recovery last wrote
  bool takeOver_ = false;
  std::set<int> reported_;
};

}  // namespace kit
