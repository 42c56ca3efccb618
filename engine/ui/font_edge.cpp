// Outlines baked from a face's coverage: each glyph grown once by the edge, so outlined text draws one
// edge quad per glyph instead of eight offset copies. Glyphs are packed into pages on first use.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"

namespace eng {

namespace {

constexpr float kEdgeStep = 0.25f;   // baked pixels; finer changes share a bake
constexpr float kAlphaStep = 1 / 32.0f;
constexpr float kMaxEdge = 32;       // baked pixels; wider edges keep the copies
constexpr size_t kMaxPages = 4;

int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}

}  // namespace

struct Font::EdgeAtlas {
  struct Slot {
    size_t page;
    int x, y;  // top left of the edge rectangle; the fill copy sits right of it
    int width, height;  // the glyph's texels
  };
  float edge = 0;
  float alpha = 0;
  int grow = 0;  // texels around each glyph: the edge's reach and a clear ring for filtering
  int side = 0;  // of every page
  std::vector<std::shared_ptr<Texture>> pages;
  int shelfX = 0, shelfY = 0, shelfHeight = 0;
  std::unordered_map<uint32_t, std::optional<Slot>> slots;  // empty: did not fit

  std::optional<Slot> Place(int w, int h);
  void Bake(const Face& face, const Glyph& g, const Slot& slot);
};

std::optional<Font::EdgeAtlas::Slot> Font::EdgeAtlas::Place(int w, int h) {
  int cellW = (w + 2 * grow) + (w + 2) + 1, cellH = h + 2 * grow + 1;
  if (cellW > side || cellH > side) return std::nullopt;
  if (pages.empty() || shelfX + cellW > side) {
    shelfY += shelfHeight;
    shelfX = 0;
    shelfHeight = 0;
  }
  if (pages.empty() || shelfY + cellH > side) {
    if (pages.size() >= kMaxPages) return std::nullopt;
    auto page = std::make_shared<Texture>();
    page->width = page->height = side;
    page->rgba.assign(static_cast<size_t>(side) * side * 4, 255);
    for (size_t i = 3; i < page->rgba.size(); i += 4) page->rgba[i] = 0;
    pages.push_back(std::move(page));
    shelfX = shelfY = shelfHeight = 0;
  }
  Slot s{pages.size() - 1, shelfX, shelfY, w, h};
  shelfX += cellW;
  shelfHeight = std::max(shelfHeight, cellH);
  return s;
}

void Font::EdgeAtlas::Bake(const Face& face, const Glyph& g, const Slot& slot) {
  const Texture& src = *face.atlas;
  int sx = static_cast<int>(std::lround(g.uv.x * src.width)), sy = static_cast<int>(std::lround(g.uv.y * src.height));
  auto coverage = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= slot.width || y >= slot.height) return 0.0f;
    return src.rgba[(static_cast<size_t>(sy + y) * src.width + sx + x) * 4 + 3] / 255.0f;
  };
  // Texel centres as the copies' quads would have sampled them, shifted by a fraction of a texel.
  auto sample = [&](float x, float y) {
    float fx = std::floor(x), fy = std::floor(y);
    float tx = x - fx, ty = y - fy;
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    return (coverage(ix, iy) * (1 - tx) + coverage(ix + 1, iy) * tx) * (1 - ty) +
           (coverage(ix, iy + 1) * (1 - tx) + coverage(ix + 1, iy + 1) * tx) * ty;
  };
  const float d = edge;
  const float around[8][2] = {{-d, 0}, {d, 0}, {0, -d}, {0, d}, {-d, -d}, {d, -d}, {-d, d}, {d, d}};
  Texture& page = *pages[slot.page];
  auto put = [&](int x, int y, float a) {
    page.rgba[(static_cast<size_t>(y) * page.width + x) * 4 + 3] =
        static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
  };
  for (int y = 0; y < slot.height + 2 * grow; ++y)
    for (int x = 0; x < slot.width + 2 * grow; ++x) {
      // The copies blended over each other: what shows through all of them is the product.
      float through = 1;
      for (auto& o : around) through *= 1 - alpha * sample(float(x - grow) - o[0], float(y - grow) - o[1]);
      put(slot.x + x, slot.y + y, 1 - through);
    }
  int fillX = slot.x + slot.width + 2 * grow + 1, fillY = slot.y + grow;
  for (int y = 0; y < slot.height; ++y)
    for (int x = 0; x < slot.width; ++x) put(fillX + x, fillY + y, coverage(x, y));
  ++page.version;
}

Font::Face::Face() = default;
Font::Face::~Face() = default;

std::optional<Font::EdgeGlyph> Font::Face::EdgeOf(uint32_t codepoint, float edge, float alpha) const {
  if (!(edge > 0) || edge > kMaxEdge || !atlas) return std::nullopt;
  edge = std::max(kEdgeStep, std::round(edge / kEdgeStep) * kEdgeStep);
  alpha = std::clamp(std::round(alpha / kAlphaStep) * kAlphaStep, kAlphaStep, 1.0f);
  EdgeAtlas* chosen = nullptr;
  for (auto& a : edgeAtlases)
    if (a->edge == edge && a->alpha == alpha) chosen = a.get();
  if (!chosen && edgeAtlases.size() < kMaxEdgeAtlases) {
    auto a = std::make_unique<EdgeAtlas>();
    a->edge = edge;
    a->alpha = alpha;
    a->grow = static_cast<int>(std::ceil(edge)) + 1;
    a->side = std::clamp(NextPowerOfTwo(static_cast<int>(8 * (pixelSize + 2 * a->grow))), 128, 2048);
    edgeAtlases.push_back(std::move(a));
    chosen = edgeAtlases.back().get();
  }
  if (!chosen) {
    auto distance = [&](const EdgeAtlas& a) { return std::abs(a.edge - edge) + 4 * std::abs(a.alpha - alpha); };
    chosen = std::min_element(edgeAtlases.begin(), edgeAtlases.end(), [&](auto& l, auto& r) {
               return distance(*l) < distance(*r);
             })->get();
  }

  const Glyph* g = Find(codepoint);
  if (!g) return std::nullopt;
  auto [it, fresh] = chosen->slots.try_emplace(codepoint);
  if (fresh) {
    int w = static_cast<int>(std::lround(g->uv.width * atlas->width));
    int h = static_cast<int>(std::lround(g->uv.height * atlas->height));
    it->second = chosen->Place(w, h);
    if (it->second) {
      chosen->Bake(*this, *g, *it->second);
      chosen->pages[it->second->page]->name =
          fmt::format("{} edge {}@{}", atlas->name, chosen->edge, it->second->page);
    }
  }
  if (!it->second) return std::nullopt;
  const EdgeAtlas::Slot& s = *it->second;
  float side = static_cast<float>(chosen->side);
  int gw = s.width + 2 * chosen->grow, gh = s.height + 2 * chosen->grow;
  return EdgeGlyph{chosen->pages[s.page].get(),
                   {s.x / side, s.y / side, gw / side, gh / side},
                   {(s.x + gw + 1) / side, (s.y + chosen->grow) / side, s.width / side, s.height / side},
                   static_cast<float>(chosen->grow)};
}

}  // namespace eng
