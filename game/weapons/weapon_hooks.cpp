// The game's edits inside the weapon kits.
#include "game/weapons/weapon_hooks.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "game/targets/breakable_object.h"
#include "game/level/game_manager.h"
#include "game/level/level_manager.h"
#include "game/level/objective_handler.h"
#include "game/progress/mode.h"
#include "game/weapons/haptics.h"
#include "game/weapons/shot_trail.h"
#include "kits/bulletcam/bullet.h"
#include "kits/bulletcam/bullet_edits.h"
#include "kits/fps/hit_receivers.h"
#include "kits/fps/fps_arrow.h"
#include "kits/fps/fps_edits.h"
#include "kits/fps/fps_player.h"

namespace game::weapon_hooks {

namespace {

// The weapon at a list position, or null with a line naming what the list lacks.
kit::FpsWeapon* WeaponAt(kit::FpsPlayer& player, int slot) {
  eng::SceneObject* o = slot < static_cast<int>(player.weapons.size()) ? player.weapons[slot].get() : nullptr;
  kit::FpsWeapon* w = o ? o->Get<kit::FpsWeapon>() : nullptr;
  if (!w) eng::LogWarning("weapons: no weapon at position {}", slot);
  return w;
}

void ChooseWeapon(kit::FpsPlayer& player) {
  eng::Store& store = player.app().store();
  std::optional<Mode> mode = StoredMode(store);
  if (mode == Mode::Gun) {
    player.firstWeapon = kGunSlot;
    if (kit::FpsWeapon* w = WeaponAt(player, kGunSlot)) w->object().SetActive(true);
  } else if (mode == Mode::Bow) {
    if (kit::FpsWeapon* w = WeaponAt(player, kBowSlot)) w->object().SetActive(true);
    player.firstWeapon = kBowSlot;
  }
  // The list's two real weapons stand for the four models each: their stats follow the stored choice.
  if (kit::FpsWeapon* gun = WeaponAt(player, kGunSlot)) gun->UseVariant(store.GetInt(KeysOf(Mode::Gun).weapon, 0));
  if (kit::FpsWeapon* bow = WeaponAt(player, kBowSlot)) bow->UseVariant(store.GetInt(KeysOf(Mode::Bow).weapon, 0));
}

// No shot left that could still be fired or land: a gun with magazine and reserve empty (a reload under way
// still holds its rounds), a bow with no arrow in reserve, none on the bow and none in flight.
bool OutOfShots(const kit::FpsWeapon& w, std::optional<Mode> mode) {
  if (mode == Mode::Gun) return w.bulletsLeft < 1 && w.ammo < 1 && !w.reloading;
  if (mode == Mode::Bow) return w.ammo < 1 && w.bulletsLeft < 1 && w.arrowsInFlight() == 0;
  return false;
}

// Out of shots with targets left fails the level; one call waits at a time, however long time stands still.
void CheckAmmunition(kit::FpsWeapon& w) {
  bool dry = EnemiesLeft() != 0 && OutOfShots(w, StoredMode(w.app().store()));
  if (dry && !w.IsCallPending(kit::FpsWeapon::kFinalDie)) {
    w.CallLater(kit::FpsWeapon::kFinalDie, 0.1f);
  } else if (!dry && w.IsCallPending(kit::FpsWeapon::kFinalDie)) {
    w.CancelCalls(kit::FpsWeapon::kFinalDie);  // the last arrow broke the last target meanwhile
  }
}

eng::Image* Gauge(int index) {
  LevelManager* level = session.scene.levelManager;
  eng::SceneObject* o = level && index < static_cast<int>(level->gameplayBtns.size())
                            ? level->gameplayBtns[index].get()
                            : nullptr;
  eng::Image* image = o ? o->Get<eng::Image>() : nullptr;
  static bool warned = false;
  if (!image && !warned) {
    warned = true;
    eng::LogWarning("weapons: no draw gauge image at gameplayBtns[{}]", index);
  }
  return image;
}

void AddToGauges(float amount, bool set) {
  for (int i : {7, 8})
    if (eng::Image* g = Gauge(i)) g->SetFill(std::clamp(set ? amount : g->fill + amount, 0.0f, 1.0f));
}

// A release the bow refused blinks the gauges for a moment, then leaves them empty.
void FlashRefusal(const kit::FpsWeapon& w) {
  constexpr double kFlash = 0.45, kBlink = 0.075;  // real seconds
  double since = w.drawClock - w.lastRefusalTime;
  if (!w.fireOnRelease || since > kFlash + 0.25) return;
  if (since < kFlash)
    AddToGauges(static_cast<int>(since / kBlink) % 2 == 0 ? 1 : 0, true);
  else if (w.drawTimer == 0)
    AddToGauges(0, true);
}

// Layer 0's receivers: hanging fruit first, then a breakable target, then the kit's explosives.
void HitDefaultLayer(const eng::RayHit& hit, float damage, bool logBreak) {
  eng::SceneObject& o = *hit.object;
  if (auto* fruit = o.Get<kit::HangingFruit>()) {
    fruit->Hit(hit);
  } else if (auto* target = o.Get<BreakableObject>()) {
    target->ApplyDamage(damage);
    if (logBreak) eng::Log("Broken1");
  } else if (auto* explosive = o.Get<kit::ExplosiveTarget>()) {
    explosive->ApplyDamage(damage);
  }
}

void HitCharacter(const eng::RayHit& hit, float damage) {
  if (auto* c = hit.object->Get<kit::CharacterDamage>()) c->ApplyDamage(damage);
}

void GunHit(kit::FpsWeapon& w, const eng::RayHit& hit, float damage) {
  if (!hit.object) return;
  switch (hit.object->layer()) {
    case kCharacterLayer:
      HitCharacter(hit, damage);
      break;
    case 1:
      if (auto* target = hit.object->Get<BreakableObject>()) {
        eng::Log("Broken2");
        target->ApplyDamage(damage);
        w.ShowHitMarker();
        eng::Log("Broken3");
      }
      break;
    case 0:
      HitDefaultLayer(hit, damage, true);
      break;
    default:
      break;
  }
}

// What the player feels and later sees of a shot: its vibration, and its flight for the trail.
void GunFired(kit::FpsWeapon& w, glm::vec3 origin, glm::vec3 direction, const eng::RayHit* hit) {
  bool target = hit && hit->object && IsTarget(*hit->object);
  haptics::Shot(w.world());
  if (target) haptics::Hit(w.world());
  if (ShotTrail* trail = session.scene.shotTrail)
    trail->GunShot(origin, hit ? hit->point : origin + direction * w.range, target);
}

void ArrowLaunched(kit::FpsArrow& a) {
  a.CallLater(kit::FpsArrow::kRetire, 2);
  haptics::Shot(a.world());
  if (ShotTrail* trail = session.scene.shotTrail) trail->ArrowLaunched(a);
}

void ArrowHit(kit::FpsArrow& arrow, const eng::RayHit& hit, float damage) {
  if (!hit.object) return;
  eng::SceneObject& o = *hit.object;
  if (IsTarget(o)) {
    haptics::Hit(arrow.world());
    if (ShotTrail* trail = session.scene.shotTrail) trail->ArrowHitTarget(arrow);
  }
  switch (o.layer()) {
    case kCharacterLayer:
      HitCharacter(hit, damage);
      break;
    case 1:
      if (auto* target = o.Get<BreakableObject>()) target->ApplyDamage(damage);
      break;
    case 0:
      HitDefaultLayer(hit, damage, false);
      break;
    default:
      break;
  }
  if (o.tag() == "watermelon") {
    eng::Log("melonTag = {}", o.tag());
    eng::Log("melonCount = {}", session.level.melonsHit);
    session.level.melonsHit += 1;
  }
}

// A breakable target counts once, by its own break: the gate counts only what nothing else counts.
bool HitGate(kit::HitReceiver&, const eng::RayHit& hit) {
  if (hit.object && hit.object->Get<BreakableObject>()) return true;
  if (!session.level.hitGateOpen) return false;
  eng::Log("Its Hit ");
  session.level.hitGateOpen = false;
  if (ObjectiveHandler* h = session.scene.objectiveHandler) h->EnemyKilled();
  return true;
}

}  // namespace

const kit::FpsEdits& WeaponKitEdits() {
  static const kit::FpsEdits edits = [] {
    kit::FpsEdits e;
    e.chooseWeapon = ChooseWeapon;
    e.weaponCreated = [](kit::FpsWeapon& w) { session.scene.weapon = &w; };
    e.weaponDestroyed = [](kit::FpsWeapon& w) {
      // A newer weapon, of a scene loaded since, stays.
      if (session.scene.weapon == &w) session.scene.weapon = nullptr;
    };
    e.weaponFrame = [](kit::FpsWeapon& w) {
      CheckAmmunition(w);
      FlashRefusal(w);
    };
    e.drawing = [](kit::FpsWeapon&, float delta) { AddToGauges(delta, false); };
    e.launched = [](kit::FpsWeapon&) { AddToGauges(0, true); };
    e.gunHit = GunHit;
    e.fired = GunFired;
    e.arrowHit = ArrowHit;
    e.arrowLaunchBegin = [](kit::FpsArrow& a) { a.StartCamEffect(); };
    e.arrowLaunchEnd = ArrowLaunched;
    e.beforeDeath = [](kit::CharacterDamage&, bool ragdoll) {
      eng::Log("{}", ragdoll ? "Enemy killedddddd222222222222" : "Enemy killedddddd");
    };
    e.afterDeath = [](kit::CharacterDamage&, bool) {
      if (ObjectiveHandler* h = session.scene.objectiveHandler) h->EnemyKilled();
    };
    e.FinalDie = [](kit::FpsWeapon&) {
      if (GameDialogs* d = session.scene.gameDialogs) d->Dia_Failed();
    };
    return e;
  }();
  return edits;
}

const kit::BulletEdits& BulletKitEdits() {
  static const kit::BulletEdits edits{.hitStep = HitGate};
  return edits;
}

void HandOver(eng::World& world) {
  for (kit::FpsPlayer* p : world.FindAll<kit::FpsPlayer>(true)) p->edits = &WeaponKitEdits();
  for (kit::HitReceiver* r : world.FindAll<kit::HitReceiver>(true)) r->edits = &BulletKitEdits();
}

}  // namespace game::weapon_hooks
