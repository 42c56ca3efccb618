// Frame resting rules.
#include "engine/platform/frame_rest.h"

namespace eng {

bool FrameRest::ShouldDraw(double now, bool input, uint64_t overlaySignature, uint64_t sceneSignature,
                           bool backdrop) {
  // A scene change restarts the settling time only when the scene is not a backdrop.
  if (first_ || input || (!backdrop && sceneSignature != scene_)) lastActivity_ = now;
  first_ = false;
  bool settled = now - lastActivity_ >= times_.settleSeconds;
  bool animating = overlaySignature != overlay_;  // against the interface last drawn
  resting_ = settled && !animating;
  double sinceDraw = now - lastDraw_;
  bool draw = !settled || sinceDraw >= times_.refreshInterval || (animating && sinceDraw >= times_.animationInterval) ||
              (sceneSignature != scene_ && sinceDraw >= times_.sceneInterval);
  if (draw) {
    lastDraw_ = now;
    overlay_ = overlaySignature;
  }
  // Behind an interface, an undrawn scene change keeps the old signature, so it stays pending
  // until sceneInterval has passed since the last draw.
  if (draw || !backdrop) scene_ = sceneSignature;
  return draw;
}

}  // namespace eng
