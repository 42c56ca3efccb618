// Level indexes that carry the chosen level from a level grid into the gameplay scene for this run only.
#pragma once
#include <cstdint>

namespace game {

struct GlobalScripts {
  static inline int32_t CurrLevelIndex = 0;   // bow mode
  static inline int32_t CurrLevelIndexx = 0;  // gun mode
};

}  // namespace game
