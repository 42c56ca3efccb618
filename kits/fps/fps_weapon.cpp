// The weapon's frame: firing, reloading, zoom and recoil for the gun; draw and launch for the bow.
#include "kits/fps/fps_weapon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "kits/fps/fps_arrow.h"
#include "kits/fps/fps_camera.h"
#include "kits/fps/fps_edits.h"
#include "kits/fps/fps_input.h"
#include "kits/fps/fps_player.h"
#include "kits/fps/hit_receivers.h"

namespace kit {

namespace {

// Runs one weapon frame by frame: OnFrame lets the game's edit act, fills in missing parts, takes
// the gun or the bow path, then zooms and lastly settles the effects. A gun spends bulletsLeft,
// refills it from ammo and times itself on game time; a bow spends ammo directly, times itself on
// drawClock and reuses arrows from a pool. Shots set recoil, kick and flash times, and Effects
// brings them back to rest. The gunHit edit replaces the kit's own hit handling, while the other
// edits are called in addition to it.
constexpr uint32_t kShotMask = ~(1u << 3);  // layer 3: invisible walls that only bodies meet
constexpr float kRecoilSeconds = 0.15f;     // game time for recoil to settle back
constexpr float kFlashSeconds = 0.05f;
constexpr float kMarkerSeconds = 0.25f;
constexpr float kArrowAhead = 0.5f;         // metres in front of the camera an arrow starts
constexpr float kShotKick = 0.04f;          // metres a shot pushes the view model back
constexpr float kKickReturn = 0.4f;         // metres per second back to rest
constexpr float kDrawPull = 0.12f;          // metres the view model is pulled back at full draw
constexpr float kZoomSpeed = 240;           // degrees of field of view per real second
constexpr float kSightRange = 40;           // metres: the farthest a full draw is sighted for

// The search starts at `o` itself, so the nearest match wins; a null `o` gives null.
template <class T>
T* FindUpwards(eng::SceneObject* o) {
  for (; o; o = o->parent())
    if (T* t = o->Get<T>()) return t;
  return nullptr;
}

// A null root matches nothing, so without a player no hit is skipped as the player's own.
bool IsPartOf(const eng::SceneObject& o, const eng::SceneObject* root) {
  return root && (&o == root || o.IsChildOf(*root));
}

}  // namespace

// Lists the same eight numbers that UseVariant copies; a new stat needs a line in both.
void WeaponStats::Reflect(eng::StructBuilder<WeaponStats>& c) {
  c.Field("damage", &WeaponStats::damage);
  c.Field("fireRate", &WeaponStats::fireRate);
  c.Field("bulletsPerClip", &WeaponStats::bulletsPerClip);
  c.Field("ammo", &WeaponStats::ammo);
  c.Field("reloadTime", &WeaponStats::reloadTime);
  c.Field("recoilPitch", &WeaponStats::recoilPitch);
  c.Field("drawTime", &WeaponStats::drawTime);
  c.Field("arrowSpeed", &WeaponStats::arrowSpeed);
}

// The edit runs before the first FindParts, so input() and look() are still null in it.
void FpsWeapon::OnCreate() {
  if (auto* created = EditOf(edits(), &FpsEdits::weaponCreated)) (*created)(*this);
}

void FpsWeapon::OnDestroy() {
  if (auto* destroyed = EditOf(edits(), &FpsEdits::weaponDestroyed)) (*destroyed)(*this);
}

FpsPlayer* FpsWeapon::player() const {
  if (FpsPlayer* p = FindUpwards<FpsPlayer>(&object())) return p;
  return FpsPlayer::instance;
}

const FpsEdits* FpsWeapon::edits() const {
  FpsPlayer* p = player();
  return p ? p->edits : nullptr;
}

FpsInput* FpsWeapon::input() const { return input_.get(); }

FpsLook* FpsWeapon::look() const {
  FpsCamera* c = cameraController_.get();
  return c ? c->look : nullptr;
}

// Called every frame, but each part is looked up only while its reference is empty, so parts
// created after the weapon are still picked up.
void FpsWeapon::FindParts() {
  FpsPlayer* p = player();
  if (!input_) {
    FpsInput* in = FindUpwards<FpsInput>(&object());
    if (!in && p) in = p->object().Get<FpsInput>();
    input_ = in;
  }
  if (!cameraController_) {
    // The player's own camera object is preferred; the first FpsCamera in the world is the
    // fallback.
    FpsCamera* c = p && p->camera ? p->camera->Get<FpsCamera>() : nullptr;
    if (!c) c = world().FindFirst<FpsCamera>();
    cameraController_ = c;
    if (c) camera_ = &c->object();
  }
  if (!camera_ && p && p->camera) camera_ = p->camera.get();
  if (!lens_ && camera_) lens_ = camera_->Get<eng::Camera>();
  // The rest position must be read before Effects first moves the view model, or the kick would
  // become part of it. It is read once.
  if (!viewModelKnown_ && viewModel) {
    viewModelRest_ = viewModel->transform().localPosition();
    viewModelKnown_ = true;
  }
}

void FpsWeapon::OnFrame() {
  if (auto* frame = EditOf(edits(), &FpsEdits::weaponFrame)) (*frame)(*this);
  FindParts();
  FpsInput* in = input();
  if (in) {
    in->Refresh();
    if (fireOnRelease)
      BowFrame(*in);
    else
      GunFrame(*in);
    Zoom(in->zoomHold);
  }
  // Runs without input too, so a flash or recoil already under way still ends.
  Effects();
}

// The order matters: a finished reload is booked first, so a shot can follow in the same frame,
// and the reload check comes after firing, so the last round starts a reload at once.
void FpsWeapon::GunFrame(FpsInput& in) {
  double now = clock().time;
  if (reloading && now >= reloadEnd_) {
    // With 3 of 10 rounds loaded and 5 in reserve, min(5, 7) moves 5: 8 loaded, 0 left. The result
    // is 0 when UseVariant filled the clip during the reload.
    int moved = std::min(ammo, bulletsPerClip - bulletsLeft);
    if (moved > 0) {
      ammo -= moved;
      bulletsLeft += moved;
    }
    reloading = false;
  }
  if (in.firePress && now - lastShotTime >= fireRate && !reloading && bulletsLeft >= 1) Fire();
  // An empty clip reloads by itself; a partly used one waits for the reload press. A full clip or
  // an empty reserve never starts a reload.
  if (!reloading && ammo > 0 && bulletsLeft < bulletsPerClip && (in.reloadPress || bulletsLeft <= 0)) StartReload();
}

// Only the end time is set here; the rounds move in GunFrame once it has passed. Putting the
// weapon away does not cancel this.
void FpsWeapon::StartReload() {
  reloading = true;
  reloadEnd_ = clock().time + reloadTime;
}

// The round is spent and counted even when there is no camera or physics to trace the shot with.
void FpsWeapon::Fire() {
  bulletsLeft -= 1;
  shots += 1;
  lastShotTime = clock().time;
  eng::SceneObject* cam = camera_.get();
  eng::SceneObject* playerObj = player() ? &player()->object() : nullptr;
  if (cam && world().physics) {
    glm::vec3 origin = cam->transform().position();
    glm::vec3 dir = cam->transform().forward();
    std::optional<eng::RayHit> dealt;
    // All hits are fetched because the ray can start inside the player's own colliders; the first
    // one that is not the player's takes the shot, and the loop ends there.
    for (const eng::RayHit& hit : world().physics->RayCastAll(origin, dir, range, kShotMask)) {
      if (!hit.object || IsPartOf(*hit.object, playerObj)) continue;
      dealt = hit;
      float dmg = meleeActive ? meleeDamage : damage;
      // With a gunHit edit neither DispatchHit nor the hit marker runs, so the edit must show the
      // marker itself. Impact and mark are spawned either way.
      if (auto* gunHit = EditOf(edits(), &FpsEdits::gunHit))
        (*gunHit)(*this, hit, dmg);
      else if (DispatchHit(hit, dmg))
        ShowHitMarker();
      SpawnImpact(world(), impactEffect, hit);
      // Must follow the dispatch: SpawnMark checks whether the collider is still enabled, which
      // the hit may just have changed.
      SpawnMark(world(), impactMark, hit);
      break;
    }
    // The edit gets null for a miss; otherwise the pointer is to a local copy, valid only during
    // the call.
    if (auto* fired = EditOf(edits(), &FpsEdits::fired)) (*fired)(*this, origin, dir, dealt ? &*dealt : nullptr);
  }
  if (FpsLook* l = look()) {
    l->recoilY += recoilPitch;
    l->recoilX += recoilYaw * yawSign_;
    yawSign_ = -yawSign_;
    // The speed is set from all the recoil now present, so it settles in 0.15 s however much has
    // piled up: 1.5 degrees give 10 degrees per second, 3 degrees give 20.
    recoilSpeedY_ = std::abs(l->recoilY) / kRecoilSeconds;
    recoilSpeedX_ = std::abs(l->recoilX) / kRecoilSeconds;
  }
  if (muzzleFlash) {
    muzzleFlash->SetActive(true);
    flashUntil_ = clock().time + kFlashSeconds;
  }
  // Set, not added, so rapid shots never push the model further than one shot does. At 0.4 metres
  // per second it is back in 0.1 s.
  kick_ = kShotKick;
}

// Advances the draw while fire is held and looses on release. The draw clock moves only here, so
// it stands still while the weapon is not running.
void FpsWeapon::BowFrame(FpsInput& in) {
  // Real time while the game runs (none while paused): the slow motion of the last launch must not hold
  // the next draw back.
  const eng::Clock& c = clock();
  float dt = c.scale > 0 ? c.unscaledDelta : 0;
  drawClock += dt;
  double now = drawClock;
  // LaunchArrow stamps both times together, so after a launch the longer of fireRate and
  // releaseTime decides when the next draw may begin.
  bool drawn = ammo >= 1 && !meleeActive && in.fireHold && now - lastShotTime > fireRate &&
               now - lastReleaseTime_ > releaseTime;
  if (drawn) {
    // A timer of 0 marks the first frame of a draw, when the distance from the previous draw is
    // forgotten. Later, over open sky, the last covered distance is kept.
    if (drawTimer == 0) sightDistance_ = 0;
    if (eng::SceneObject* cam = camera_.get())
      if (auto d = SightDistance(cam->transform().position(), cam->transform().forward())) sightDistance_ = *d;
    if (auto* drawing = EditOf(edits(), &FpsEdits::drawing)) (*drawing)(*this, dt);
    drawTimer += dt;
    // With a drawTime of 1, holding for 0.25 s gives 0.25, and anything past 1 s stays at 1. A
    // drawTime of 0 means full draw at once.
    holdMultiplier = drawTime > 0 ? std::min(1.0f, drawTimer / drawTime) : 1.0f;
  }
  // A release counts as a launch only if some draw has built up; otherwise it is noted as refused,
  // except while the game is paused.
  if (in.fireRelease && drawTimer > 0) {
    LaunchArrow();
  } else if (in.fireRelease && c.scale > 0) {
    lastRefusalTime = now;
  }
  bulletsLeft = ammo >= 1 ? 1 : 0;
}

// Arrows are skipped, stuck or flying, since one in the line of sight would shorten the aim. Empty
// means nothing within 40 metres, or no physics.
std::optional<float> FpsWeapon::SightDistance(glm::vec3 eye, glm::vec3 dir) const {
  if (!world().physics) return std::nullopt;
  eng::SceneObject* playerObj = player() ? &player()->object() : nullptr;
  for (const eng::RayHit& hit : world().physics->RayCastAll(eye, dir, kSightRange, kShotMask)) {
    if (!hit.object || IsPartOf(*hit.object, playerObj) || FindUpwards<FpsArrow>(hit.object)) continue;
    return hit.distance;
  }
  return std::nullopt;
}

// Solves the projectile equation for the launch angle and returns a unit vector for a unit `dir`.
// Without downward gravity or speed the sight line itself is returned.
glm::vec3 FpsWeapon::FullDrawDirection(glm::vec3 eye, glm::vec3 dir) const {
  float g = world().physics ? -world().physics->gravity().y : 0;
  float speed = arrowSpeed;
  if (g <= 0 || speed <= 0) return dir;
  // Falls back from what the sight covers now to what it last covered in this draw, then to 40
  // metres.
  float distance = SightDistance(eye, dir).value_or(sightDistance_ > 0 ? sightDistance_ : kSightRange);
  // The lower arc from where the arrow starts through the sighted point.
  glm::vec3 d = eye + dir * std::min(distance, kSightRange) - (eye + dir * kArrowAhead);
  float x = std::sqrt(d.x * d.x + d.z * d.z), v2 = speed * speed;
  float root = v2 * v2 - g * (g * x * x + 2 * d.y * v2);
  // Aiming almost straight up or down would divide by nearly zero, and a negative root means the
  // point is out of reach at this speed; both leave along the sight.
  if (x < 0.01f || root < 0) return dir;
  // At speed 45, gravity 9.81 and a level point 20 metres off, the tangent is about 0.049, a lift
  // of some 2.8 degrees.
  float angle = std::atan((v2 - std::sqrt(root)) / (g * x));
  glm::vec3 flat = glm::vec3(d.x, 0, d.z) / x;
  return flat * std::cos(angle) + glm::vec3(0, std::sin(angle), 0);
}

int FpsWeapon::arrowsInFlight() const {
  int n = 0;
  for (const auto& ref : pool_)
    if (eng::SceneObject* o = ref.get(); o && o->activeInHierarchy())
      if (FpsArrow* a = o->Get<FpsArrow>(); a && a->flying && a->owner == this) ++n;
  return n;
}

// Returns an inactive arrow ready for Launch, or null without a template (logged once) or when
// spawning fails. The first call fills the whole pool.
FpsArrow* FpsWeapon::TakeArrow() {
  if (!arrowTemplate || !arrowTemplate->Prototype()) {
    if (!templateReported_) eng::LogWarning("{}: FpsWeapon: no arrow template", object().Path());
    templateReported_ = true;
    return nullptr;
  }
  int size = std::max(1, arrowPool);
  pool_.resize(size);
  launchOrder_.resize(size, 0);
  int pick = -1;
  for (int i = 0; i < size; ++i) {
    eng::SceneObject* o = pool_[i].get();
    if (!o || o->removed()) {
      // Made on first use, or again after it went with something it stuck in.
      o = world().Spawn(*arrowTemplate, glm::vec3(0), glm::quat(1, 0, 0, 0));
      if (!o) return nullptr;
      o->SetName(FpsArrow::kPoolName);
      if (!o->Get<FpsArrow>()) o->Add<FpsArrow>();
      // Switched off at once, so the check below can pick a new arrow as free in this same pass.
      o->SetActive(false);
      pool_[i] = o;
    }
    if (pick < 0 && !o->activeInHierarchy()) pick = i;
  }
  // With launch orders 7, 5 and 6, the slot holding 5 is reused and becomes 8.
  if (pick < 0)  // every arrow is busy: the one launched longest ago goes again
    pick = static_cast<int>(std::min_element(launchOrder_.begin(), launchOrder_.end()) - launchOrder_.begin());
  launchOrder_[pick] = ++launches_;
  eng::SceneObject* o = pool_[pick].get();
  o->SetActive(false);  // a busy one ends its flight and its routines first
  return o->Get<FpsArrow>();
}

// Ammo, shot count and times change only if an arrow was available; the draw is reset and the
// launched edit called in either case.
void FpsWeapon::LaunchArrow() {
  eng::SceneObject* cam = camera_.get();
  glm::vec3 origin = cam ? cam->transform().position() : transform().position();
  glm::vec3 dir = cam ? cam->transform().forward() : transform().forward();
  if (FpsArrow* arrow = TakeArrow()) {
    // A half draw at the default numbers gives 45 * (0.35 + 0.65 * 0.5), about 30.4 metres per
    // second.
    float speed = arrowSpeed * (minDraw + (1 - minDraw) * holdMultiplier);
    // Only a full draw is sighted: a partial one flies flatter and drops short, as a player expects.
    glm::vec3 away = holdMultiplier >= 1 ? FullDrawDirection(origin, dir) : dir;
    // The start lies on the sight line, not along `away`, because FullDrawDirection computes its
    // arc from that very point.
    arrow->Launch(origin + dir * kArrowAhead, away * speed, damage + arrowBonusDamage * holdMultiplier, this);
    ammo -= 1;
    shots += 1;
    lastShotTime = lastReleaseTime_ = drawClock;
    kick_ = kShotKick;
  }
  // Cleared only after speed and damage were taken from it; the launched edit already sees 0.
  drawTimer = 0;
  holdMultiplier = 0;
  if (auto* launched = EditOf(edits(), &FpsEdits::launched)) (*launched)(*this);
}

// Sensitivity is written only when the hold changes, while the field of view eases every frame in
// real time, so slow motion does not slow the zoom.
void FpsWeapon::Zoom(bool hold) {
  FpsLook* l = look();
  if (hold != zoomed) {
    zoomed = hold;
    if (l) l->sensitivityAmt = hold ? l->sensitivity * zoomSensitivity : l->sensitivity;
  }
  eng::Camera* lens = lens_.get();
  if (!lens) return;
  // Read once, before this weapon first moves the lens; -1 means not known yet.
  if (normalFov_ < 0) normalFov_ = lens->fieldOfView;
  float target = zoomed ? zoomFov : normalFov_;
  if (lens->fieldOfView != target)
    lens->fieldOfView = eng::MoveTowards(lens->fieldOfView, target, kZoomSpeed * clock().unscaledDelta);
}

// Uses game time, so these effects stretch in slow motion. An end time of -1 means nothing is
// showing.
void FpsWeapon::Effects() {
  double now = clock().time;
  float dt = clock().delta;
  if (FpsLook* l = look()) {
    l->recoilY = eng::MoveTowards(l->recoilY, 0, recoilSpeedY_ * dt);
    l->recoilX = eng::MoveTowards(l->recoilX, 0, recoilSpeedX_ * dt);
  }
  if (flashUntil_ >= 0 && now >= flashUntil_) {
    eng::SetActive(muzzleFlash, false);
    flashUntil_ = -1;
  }
  if (markerUntil_ >= 0 && now >= markerUntil_) {
    eng::SetActive(hitMarker, false);
    markerUntil_ = -1;
  }
  kick_ = eng::MoveTowards(kick_, 0, kKickReturn * dt);
  // Always computed from the rest position, so offsets cannot add up over the frames.
  if (eng::SceneObject* vm = viewModel.get(); vm && viewModelKnown_)
    vm->transform().SetLocalPosition(viewModelRest_ - glm::vec3(0, 0, kick_ + kDrawPull * holdMultiplier));
}

// Effects stops running with the weapon, so the flash and marker it would have timed out are ended
// here.
void FpsWeapon::OnDisable() {
  // Put away mid-shot or zoomed: nothing of this weapon stays on screen or in the look.
  eng::SetActive(muzzleFlash, false);
  eng::SetActive(hitMarker, false);
  flashUntil_ = markerUntil_ = -1;
  if (zoomed) {
    zoomed = false;
    if (FpsLook* l = look()) l->sensitivityAmt = l->sensitivity;
    // Set in one step, since no later frame of this weapon would ease it.
    if (eng::Camera* lens = lens_.get(); lens && normalFov_ > 0) lens->fieldOfView = normalFov_;
  }
}

void FpsWeapon::ShowHitMarker() {
  if (!hitMarker) return;
  hitMarker->SetActive(true);
  markerUntil_ = clock().time + kMarkerSeconds;
}

void FpsWeapon::UseVariant(int index) {
  if (index < 0 || index >= static_cast<int>(variants.size())) {
    eng::LogWarning("{}: FpsWeapon: no variant {}", object().Path(), index);
    return;
  }
  const WeaponStats& v = variants[index];
  damage = v.damage;
  fireRate = v.fireRate;
  bulletsPerClip = v.bulletsPerClip;
  ammo = v.ammo;
  reloadTime = v.reloadTime;
  recoilPitch = v.recoilPitch;
  drawTime = v.drawTime;
  arrowSpeed = v.arrowSpeed;
  // The gun's full clip comes on top of the variant's ammo and is not taken from it.
  bulletsLeft = fireOnRelease ? (ammo >= 1 ? 1 : 0) : bulletsPerClip;
}

// Does nothing unless the game supplies the edit.
void FpsWeapon::FinalDie() {
  if (auto* die = EditOf(edits(), &FpsEdits::FinalDie)) (*die)(*this);
}

void FpsWeapon::Reflect(eng::ClassBuilder<FpsWeapon>& c) {
  c.Field("owned", &FpsWeapon::owned);
  c.Field("fireOnRelease", &FpsWeapon::fireOnRelease);
  c.Field("damage", &FpsWeapon::damage);
  c.Field("meleeDamage", &FpsWeapon::meleeDamage);
  c.Field("fireRate", &FpsWeapon::fireRate);
  c.Field("bulletsPerClip", &FpsWeapon::bulletsPerClip);
  c.Field("bulletsLeft", &FpsWeapon::bulletsLeft).Dumped();
  c.Field("ammo", &FpsWeapon::ammo).Dumped();
  c.Field("reloadTime", &FpsWeapon::reloadTime);
  c.Field("range", &FpsWeapon::range);
  c.Field("recoilPitch", &FpsWeapon::recoilPitch);
  c.Field("recoilYaw", &FpsWeapon::recoilYaw);
  c.Field("zoomFov", &FpsWeapon::zoomFov);
  c.Field("zoomSensitivity", &FpsWeapon::zoomSensitivity);
  c.Field("drawTime", &FpsWeapon::drawTime);
  c.Field("releaseTime", &FpsWeapon::releaseTime);
  c.Field("arrowSpeed", &FpsWeapon::arrowSpeed);
  c.Field("minDraw", &FpsWeapon::minDraw);
  c.Field("arrowBonusDamage", &FpsWeapon::arrowBonusDamage);
  c.Field("arrowTemplate", &FpsWeapon::arrowTemplate);
  c.Field("arrowPool", &FpsWeapon::arrowPool);
  c.Field("muzzleFlash", &FpsWeapon::muzzleFlash);
  c.Field("impactEffect", &FpsWeapon::impactEffect);
  c.Field("impactMark", &FpsWeapon::impactMark);
  c.Field("hitMarker", &FpsWeapon::hitMarker);
  c.Field("viewModel", &FpsWeapon::viewModel);
  c.Field("variants", &FpsWeapon::variants);
  c.Method(kFinalDie, &FpsWeapon::FinalDie);
  c.Method("UseVariant", &FpsWeapon::UseVariant);
  c.Method("ShowHitMarker", &FpsWeapon::ShowHitMarker);
}

}  // namespace kit
