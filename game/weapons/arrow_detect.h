// A notice shown for two seconds when an arrow in flight passes through this object's trigger.
#pragma once
#include "engine/core/reflection.h"
#include "engine/core/routine.h"

namespace game {

class ArrowDetect : public eng::Behaviour {
  ENG_CLASS(ArrowDetect)
 public:
  static constexpr float kShowSeconds = 2;

  eng::Ref<eng::SceneObject> Text;  // the notice

  void OnTriggerEntered(eng::SceneObject& other) override;
  void OnDisable() override;
  static void Reflect(eng::ClassBuilder<ArrowDetect>& c);

 private:
  eng::Routine ShowText();
  int showing_ = 0;  // notices still running
};

}  // namespace game
