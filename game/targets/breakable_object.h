// Breakable targets: BreakableObject takes a hit's damage and breaks the target once; BreakObjects makes the
// hit show (a short flash; a hit bird also shakes), then throws the intact model's chunks (or drops a bird's
// falling body).
// DestroyByTime and DestroyObject remove effect and body objects after a while.
#pragma once
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/animation/animation.h"
#include "engine/particles/particles.h"
#include "game/session/session.h"

namespace game {

class BreakableObject : public eng::Behaviour {
  ENG_CLASS(BreakableObject)
 public:
  float hitPoints = 0.5f;                    // breaks at 0 or less
  eng::Ref<eng::ParticleSystem> breakParticles;

  void ApplyDamage(float damage);
  bool isBroken() const { return broken_; }

  static void Reflect(eng::ClassBuilder<BreakableObject>& c);

 private:
  bool broken_ = false;  // a broken target reports and cheers once
};

class BreakObjects : public eng::Behaviour {
  ENG_CLASS(BreakObjects)
 public:
  std::vector<eng::Ref<eng::SceneObject>> Chunks;  // children with bodies; a bird's entry 0 is its falling body
  eng::Ref<eng::SceneObject> ObjParent;            // loose chunks go under it
  std::vector<eng::Ref<eng::SceneObject>> waterMelon;
  int32_t melonCount = 0;
  float ExplosionForce = 200;
  float ChunksRotation = 20;
  float time = 15;  // seconds from breaking to removal
  bool DestroyAftertime = true;

  // The break: the target stops taking hits at once, reacts for kHitReactionSeconds, then flies apart.
  void Crushing();
  void DestructObject();
  void Destroy();
  void LevelSelection() {}

  void OnStart() override;
  void OnDestroy() override;
  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kDestructObject = "DestructObject";
  static constexpr const char* kDestroy = "Destroy";
  static constexpr const char* kLevelSelection = "LevelSelection";
  static constexpr float kHitReactionSeconds = 0.1f;  // real time, so slow motion does not stretch it
  static void Reflect(eng::ClassBuilder<BreakObjects>& c);

 private:
  eng::Routine HitReaction(eng::SceneObject* birdModel);
  void Scatter(eng::SceneObject* birdModel);  // the chunks fly, or the bird's body falls
};

class DestroyByTime : public eng::Behaviour {
  ENG_CLASS(DestroyByTime)
 public:
  float lifetime = 3;

  void playaudio();
  void OnStart() override;
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<DestroyByTime>& c);
};

class DestroyObject : public eng::Behaviour {
  ENG_CLASS(DestroyObject)
 public:
  eng::Ref<eng::Animator> anim;

  void OnStart() override;
  static void Reflect(eng::ClassBuilder<DestroyObject>& c);
};

}  // namespace game
