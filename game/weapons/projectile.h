// The cannonball launcher: each "Fire1" press sends a ball out along the main camera's aim.
#pragma once
#include "engine/core/reflection.h"

namespace game {

class Projectile : public eng::Behaviour {
  ENG_CLASS(Projectile)
 public:
  static constexpr float kSpeed = 8;  // metres per second

  eng::TemplateRef Cannonball;  // should carry a rigid body

  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<Projectile>& c);
};

}  // namespace game
