// Rounded rectangles as nine quads sampling one disc texture, CPU clipping for fills, and pies.
#include "engine/ui/shapes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace eng {

// Interface shapes are built as textured quads in a DrawList2D. AddRoundedRect slices its rect
// into nine pieces and sends each through AddClippedQuad, which can cut a piece on the CPU with
// Intersect and trim its texture coordinates to match; the separate clip rect just travels with
// the quad. AddRadialFill builds its wedges directly, and AppendDrawList joins finished lists.
// Shapes without area add nothing.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rects that merely touch count as empty. Both sizes become 0 together, so a caller needs to
  // test only one.
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

const Texture& RoundTexture() {
  // Built on first use and held until the program ends, so draw lists may keep its address.
  static const std::shared_ptr<Texture> disc = [] {
    constexpr int kSize = 128;
    auto t = std::make_shared<Texture>();
    t->name = "ui-round";
    t->width = t->height = kSize;
    t->rgba.resize(kSize * kSize * 4);
    const float c = kSize / 2.0f;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // The half pixel measures from the pixel's centre, which makes the disc symmetrical.
        float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
        // With c at 64, a distance of 63 is fully opaque, 64 gives 0.5 and 64.5 or more gives 0.
        float a = std::clamp(c - d + 0.5f, 0.0f, 1.0f);  // one pixel of soft edge
        uint8_t* p = &t->rgba[(y * kSize + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(std::lround(a * 255));
      }
    return t;
  }();
  return *disc;
}

void AddClippedQuad(DrawList2D& out, const Rect& r, const Rect& uv, const Color& c, const Texture* texture,
                    const Rect& clip, const Rect* keep) {
  if (r.width <= 0 || r.height <= 0) return;
  if (!keep) {
    out.AddQuad(r, uv, c, texture, clip);
    return;
  }
  Rect k = Intersect(r, *keep);
  if (k.width <= 0) return;
  // The texture is cut with the quad, not squeezed into it: keeping the left 25 of 100 pixels
  // keeps the left quarter of the uv width.
  Rect kuv{uv.x + (k.x - r.x) / r.width * uv.width, uv.y + (k.y - r.y) / r.height * uv.height,
           k.width / r.width * uv.width, k.height / r.height * uv.height};
  out.AddQuad(k, kuv, c, texture, clip);
}

void AddRoundedRect(DrawList2D& out, const Rect& r, float radius, const Color& c, const Rect& clip, const Rect* keep) {
  // Half of each side is the most a corner can take before two overlap: a 40 by 10 rect asked for
  // radius 8 gets 5.
  float rad = std::min({radius, r.width / 2, r.height / 2});
  // A corner this small would not show, so one untextured quad replaces the nine.
  if (rad < 0.5f) {
    AddClippedQuad(out, r, {0, 0, 1, 1}, c, nullptr, clip, keep);
    return;
  }
  const Texture* t = &RoundTexture();
  // Columns and rows: the two corner bands and the middle; the middle samples the disc's opaque centre.
  const float xs[4] = {r.x, r.x + rad, r.x + r.width - rad, r.x + r.width};
  const float ys[4] = {r.y, r.y + rad, r.y + r.height - rad, r.y + r.height};
  // The middle band starts and ends at 0.5, so it stretches the disc's centre line and the soft
  // edge keeps its width along straight sides.
  const float us[4] = {0, 0.5f, 0.5f, 1};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // When the radius is half the height, the middle row has no height and AddClippedQuad drops
      // it.
      Rect q{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      Rect uv{us[col], us[row], us[col + 1] - us[col], us[row + 1] - us[row]};
      AddClippedQuad(out, q, uv, c, t, clip, keep);
    }
}

void AddRadialFill(DrawList2D& out, const Rect& r, const Rect& uv, float fraction, const Color& c,
                   const Texture* texture, const Rect& clip) {
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  if (fraction <= 0 || r.width <= 0 || r.height <= 0) return;
  const float kTurn = 6.28318531f;
  const float hw = r.width / 2, hh = r.height / 2;
  const glm::vec2 centre{r.x + hw, r.y + hh};
  auto edgePoint = [&](float a) {  // where the ray at angle a (from up, clockwise) leaves the rect
    glm::vec2 d{std::sin(a), -std::cos(a)};
    // The nearer side is where the ray leaves. A direction almost parallel to a side never meets
    // it, hence the infinity; sine and cosine are never both near zero, so the result is finite.
    // In a 40 by 20 rect, a quarter turn points right and gives 20.
    float t = std::min(std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : INFINITY,
                       std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : INFINITY);
    return centre + d * t;
  };
  auto uvOf = [&](glm::vec2 p) {
    return glm::vec2{uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (p.y - r.y) / r.height * uv.height};
  };
  // Break the sweep at the rect's corners so each triangle's outer edge lies on one side.
  const float corner = std::atan2(hw, hh);
  // In rising order, as the loop below needs; for a square they are 45, 135, 225 and 315 degrees.
  const float breaks[] = {corner, kTurn / 2 - corner, kTurn / 2 + corner, kTurn - corner};
  const float end = fraction * kTurn;
  float from = 0;
  auto wedge = [&](float a0, float a1) {
    glm::vec2 p0 = edgePoint(a0), p1 = edgePoint(a1);
    // AddQuad wants four corners, so the triangle repeats the centre.
    const glm::vec2 corners[4] = {centre, p0, p1, centre};
    const glm::vec2 uvs[4] = {uvOf(centre), uvOf(p0), uvOf(p1), uvOf(centre)};
    out.AddQuad(corners, uvs, c, texture, clip);
  };
  for (float b : breaks) {
    // On a square, a fraction of 0.3 ends at 108 degrees: the loop adds 0 to 45 and stops at 135,
    // leaving 45 to 108 for the last wedge.
    if (b >= end) break;
    wedge(from, b);
    from = b;
  }
  wedge(from, end);
}

void AppendDrawList(DrawList2D& dst, const DrawList2D& src) {
  // Both bases must be read before anything is appended, or they would count the new entries too.
  auto vbase = static_cast<uint32_t>(dst.vertices.size());
  auto ibase = static_cast<uint32_t>(dst.indices.size());
  dst.vertices.insert(dst.vertices.end(), src.vertices.begin(), src.vertices.end());
  // Source indices count from their own first vertex: with 8 vertices already in dst, index 2
  // becomes 10.
  for (uint32_t i : src.indices) dst.indices.push_back(i + vbase);
  // Taken by value, so the shift below leaves src unchanged and it can be appended again.
  for (DrawCommand cmd : src.commands) {
    cmd.firstIndex += ibase;
    dst.commands.push_back(cmd);
  }
}

}  // namespace eng
