// The arrow's flight, its first hit, and the launch slow motion it hands over if cut short.
#include "kits/fps/fps_arrow.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "kits/fps/fps_edits.h"
#include "kits/fps/fps_player.h"
#include "kits/fps/fps_weapon.h"
#include "kits/fps/hit_receivers.h"

namespace kit {

namespace {

constexpr uint32_t kArrowMask = ~(1u << 3);  // layer 3: invisible walls that only bodies meet
constexpr float kEmbed = 0.05f;              // metres the tip goes in
constexpr float kSlowScale = 0.001f;
constexpr float kSlowSeconds = 5;

}  // namespace

void FpsArrow::Launch(glm::vec3 origin, glm::vec3 startVelocity, float arrowDamage, FpsWeapon* from) {
  object().SetParent(nullptr);
  object().SetActive(true);
  if (const FpsEdits* bows = from ? from->edits() : nullptr) edits = bows;
  if (auto* begin = EditOf(edits, &FpsEdits::arrowLaunchBegin)) (*begin)(*this);
  // A removal call left over from this arrow's last flight would cut the new one short.
  CancelCalls(kRetire);
  transform().SetPosition(origin);
  velocity = startVelocity;
  if (glm::length(velocity) > 0) transform().SetRotation(eng::LookRotation(velocity));
  damage = arrowDamage;
  owner = from;
  ownerRef_ = from;
  flying = true;
  hasHit = false;
  age_ = 0;
  SetCollidersEnabled(true);
  if (auto* end = EditOf(edits, &FpsEdits::arrowLaunchEnd)) (*end)(*this);
}

void FpsArrow::Retire() { object().SetActive(false); }

void FpsArrow::StartCamEffect() {
  if (StartRoutine(cameffect()) == 0) camEffectRunning_ = false;
}

eng::Routine FpsArrow::cameffect() {
  eng::Clock& c = world().clock;
  camEffectRunning_ = true;
  c.SetScale(kSlowScale);
  camEffectScale_ = c.scale;
  co_await eng::WaitSeconds(kSlowSeconds);
  c.SetScale(1);
  camEffectRunning_ = false;
}

bool FpsArrow::Ignores(const eng::SceneObject& o) const {
  if (&o == &object() || o.name() == kPoolName || o.Get<FpsArrow>()) return true;
  FpsWeapon* from = Owner();
  FpsPlayer* p = from ? from->player() : FpsPlayer::instance;
  return p && (&o == &p->object() || o.IsChildOf(p->object()));
}

void FpsArrow::OnFrame() {
  owner = Owner();  // reads null once the weapon is gone
  float dt = clock().delta;
  if (flying && dt > 0) {
    glm::vec3 g = world().physics ? world().physics->gravity() : glm::vec3(0);
    glm::vec3 from = transform().position();
    glm::vec3 to = from + velocity * dt + 0.5f * g * dt * dt;
    velocity += g * dt;
    glm::vec3 step = to - from;
    float length = glm::length(step);
    bool stuck = false;
    if (length > 0 && world().physics) {
      glm::vec3 dir = step / length;
      for (const eng::RayHit& hit : world().physics->RayCastAll(from, dir, length, kArrowMask)) {
        if (!hit.object || Ignores(*hit.object)) continue;
        Stick(hit, dir);
        stuck = true;
        break;
      }
    }
    if (!stuck) {
      transform().SetPosition(to);
      if (glm::length(velocity) > 0) transform().SetRotation(eng::LookRotation(velocity));
    }
  }
  age_ += dt;
  if (age_ >= lifetime) object().SetActive(false);
}

// A collider the scene gives the arrow is for volumes that note it in flight; once stuck it stays out of
// the physics of what it hit.
void FpsArrow::SetCollidersEnabled(bool enabled) {
  for (auto& c : object().components())
    if (auto* collider = dynamic_cast<eng::Collider*>(c.get())) collider->SetEnabled(enabled);
}

void FpsArrow::Stick(const eng::RayHit& hit, glm::vec3 direction) {
  flying = false;
  hasHit = true;
  SetCollidersEnabled(false);
  velocity = glm::vec3(0);
  transform().SetRotation(eng::LookRotation(direction));
  transform().SetPosition(hit.point + direction * kEmbed);
  // It goes along with what it hit, unless that is stretched unevenly: a child there would be skewed.
  glm::vec3 scale = glm::abs(hit.object->transform().lossyScale());
  float most = glm::max(scale.x, glm::max(scale.y, scale.z)), least = glm::min(scale.x, glm::min(scale.y, scale.z));
  if (least > 0.99f * most) object().SetParent(hit.object, true);
  FpsWeapon* from = Owner();
  if (auto* arrowHit = EditOf(edits, &FpsEdits::arrowHit))
    (*arrowHit)(*this, hit, damage);
  else if (DispatchHit(hit, damage) && from)
    from->ShowHitMarker();
  if (from) SpawnImpact(world(), from->impactEffect, hit);
}

void FpsArrow::OnDisable() {
  flying = false;
  if (!camEffectRunning_) return;
  camEffectRunning_ = false;
  // The routine ends with this object, before its last step could set the scale back: hand the scale
  // to the player's recovery, but only while it is still the one this slow motion (or that recovery)
  // left; a scale someone else set since is theirs.
  float scale = clock().scale;
  FpsPlayer* p = FpsPlayer::instance;
  if (p && scale > 0 && scale < 1 && (scale == camEffectScale_ || scale == p->lastRecoveryScale()))
    p->TakeOverRecovery();
}

void FpsArrow::Reflect(eng::ClassBuilder<FpsArrow>& c) {
  c.Field("lifetime", &FpsArrow::lifetime);
  c.Method(kRetire, &FpsArrow::Retire);
  c.Method(kStartCamEffect, &FpsArrow::StartCamEffect);
}

}  // namespace kit
