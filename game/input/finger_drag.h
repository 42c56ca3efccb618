// Drags its object under the finger that pressed on its collider, at 50 metres in front of the camera.
#pragma once
#include "engine/core/reflection.h"

namespace game {

class FingerDrag : public eng::Behaviour {
  ENG_CLASS_NAMED(FingerDrag, "newCotton")
 public:
  void OnFrame() override;

 private:
  int fingerId_ = -1;  // the finger whose press began on the collider; -1 when none
};

}  // namespace game
