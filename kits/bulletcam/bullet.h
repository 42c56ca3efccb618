// Ray-cast bullets and the receivers they hit: a bullet flies along its forward axis, casting a ray over
// each frame's stretch, and on a hit lets the hit object's receiver react, then sends it the damage message.
#pragma once
#include <optional>
#include <string>

#include "engine/core/reflection.h"
#include "engine/physics/physics.h"

namespace kit {

class Bullet;
struct BulletEdits;

// Something a bullet can hit: runs the kit's common step (the game's edit, or just the decay effect).
class HitReceiver : public eng::Behaviour {
  ENG_CLASS(HitReceiver)
 public:
  eng::TemplateRef decayEffect;  // designer: spawned at the hit point; optional
  const BulletEdits* edits = nullptr;  // the game's; null: none

  virtual void OnHit(const eng::RayHit& hit, Bullet& bullet);
  template <class T>
  static void ReflectReceiver(eng::ClassBuilder<T>& c) {
    c.Field("decayEffect", &HitReceiver::decayEffect);
  }
  static void Reflect(eng::ClassBuilder<HitReceiver>& c) { ReflectReceiver(c); }

 protected:
  void CommonStep(const eng::RayHit& hit);
};

// A body or head part of a character: takes the bullet's damage times its multiplier first.
class BodyHitReceiver : public HitReceiver {
  ENG_CLASS(BodyHitReceiver)
 public:
  float multiplier = 1;
  float hitPoints = 100;  // lowered by each hit

  void OnHit(const eng::RayHit& hit, Bullet& bullet) override;
  static void Reflect(eng::ClassBuilder<BodyHitReceiver>& c);
};

class HeadHitReceiver : public HitReceiver {
  ENG_CLASS(HeadHitReceiver)
 public:
  float multiplier = 2;
  float hitPoints = 100;

  void OnHit(const eng::RayHit& hit, Bullet& bullet) override;
  static void Reflect(eng::ClassBuilder<HeadHitReceiver>& c);
};

class Bullet : public eng::Behaviour {
  ENG_CLASS(Bullet)
 public:
  // Every layer but 3, where invisible walls that only bodies meet sit.
  static constexpr uint32_t kLayerMask = ~(1u << 3);

  float speed = 300;   // metres per second of scaled time; 0 hits at once (hit-scan)
  float damage = 1;
  float range = 1000;  // metres; the bullet is removed once it has flown that far
  std::string damageMessage = kApplyDamage;
  eng::Ref<eng::SceneObject> pointLight;  // designer: the glow that travels with it; optional

  // Flies `distance` metres along its forward axis; on a hit delivers it and removes itself.
  std::optional<eng::RayHit> Advance(float distance);
  // For a flight steered from outside: casts the last stretch to `end` and delivers what it meets, then
  // removes itself either way.
  std::optional<eng::RayHit> Arrive(glm::vec3 end);

  void OnFrame() override;
  // The damage message sent by name to a hit object and its parents; every damage receiver binds it.
  static constexpr const char* kApplyDamage = "ApplyDamage";
  static void Reflect(eng::ClassBuilder<Bullet>& c);

 private:
  // The hit receiver's reaction, then the damage message to the hit object and its parents.
  void Deliver(const eng::RayHit& hit);
  float travelled_ = 0;
};

// A hit-scan shot: a bullet that hits at once, from `origin` along `direction`. The hit, if any.
std::optional<eng::RayHit> Shoot(eng::World& world, glm::vec3 origin, glm::vec3 direction, float damage);

void RegisterBulletCamTypes();

}  // namespace kit
