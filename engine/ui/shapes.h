// The interface's drawing primitives on top of DrawList2D: rounded rectangles, partial fills and
// rectangle helpers. Everything is in top-left interface pixels.
#pragma once
#include "engine/render/draw_list.h"

namespace eng {

Rect Intersect(const Rect& a, const Rect& b);  // an empty rect (width 0) when they do not meet
Color Multiply(const Color& a, const Color& b);
inline Color WithAlpha(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

// A white disc with a soft edge; rounded corners and round shapes sample it.
const Texture& RoundTexture();

// A quad whose texture region is `uv`; with `keep`, only the part inside `keep` is emitted (uvs follow).
void AddClippedQuad(DrawList2D& out, const Rect& r, const Rect& uv, const Color& c, const Texture* texture,
                    const Rect& clip, const Rect* keep = nullptr);
// A rounded rectangle of one colour; the radius (pixels) shrinks to fit. `keep` as above.
void AddRoundedRect(DrawList2D& out, const Rect& r, float radius, const Color& c, const Rect& clip = {},
                    const Rect* keep = nullptr);
// A pie over `r` from twelve o'clock, clockwise, over `fraction` (0..1) of a turn; the texture region
// `uv` is spread over the whole of `r`.
void AddRadialFill(DrawList2D& out, const Rect& r, const Rect& uv, float fraction, const Color& c,
                   const Texture* texture, const Rect& clip = {});

// Appends `src` after what `dst` holds (indices and runs re-based).
void AppendDrawList(DrawList2D& dst, const DrawList2D& src);

}  // namespace eng
