// Frame resting rules.
#include "engine/platform/frame_rest.h"

namespace eng {

bool FrameRest::ShouldDraw(double now, bool input, uint64_t overlaySignature, uint64_t sceneSignature,
                           bool backdrop) {
  if (first_ || input || overlaySignature != overlay_ || (!backdrop && sceneSignature != scene_)) lastActivity_ = now;
  first_ = false;
  overlay_ = overlaySignature;
  resting_ = now - lastActivity_ >= times_.settleSeconds;
  bool draw = !resting_ || now - lastDraw_ >= times_.refreshInterval ||
              (sceneSignature != scene_ && now - lastDraw_ >= times_.sceneInterval);
  if (draw) lastDraw_ = now;
  if (draw || !backdrop) scene_ = sceneSignature;
  return draw;
}

}  // namespace eng
