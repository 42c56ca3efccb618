// Bullets that ray-cast their way forward and the hit receivers they report to.
#include "kits/bulletcam/bullet.h"

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "kits/bulletcam/bullet_edits.h"

namespace kit {

// --- Receivers ---

void HitReceiver::OnHit(const eng::RayHit& hit, Bullet&) { CommonStep(hit); }

void HitReceiver::CommonStep(const eng::RayHit& hit) {
  // With no edit set the effect spawns by default; an edit that returns false suppresses it for
  // this hit.
  bool decay = edits && edits->hitStep ? edits->hitStep(*this, hit) : true;
  if (decay && decayEffect) Spawn(*decayEffect, hit.point, eng::LookRotation(hit.normal));
}

void BodyHitReceiver::OnHit(const eng::RayHit& hit, Bullet& bullet) {
  // Lowered before the common step, so the game's edit already sees the new total. Nothing clamps
  // it, so it can go below zero.
  hitPoints -= bullet.damage * multiplier;
  CommonStep(hit);
}

void BodyHitReceiver::Reflect(eng::ClassBuilder<BodyHitReceiver>& c) {
  // Adds the decay effect field that the base class declares, so this class's table holds it too.
  ReflectReceiver(c);
  c.Field("multiplier", &BodyHitReceiver::multiplier);
  c.Field("hitPoints", &BodyHitReceiver::hitPoints);
}

void HeadHitReceiver::OnHit(const eng::RayHit& hit, Bullet& bullet) {
  // This count is separate from a body receiver's. With the defaults, a bullet of damage 1 takes
  // it from 100 to 98.
  hitPoints -= bullet.damage * multiplier;
  CommonStep(hit);
}

void HeadHitReceiver::Reflect(eng::ClassBuilder<HeadHitReceiver>& c) {
  ReflectReceiver(c);
  c.Field("multiplier", &HeadHitReceiver::multiplier);
  c.Field("hitPoints", &HeadHitReceiver::hitPoints);
}

// --- Bullet ---

std::optional<eng::RayHit> Bullet::Advance(float distance) {
  if (removed()) return std::nullopt;
  eng::Physics* physics = world().physics;
  glm::vec3 from = transform().position();
  glm::vec3 direction = transform().forward();
  // The last stretch is cut to what is left of the range: with 998 of 1000 metres flown, a 5 metre
  // step becomes 2, and the bullet is removed below if it meets nothing.
  distance = glm::min(distance, range - travelled_);
  std::optional<eng::RayHit> hit;
  if (physics && distance > 0) hit = physics->RayCast(from, direction, distance, kLayerMask);
  if (hit) {
    transform().SetPosition(hit->point);
    Deliver(*hit);
    return hit;
  }
  // If the range was lowered below the distance already flown, the stretch is negative; the bullet
  // then stays where it is instead of moving backwards, and is removed.
  transform().SetPosition(from + direction * glm::max(distance, 0.0f));
  travelled_ += glm::max(distance, 0.0f);
  if (travelled_ >= range) world().Remove(object());
  return std::nullopt;
}

void Bullet::Deliver(const eng::RayHit& hit) {
  // The receiver may remove the hit object; the message then has no one to reach.
  eng::Ref<eng::SceneObject> target(hit.object);
  if (target)
    if (auto* receiver = target->Get<HitReceiver>()) receiver->OnHit(hit, *this);
  // Sent even when the object has no receiver, and with the plain damage: a receiver's multiplier
  // affects only its own hit points.
  if (target) world().NotifyUpwards(*target, damageMessage, damage);
  world().Remove(object());
}

std::optional<eng::RayHit> Bullet::Arrive(glm::vec3 end) {
  glm::vec3 from = transform().position();
  glm::vec3 toEnd = end - from;
  float left = glm::length(toEnd);
  // With the end practically at the bullet there is no direction to derive, so it keeps its
  // present rotation.
  if (left > 1e-6f) transform().SetRotation(eng::LookRotation(toEnd / left));
  // A little past the point, so a bullet stopped right on the surface still meets it.
  constexpr float kPastEnd = 0.5f;
  // Distance flown earlier would shorten the cast through the range limit in Advance. From zero,
  // an end 10 metres away gets the full 10.5.
  travelled_ = 0;
  range = left + kPastEnd;
  auto hit = Advance(range);
  if (!hit) world().Remove(object());
  return hit;
}

// At speed 0 the whole remaining range is cast in one frame. A frame with zero delta moves a
// bullet of positive speed nowhere and casts no ray.
void Bullet::OnFrame() { Advance(speed > 0 ? speed * clock().delta : range - travelled_); }

void Bullet::Reflect(eng::ClassBuilder<Bullet>& c) {
  c.Field("speed", &Bullet::speed);
  c.Field("damage", &Bullet::damage);
  c.Field("range", &Bullet::range);
  c.Field("damageMessage", &Bullet::damageMessage);
  c.Field("pointLight", &Bullet::pointLight);
}

std::optional<eng::RayHit> Shoot(eng::World& world, glm::vec3 origin, glm::vec3 direction, float damage) {
  eng::SceneObject* o = world.Create("Bullet");
  o->transform().SetPosition(origin);
  o->transform().SetRotation(eng::LookRotation(direction));
  auto* bullet = o->Add<Bullet>();
  bullet->speed = 0;
  bullet->damage = damage;
  // Called directly rather than left to OnFrame, so the hit is delivered before this function
  // returns.
  auto hit = bullet->Advance(bullet->range);
  world.Remove(*o);  // a miss too: a hit-scan shot lasts no longer than its cast
  return hit;
}

void RegisterBulletCamTypes() {
  eng::Types::Register<HitReceiver>();
  eng::Types::Register<BodyHitReceiver>();
  eng::Types::Register<HeadHitReceiver>();
  eng::Types::Register<Bullet>();
}

}  // namespace kit
