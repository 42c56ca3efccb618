// A flame light: hops to random points near where it started and flickers its intensity.
#pragma once
#include "engine/core/ref.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"

namespace eng {
class Light;
class Transform;
}  // namespace eng

namespace game {

class LightAnimation : public eng::Behaviour {
  ENG_CLASS(LightAnimation)
 public:
  float _radius = 0.1f;          // metres from the start it may wander
  float _speed = 5;              // hops per second
  float _randomIntensity = 0.2f;  // the intensity lies in [1 - r, 1 + r] x the start intensity

  void OnCreate() override;
  void OnStart() override;
  static void Reflect(eng::ClassBuilder<LightAnimation>& c);

 private:
  eng::Routine Flicker();
  eng::Transform* transform_ = nullptr;
  eng::Ref<eng::Light> light_;  // this object's, found at creation
  float startIntensity_ = 0;
};

}  // namespace game
