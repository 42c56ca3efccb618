// The watermelon aim hint: shows the hint button while the camera's aim rests on a watermelon.
#pragma once
#include "engine/core/reflection.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace game {

class MelonAimHint : public eng::Behaviour {
  ENG_CLASS_NAMED(MelonAimHint, "Rayhitcheck")
 public:
  static constexpr float kReach = 50;  // metres
  static constexpr int kHintButton = 6;  // in LevelManager::gameplayBtns

  eng::Ref<eng::Camera> fpscam;

  const eng::RayHit& hit() const { return hit_; }  // the latest test; empty on a miss

  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<MelonAimHint>& c);

 private:
  eng::RayHit hit_;
  bool missingLogged_ = false;
};

}  // namespace game
