// What the kit's shots can hurt: its characters, hanging fruit and explosive targets, and the kit's own
// dispatch of a hit to them when the game has not replaced it.
#pragma once
#include "engine/core/reflection.h"
#include "engine/physics/physics.h"

namespace kit {

// A character on layer 13: loses hit points and dies once, simply (tips over) or as a rag doll.
class CharacterDamage : public eng::Behaviour {
  ENG_CLASS(CharacterDamage)
 public:
  float hitPoints = 100;  // designer
  bool ragdoll = false;   // designer: the death lets the child bodies fall freely

  void ApplyDamage(float damage);  // ignored once dead
  bool dead() const { return dead_; }

  static void Reflect(eng::ClassBuilder<CharacterDamage>& c);

 private:
  void Die();
  bool dead_ = false;
};

// Fruit hanging in place: a hit lets it drop under gravity.
class HangingFruit : public eng::Behaviour {
  ENG_CLASS(HangingFruit)
 public:
  void Hit(const eng::RayHit& hit);

  static void Reflect(eng::ClassBuilder<HangingFruit>& c);

 private:
  bool dropped_ = false;
};

// A target that explodes once when damaged, pushing the bodies around it away.
class ExplosiveTarget : public eng::Behaviour {
  ENG_CLASS(ExplosiveTarget)
 public:
  float radius = 5;               // designer, metres
  float force = 10;               // designer, impulse at the centre (newton seconds), fading to 0 at the radius
  eng::TemplateRef explosionEffect;  // designer, optional; removed after 2 s

  void ApplyDamage(float damage);  // ignored once exploded
  bool exploded() const { return exploded_; }

  static void Reflect(eng::ClassBuilder<ExplosiveTarget>& c);

 private:
  bool exploded_ = false;
};

// The kit's own dispatch: characters take the damage, fruit drops, explosives explode. True when one of
// them took the hit. Receivers are looked for on the hit object first, then on its parents.
bool DispatchHit(const eng::RayHit& hit, float damage);

// Spawns `effect` at a hit point, facing out of the surface, and removes it after 2 s.
void SpawnImpact(eng::World& world, const eng::TemplateRef& effect, const eng::RayHit& hit);
// Leaves `mark` on a solid, static surface that was hit (not on a body or a switched-off collider), facing
// out of it, and removes it after 4 s.
void SpawnMark(eng::World& world, const eng::TemplateRef& mark, const eng::RayHit& hit);

}  // namespace kit
