// The pads' anchors keep whole-pixel halves of the screen, so a centred pad sits where it always did.
#include "engine/ui/pad_layout.h"

#include <algorithm>
#include <array>

#include "engine/ui/widgets.h"

namespace eng {

namespace {

// Sizes and places a pad's rectangle on the screen, and converts its anchor to and from JSON. The
// caller passes the result of PadScaleFor to LayOutPad, which scales the reference-pixel area,
// enlarges it when its shorter side is too small, and only then offsets it from the anchor. The
// codec indexes this table by the enum's value, so the names must stay in the order of PadAnchor's
// numbers.
constexpr std::array<const char*, 9> kAnchorNames = {"Top",      "Middle",     "Bottom",      "TopLeft",    "TopRight",
                                                     "MiddleLeft", "MiddleRight", "BottomLeft", "BottomRight"};

}  // namespace

PadScale PadScaleFor(const Canvas* canvas, glm::ivec2 screen, float pixelRatio) {
  return {canvas ? canvas->ScaleAt(screen) : 1.0f, kMinimumPadPoints * pixelRatio};
}

std::optional<Rect> LayOutPad(Rect area, PadAnchor anchor, glm::ivec2 screen, PadScale scale) {
  const float x = area.x * scale.scale, y = area.y * scale.scale;
  float w = area.width * scale.scale, h = area.height * scale.scale;
  // Both sides grow by one factor, which keeps the pad's shape: with a least side of 64, a scaled
  // 32 by 48 area becomes 64 by 96. A pad with a zero side is left as it is, which also avoids a
  // division by zero.
  if (float least = std::min(w, h); least > 0 && least < scale.minimumSide) {
    w *= scale.minimumSide / least;
    h *= scale.minimumSide / least;
  }
  // Integer halves of the screen, exact halves of the pad.
  const float W = static_cast<float>(screen.x), H = static_cast<float>(screen.y);
  const float halfW = static_cast<float>(screen.x / 2), halfH = static_cast<float>(screen.y / 2);
  float left = 0, top = 0;
  switch (anchor) {
    case PadAnchor::Top: left = x + halfW - w / 2, top = y; break;
    case PadAnchor::Middle: left = x + (halfW - w / 2), top = y + (halfH - h / 2); break;
    case PadAnchor::Bottom: left = x + halfW - w / 2, top = (H - h) + y; break;
    case PadAnchor::TopLeft: left = x, top = y; break;
    case PadAnchor::TopRight: left = (W - w) + x, top = y; break;
    case PadAnchor::MiddleLeft: left = x, top = y + halfH - h / 2; break;
    case PadAnchor::MiddleRight: left = (W - w) + x, top = y + (halfH - h / 2); break;
    case PadAnchor::BottomLeft: left = x, top = (H - h) + y; break;
    case PadAnchor::BottomRight: left = (W - w) + x, top = (H - h) + y; break;
    default: return std::nullopt;
  }
  return Rect{left, top, w, h};
}

}  // namespace eng

eng::Result<void> eng::Codec<eng::PadAnchor>::Load(const Json& j, PadAnchor& out, LoadContext&) {
  if (j.is_number_integer()) {
    out = static_cast<PadAnchor>(j.get<int>());
    return {};
  }
  if (j.is_string())
    for (size_t i = 0; i < kAnchorNames.size(); ++i)
      if (j.get<std::string>() == kAnchorNames[i]) {
        out = static_cast<PadAnchor>(i);
        return {};
      }
  return Error{"expected an anchor: Top, Middle, Bottom, TopLeft, TopRight, MiddleLeft, MiddleRight, BottomLeft, "
               "BottomRight or its number"};
}

eng::Json eng::Codec<eng::PadAnchor>::Dump(const PadAnchor& v) {
  int i = static_cast<int>(v);
  // A value outside the table is written as its number, which Load accepts, so it survives a save
  // and a load.
  if (i >= 0 && i < static_cast<int>(kAnchorNames.size())) return kAnchorNames[i];
  return i;
}
