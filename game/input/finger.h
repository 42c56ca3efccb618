// The touch of one finger while it is still down, for behaviours that follow the finger that grabbed them.
#pragma once
#include "engine/input/input.h"

namespace game {

inline const eng::Touch* HeldFinger(const eng::Input& input, int fingerId) {
  for (const eng::Touch& t : input.touches())
    if (t.fingerId == fingerId)
      return t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled ? nullptr : &t;
  return nullptr;
}

}  // namespace game
