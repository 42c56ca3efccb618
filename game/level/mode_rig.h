// Shows its object only in one weapon mode: the gun's or the bow's first-person models and rig.
#pragma once
#include "engine/core/reflection.h"

namespace game {

class ModeRig : public eng::Behaviour {
  ENG_CLASS(ModeRig)
 public:
  bool bow = false;  // the bow mode (any "Mode" but 0), else the gun mode

  void OnStart() override;
  static void Reflect(eng::ClassBuilder<ModeRig>& c);
};

}  // namespace game
