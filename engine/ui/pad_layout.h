// On-screen pads for fingers: a rectangle in a canvas's reference pixels, placed from one of nine anchors
// of the screen, scaled as the canvas scales and never smaller than a fingertip.
#pragma once
#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/reflection.h"

namespace eng {

class Canvas;

// The numbers are what scene files may store.
enum class PadAnchor {
  Top = 0,
  Middle = 1,
  Bottom = 2,
  TopLeft = 3,
  TopRight = 4,
  MiddleLeft = 5,
  MiddleRight = 6,
  BottomLeft = 7,
  BottomRight = 8,
};

inline constexpr float kMinimumPadPoints = 64;  // window points: about a fingertip on a phone

struct PadScale {
  float scale = 1;        // screen pixels per reference pixel
  float minimumSide = 0;  // screen pixels
};

// The canvas's scale on this screen (1 without a canvas) and the fingertip in pixels of a window with
// `pixelRatio` pixels a point.
PadScale PadScaleFor(const Canvas* canvas, glm::ivec2 screen, float pixelRatio);

// Where a pad lies on the screen: `area`'s position is its offset from the anchor, in reference pixels.
// A pad below the least side grows on both sides alike, away from its anchored edges. Nothing for an
// anchor that is none of the nine.
std::optional<Rect> LayOutPad(Rect area, PadAnchor anchor, glm::ivec2 screen, PadScale scale);

}  // namespace eng

// Anchors load by name or by their number; a number outside the nine loads as it is, for the owner to refuse.
template <>
struct eng::Codec<eng::PadAnchor> {
  static Result<void> Load(const Json& j, PadAnchor& out, LoadContext& ctx);
  static Json Dump(const PadAnchor& v);
  static void Copy(PadAnchor& dst, const PadAnchor& src, CloneContext&) { dst = src; }
};
