// The rifle's pictures, drawn by code.
#include "game/rifle/rifle_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

struct Rgba {
  uint8_t r, g, b, a;
};

// A square picture from a function of the position, -1..1 on both axes, y up.
std::shared_ptr<eng::Texture> Paint(const char* name, int side, const std::function<Rgba(float, float)>& at) {
  auto t = std::make_shared<eng::Texture>();
  t->name = name;
  t->width = t->height = side;
  t->rgba.resize(static_cast<size_t>(side) * side * 4);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      Rgba c = at((x + 0.5f) / side * 2 - 1, 1 - (y + 0.5f) / side * 2);
      uint8_t* p = &t->rgba[(static_cast<size_t>(y) * side + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return t;
}

// 0..255 coverage of a band `half` wide round `edge`, smoothed over one pixel of `side`.
uint8_t Band(float d, float edge, float half, int side) {
  float px = 2.0f / side;
  float v = std::clamp((half - std::abs(d - edge)) / px + 0.5f, 0.0f, 1.0f);
  return static_cast<uint8_t>(v * 255);
}

Rgba Scope(float x, float y, int side) {
  float r = std::sqrt(x * x + y * y);
  constexpr float kLens = 0.96f;
  float px = 2.0f / side;
  uint8_t outside = static_cast<uint8_t>(std::clamp((r - kLens) / px + 0.5f, 0.0f, 1.0f) * 255);
  // Cross hairs: thick towards the rim, fine in the middle, with a gap round the centre.
  float ax = std::abs(x), ay = std::abs(y);
  float thick = std::max(ax, ay) > 0.55f ? 0.018f : 0.004f;
  bool gap = std::max(ax, ay) < 0.04f;
  uint8_t lines = 0;
  if (!gap && r < kLens) lines = std::max(Band(ax, 0, thick, side), Band(ay, 0, thick, side));
  // A small red dot at the centre.
  uint8_t dot = Band(r, 0, 0.008f, side);
  if (dot > 0) return {230, 50, 40, dot};
  return {10, 10, 12, std::max(outside, lines)};
}

}  // namespace

void RegisterRifleSprites(eng::Ui& ui) {
  constexpr int kScope = 512, kPad = 128;
  ui.AddSprite(kScopeSprite, Paint(kScopeSprite, kScope, [](float x, float y) { return Scope(x, y, kScope); }));
  ui.AddSprite(kPadSprite, Paint(kPadSprite, kPad, [](float x, float y) {
                 float r = std::sqrt(x * x + y * y);
                 uint8_t ring = Band(r, 0.9f, 0.05f, kPad);
                 uint8_t inside = r < 0.9f ? 50 : 0;
                 return Rgba{255, 255, 255, std::max(ring, inside)};
               }));
  ui.AddSprite(kKnobSprite, Paint(kKnobSprite, kPad, [](float x, float y) {
                 float r = std::sqrt(x * x + y * y);
                 uint8_t disc = static_cast<uint8_t>(std::clamp((0.95f - r) / (2.0f / kPad) + 0.5f, 0.0f, 1.0f) * 170);
                 return Rgba{240, 138, 36, disc};
               }));
}

}  // namespace game
