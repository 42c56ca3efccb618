// A fresh process's state, for tests that run one case after another in one process.
#include "game/session/session.h"

#include "kits/fps/fps_types.h"
#include "kits/slowmo/slow_motion.h"
#include "kits/sniper/sniper.h"

namespace game {

void ResetSession() {
  session = {};
  kit::ResetFpsState();
  kit::ResetSniperState();
  kit::ResetSlowMotionState();
}

}  // namespace game
