// The sniper rig's player controller, guns and gun holder.
#include "kits/sniper/sniper.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "kits/bulletcam/bullet.h"

namespace kit {

// --- SniperPlayer ---

namespace {
constexpr float kMaxPitch = 85;  // degrees; looking straight up or down flips the view
}

// Only stores the direction: OnFrame keeps walking by it until the next call, so stopping takes a
// call with zero. A diagonal (1, 0, 1) of length 1.41 becomes (0.71, 0, 0.71), while a half push
// of 0.5 stays and walks at half speed.
void SniperPlayer::Move(glm::vec3 direction) {
  float len = glm::length(direction);
  move_ = len > 1 ? direction / len : direction;
}

// The starting height serves as the floor for the whole life of the object; OnFrame tests no other
// ground.
void SniperPlayer::OnStart() { groundY_ = transform().position().y; }

void SniperPlayer::OnFrame() {
  transform().Rotate(glm::vec3(0, inputLook.x * lookSpeed, 0), eng::Space::World);
  if (eng::SceneObject* h = head.get()) {
    // The pitch is accumulated here and written over the head's x angle each frame, so an x angle
    // set elsewhere does not last.
    pitch_ = std::clamp(pitch_ - inputLook.y * lookSpeed, -kMaxPitch, kMaxPitch);
    glm::vec3 e = h->transform().localEulerAngles();
    h->transform().SetLocalEulerAngles({pitch_, e.y, e.z});
  }
  float dt = clock().delta;
  glm::vec3 flat = transform().TransformDirection(move_);
  flat.y = 0;
  glm::vec3 p = transform().position() + flat * moveSpeed * dt;
  // The small tolerance keeps rounding in the position from counting as being in the air.
  bool grounded = p.y <= groundY_ + 1e-4f;
  if (grounded && motor.inputJump) verticalSpeed_ = jumpSpeed;
  // The upward speed lets a jump leave the ground while `grounded` is still true. With the
  // defaults at 1/60 s, the first step lowers 4 to about 3.84 and lifts the player about 0.064.
  if (!grounded || verticalSpeed_ > 0) {
    verticalSpeed_ -= gravity * dt;
    p.y += verticalSpeed_ * dt;
    if (p.y <= groundY_) {
      p.y = groundY_;
      verticalSpeed_ = 0;
    }
  }
  transform().SetPosition(p);
}

void SniperPlayer::Reflect(eng::ClassBuilder<SniperPlayer>& c) {
  c.Field("head", &SniperPlayer::head);
  c.Field("lookSpeed", &SniperPlayer::lookSpeed);
  c.Field("moveSpeed", &SniperPlayer::moveSpeed);
  c.Field("jumpSpeed", &SniperPlayer::jumpSpeed);
  c.Field("gravity", &SniperPlayer::gravity);
}

// --- SniperGun ---

bool SniperGun::Fire(glm::vec3 origin, glm::vec3 direction) {
  const SniperEdits* e = edits;
  // Runs on every call, even one that the checks below then refuse.
  if (e && e->shotBegin) e->shotBegin(*this);
  if (clock().time - lastShot_ < fireRate) return false;
  // Comes before the rounds check, so a change this edit makes to bulletsLeft decides the same
  // shot. A refusal after it leaves lastShot_ alone and starts no new fire-rate wait.
  if (e && e->fireAllowed) e->fireAllowed(*this);
  if (reloading() || bulletsLeft < 1) return false;
  lastShot_ = clock().time;
  // A shot taken over still costs a round, counts in `shots` and can start the reload.
  bool taken = e && e->takeShot && e->takeShot(*this, origin, direction);
  if (!taken) {
    if (bullet) {
      eng::SceneObject* b = Spawn(*bullet, origin, eng::LookRotation(direction));
      if (auto* flying = b ? b->Get<Bullet>() : nullptr) flying->damage = damage;
    } else {
      kit::Shoot(world(), origin, direction, damage);
    }
  }
  bulletsLeft--;
  shots++;
  if (!semiAuto && e && e->boltShot) e->boltShot(*this);
  // Set once the last round is gone; from then on reloading() blocks Fire until OnFrame has run
  // the time down.
  if (bulletsLeft < 1 && bulletsReserve > 0) reloadLeft_ = reloadTime;
  return true;
}

void SniperGun::OnFrame() {
  if (!reloading()) return;
  reloadLeft_ -= clock().delta;
  // Passed only in the frame where the time runs out, so the rounds move once per reload.
  if (reloading()) return;
  // A short reserve fills the clip partly: clip 5, loaded 0 and reserve 3 give 3 loaded and 0 in
  // reserve.
  int take = std::min(clipSize - bulletsLeft, bulletsReserve);
  bulletsLeft += take;
  bulletsReserve -= take;
}

void SniperGun::Reflect(eng::ClassBuilder<SniperGun>& c) {
  c.Field("fireRate", &SniperGun::fireRate);
  c.Field("semiAuto", &SniperGun::semiAuto);
  c.Field("clipSize", &SniperGun::clipSize);
  c.Field("bulletsLeft", &SniperGun::bulletsLeft).Dumped();
  c.Field("bulletsReserve", &SniperGun::bulletsReserve).Dumped();
  c.Field("reloadTime", &SniperGun::reloadTime);
  c.Field("damage", &SniperGun::damage);
  c.Field("zoomFOVLists", &SniperGun::zoomFOVLists);
  c.Field("zoomIndex", &SniperGun::zoomIndex);
  c.Field("bullet", &SniperGun::bullet);
}

// --- GunHolder ---

void GunHolder::Shoot() {
  SniperGun* gun = currentGun.get();
  if (!gun) return;
  eng::Camera* view = camera.get();
  // Without a camera the shot leaves from the holder itself, along its forward direction.
  eng::Ray ray = view ? view->ViewportRay({0.5f, 0.5f})
                      : eng::Ray{transform().position(), transform().forward()};
  gun->Fire(ray.origin, ray.direction);
}

void GunHolder::ZoomToggle() {
  if (currentGun) zoomed = !zoomed;
}

void GunHolder::ZoomStep(int delta) {
  SniperGun* gun = currentGun.get();
  if (!gun || !gun->isActiveAndEnabled()) return;
  int last = static_cast<int>(gun->zoomFOVLists.size()) - 1;
  // One call moves one entry however large delta is, and stops at the ends of the list. An empty
  // list makes `last` -1, so the index cannot rise.
  if (delta >= 1) {
    if (gun->zoomIndex < last) gun->zoomIndex++;
  } else if (gun->zoomIndex > 0) {
    gun->zoomIndex--;
  }
}

// A zoom left on by the previous level would start this one behind the scope.
void GunHolder::OnStart() { zoomed = false; }

// Overlay and field of view are derived afresh each frame, so the zoom methods need only change
// the flag or index. A gun without zoom entries keeps the normal view even while zoomed.
void GunHolder::OnFrameEnd() {
  SniperGun* gun = currentGun.get();
  bool scoped = zoomed && gun && !gun->zoomFOVLists.empty();
  eng::SetActive(scopeOverlay, scoped);
  if (eng::Camera* view = camera.get()) {
    int index = gun ? std::clamp(gun->zoomIndex, 0, static_cast<int>(gun->zoomFOVLists.size()) - 1) : 0;
    view->fieldOfView = scoped ? gun->zoomFOVLists[index] : normalFOV;
  }
}

// The flag is static and would otherwise outlive this holder.
void GunHolder::OnDestroy() { zoomed = false; }

void GunHolder::Reflect(eng::ClassBuilder<GunHolder>& c) {
  c.Field("currentGun", &GunHolder::currentGun);
  c.Field("camera", &GunHolder::camera);
  c.Field("scopeOverlay", &GunHolder::scopeOverlay);
  c.Field("normalFOV", &GunHolder::normalFOV);
  c.Method("Shoot", &GunHolder::Shoot);
  c.Method("ZoomToggle", &GunHolder::ZoomToggle);
}

void RegisterSniperTypes() {
  eng::Types::Register<SniperPlayer>();
  eng::Types::Register<SniperGun>();
  eng::Types::Register<GunHolder>();
}

void ResetSniperState() { GunHolder::zoomed = false; }

}  // namespace kit
