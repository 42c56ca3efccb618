// The player's weapon choice and the slow-motion recovery.
#include "kits/fps/fps_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "kits/fps/fps_edits.h"
#include "kits/fps/fps_weapon.h"

namespace kit {

namespace {

constexpr float kRecoveryRate = 3;   // scale per second of scaled time
constexpr float kSnapDistance = 0.05f;

}  // namespace

void FpsPlayer::OnCreate() {
  instance = this;
  initialFixedStep_ = clock().fixedStep;
  for (auto& w : weapons) eng::SetActive(w, false);
  if (edits && edits->chooseWeapon) edits->chooseWeapon(*this);
  FpsWeapon* first = Checked(firstWeapon);
  SelectWeapon(first && first->owned ? firstWeapon : 0);
}

void FpsPlayer::OnDestroy() {
  if (instance == this) instance = nullptr;
}

FpsWeapon* FpsPlayer::Checked(int index) {
  FpsWeapon* w = WeaponAt(index);
  if (!w && reported_.insert(index).second) {
    bool inList = index >= 0 && index < static_cast<int>(weapons.size());
    eng::LogWarning("{}: weapon {} {}", object().Path(), index, inList ? "has no weapon" : "is beyond the weapon list");
  }
  return w;
}

FpsWeapon* FpsPlayer::WeaponAt(int index) const {
  if (index < 0 || index >= static_cast<int>(weapons.size())) return nullptr;
  eng::SceneObject* o = weapons[index].get();
  return o ? o->Get<FpsWeapon>() : nullptr;
}

void FpsPlayer::SelectWeapon(int index) {
  if (!Checked(index)) return;
  for (int i = 0; i < static_cast<int>(weapons.size()); ++i)
    if (i != index) eng::SetActive(weapons[i], false);
  eng::SetActive(weapons[index], true);
  currentWeapon = index;
}

FpsWeapon* FpsPlayer::activeWeapon() const { return WeaponAt(currentWeapon); }

void FpsPlayer::TakeOverRecovery() {
  float scale = clock().scale;
  if (scale <= 0 || scale >= 1) return;
  takeOver_ = true;
  lastScale_ = scale;
}

void FpsPlayer::OnFrame() { Recover(); }

void FpsPlayer::Recover() {
  eng::Clock& c = world().clock;
  if (takeOver_ && c.scale != lastScale_) takeOver_ = false;  // someone else has set the scale
  if (c.scale >= 1) {
    takeOver_ = false;
    // A scale set back to 1 by someone else would leave the shortened step behind, and the physics in
    // slow motion for good: undo our own step only, never one that someone else set since.
    if (lastFixedStep_ > 0 && c.fixedStep == lastFixedStep_) c.SetFixedStep(initialFixedStep_);
    lastFixedStep_ = -1;
    return;
  }
  if (!(bulletTime || takeOver_) || c.scale <= 0 || bulletTimeRunning) return;
  float scale = std::min(1.0f, c.scale + kRecoveryRate * c.delta);
  if (1 - scale < kSnapDistance) scale = 1;
  c.SetScale(scale);
  c.SetFixedStep(initialFixedStep_ * scale);
  lastScale_ = scale;
  lastFixedStep_ = c.fixedStep;
  if (scale >= 1) {
    takeOver_ = false;
    lastFixedStep_ = -1;
  }
}

void FpsPlayer::Reflect(eng::ClassBuilder<FpsPlayer>& c) {
  c.Field("weapons", &FpsPlayer::weapons);
  c.Field("firstWeapon", &FpsPlayer::firstWeapon);
  c.Field("camera", &FpsPlayer::camera);
  c.Field("bulletTime", &FpsPlayer::bulletTime);
  c.Method("SelectWeapon", &FpsPlayer::SelectWeapon);
}

}  // namespace kit
