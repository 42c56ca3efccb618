// The HUD's count of shots left for the player's gun or bow: rounds loaded / in reserve, or arrows left.
#pragma once
#include "engine/core/reflection.h"
#include "engine/ui/widgets.h"

namespace game {

class AmmoCounter : public eng::Behaviour {
  ENG_CLASS(AmmoCounter)
 public:
  eng::Ref<eng::Label> Caption;  // designer: "ROUNDS" or "ARROWS" goes here
  eng::Ref<eng::Label> Count;    // designer

  void OnStart() override;
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<AmmoCounter>& c);
};

}  // namespace game
