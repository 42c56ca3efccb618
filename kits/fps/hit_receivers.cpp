// The kit's damage receivers and its default hit dispatch.
#include "kits/fps/hit_receivers.h"

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "kits/bulletcam/bullet.h"
#include "kits/fps/fps_edits.h"
#include "kits/fps/fps_player.h"

namespace kit {

namespace {

// Decides what a hit does and leaves its visible traces. DispatchHit climbs from the hit object to
// a receiver, and each receiver keeps a flag so that it dies, drops or explodes only once.
// Characters and explosives also register ApplyDamage under the bullet's method name, so they can
// be damaged without the dispatch.
constexpr float kEffectSeconds = 2;
constexpr float kMarkSeconds = 4;  // the mark template shrinks away within this

template <class T>
T* FindUpwards(eng::SceneObject* o) {
  for (; o; o = o->parent())
    if (T* t = o->Get<T>()) return t;
  return nullptr;
}

}  // namespace

// From 100 hit points, hits of 30 leave 70, 40, 10 and then -20, which kills. A character that
// starts at 0 or less ignores damage and does not die here.
void CharacterDamage::ApplyDamage(float damage) {
  if (dead_ || hitPoints <= 0) return;
  hitPoints -= damage;
  if (hitPoints <= 0) Die();
}

// The dead flag is set before the edits run, so damage they cause cannot start a second death.
void CharacterDamage::Die() {
  dead_ = true;
  const FpsEdits* edits = FpsPlayer::instance ? FpsPlayer::instance->edits : nullptr;
  bool asRagdoll = ragdoll;
  if (auto* before = EditOf(edits, &FpsEdits::beforeDeath)) (*before)(*this, asRagdoll);
  if (asRagdoll) {
    for (eng::Body* b : object().GetAllInChildren<eng::Body>(true)) {
      b->SetKinematic(false);
      b->SetUseGravity(true);
    }
  } else {
    transform().Rotate(eng::kRight, -90, eng::Space::Local);  // tips over backwards
  }
  if (auto* after = EditOf(edits, &FpsEdits::afterDeath)) (*after)(*this, asRagdoll);
}

void CharacterDamage::Reflect(eng::ClassBuilder<CharacterDamage>& c) {
  c.Field("hitPoints", &CharacterDamage::hitPoints);
  c.Field("ragdoll", &CharacterDamage::ragdoll);
  c.Method(Bullet::kApplyDamage, &CharacterDamage::ApplyDamage);
}

void HangingFruit::Hit(const eng::RayHit&) {
  if (dropped_) return;
  dropped_ = true;
  eng::Body* body = object().Get<eng::Body>();
  // Fruit without a body gets one now, so it needs none while it hangs.
  if (!body) body = object().Add<eng::Body>();
  body->SetKinematic(false);
  body->SetUseGravity(true);
  body->WakeUp();
}

void HangingFruit::Reflect(eng::ClassBuilder<HangingFruit>&) {}

// The amount of damage does not matter; any call sets it off.
void ExplosiveTarget::ApplyDamage(float) {
  if (exploded_) return;
  exploded_ = true;
  glm::vec3 centre = transform().position();
  for (eng::Body* b : world().FindAll<eng::Body>()) {
    // The target itself and kinematic bodies are left out, as an impulse does not move the latter.
    if (&b->object() == &object() || b->kinematic()) continue;
    glm::vec3 away = b->transform().position() - centre;
    float distance = glm::length(away);
    if (distance > radius) continue;
    // A body right at the centre has no direction away from it, so it is pushed up instead of
    // dividing by zero.
    glm::vec3 dir = distance > 1e-4f ? away / distance : eng::kUp;
    // With radius 5 and force 10, a body 2 metres away gets an impulse of 6.
    b->AddForce(dir * force * (1 - distance / radius), eng::ForceMode::Impulse);
  }
  if (explosionEffect && explosionEffect->Prototype()) {
    if (eng::SceneObject* fx = world().Spawn(*explosionEffect, centre, glm::quat(1, 0, 0, 0)))
      world().Remove(*fx, kEffectSeconds);
  }
  object().SetActive(false);
}

void ExplosiveTarget::Reflect(eng::ClassBuilder<ExplosiveTarget>& c) {
  c.Field("radius", &ExplosiveTarget::radius);
  c.Field("force", &ExplosiveTarget::force);
  c.Field("explosionEffect", &ExplosiveTarget::explosionEffect);
  c.Method(Bullet::kApplyDamage, &ExplosiveTarget::ApplyDamage);
}

// Kind goes before nearness: a character further up the parents takes the hit even if the hit
// object is fruit. Receivers already dead, dropped or exploded still return true.
bool DispatchHit(const eng::RayHit& hit, float damage) {
  if (!hit.object) return false;
  if (auto* c = FindUpwards<CharacterDamage>(hit.object)) {
    c->ApplyDamage(damage);
    return true;
  }
  if (auto* f = FindUpwards<HangingFruit>(hit.object)) {
    f->Hit(hit);
    return true;
  }
  if (auto* e = FindUpwards<ExplosiveTarget>(hit.object)) {
    e->ApplyDamage(damage);
    return true;
  }
  return false;
}

void SpawnImpact(eng::World& world, const eng::TemplateRef& effect, const eng::RayHit& hit) {
  if (!effect || !effect->Prototype()) return;
  // A length under 0.5 means there is no usable normal, so the effect keeps its unrotated pose.
  glm::quat facing = glm::length(hit.normal) > 0.5f ? eng::LookRotation(hit.normal) : glm::quat(1, 0, 0, 0);
  if (eng::SceneObject* fx = world.Spawn(*effect, hit.point, facing)) world.Remove(*fx, kEffectSeconds);
}

void SpawnMark(eng::World& world, const eng::TemplateRef& mark, const eng::RayHit& hit) {
  // Only on what stays put and solid: a broken target has switched its collider off, a body moves on.
  if (!mark || !mark->Prototype() || hit.body || !hit.collider || !hit.collider->enabled()) return;
  // Unlike an impact, a mark needs a surface to face out of, so without a normal none is left.
  if (glm::length(hit.normal) < 0.5f) return;
  if (eng::SceneObject* m = world.Spawn(*mark, hit.point, eng::LookRotation(hit.normal)))
    world.Remove(*m, kMarkSeconds);
}

}  // namespace kit
