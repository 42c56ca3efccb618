// Rolls its object with the scroll wheel, within ±45 degrees.
#pragma once
#include "engine/core/reflection.h"

namespace game {

class CamLook : public eng::Behaviour {
  ENG_CLASS(CamLook)
 public:
  float rotationZ = 0;     // current roll, degrees
  float sensitivityZ = 5;  // roll per wheel step

  void OnCreate() override;
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<CamLook>& c);
};

}  // namespace game
