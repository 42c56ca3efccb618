// A wind zone: a trigger volume that pushes every rigid body inside it along the volume's forward axis.
#pragma once
#include <glm/vec3.hpp>

#include "engine/core/reflection.h"

namespace game {

class Sandstorm : public eng::Behaviour {
  ENG_CLASS(Sandstorm)
 public:
  float WindForce = 5;                // metres per second squared, whatever the body's mass
  glm::vec3 WindDirection{0, 0, 1};  // the object's forward, taken at creation

  void OnCreate() override;
  void OnTriggerInside(eng::SceneObject& other) override;
  static void Reflect(eng::ClassBuilder<Sandstorm>& c);
};

}  // namespace game
