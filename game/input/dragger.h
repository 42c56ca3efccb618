// Puts its object at the first touch's viewport position on the main camera.
#pragma once
#include "engine/core/reflection.h"

namespace game {

class Dragger : public eng::Behaviour {
  ENG_CLASS_NAMED(Dragger, "Drager")
 public:
  void OnFrame() override;
};

}  // namespace game
