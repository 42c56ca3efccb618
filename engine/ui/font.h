// TrueType fonts baked into glyph atlases at a few pixel sizes; other sizes scale the nearest bake.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/texture.h"

namespace eng {

inline constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* kDefaultRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Font {
 public:
  // One glyph of a bake: its box from the pen on the baseline and its place in the atlas.
  struct Glyph {
    Rect box;       // pixels at the baked size, y down from the baseline
    Rect uv;        // 0..1 in the atlas
    float advance;  // pixels at the baked size
  };
  // A glyph for outlined text: its coverage grown by an edge, drawn under the fill, and a copy of the
  // fill beside it, so both quads of a label share one texture (and one draw call).
  struct EdgeGlyph {
    const Texture* texture = nullptr;
    Rect edgeUv;
    Rect fillUv;
    float grow = 0;  // pixels at the baked size the edge quad reaches beyond the glyph's box on each side
  };
  // The edge glyphs of one face for one edge size and edge alpha, packed on first use.
  struct EdgeAtlas;
  // Every glyph of the font's character set at one pixel size, in one atlas.
  struct Face {
    float pixelSize = 0;
    std::shared_ptr<Texture> atlas;  // white, coverage in alpha
    std::unordered_map<uint32_t, Glyph> glyphs;
    const Glyph* Find(uint32_t codepoint) const;  // '?' for what the set lacks
    // `edge` in pixels at the baked size; the eight offset copies an outline is made of are composed at
    // `alpha` into the edge's coverage, so one opaque-coloured quad draws what the copies drew. Empty when
    // it cannot be made (no such glyph, an edge too wide, the pages full).
    std::optional<EdgeGlyph> EdgeOf(uint32_t codepoint, float edge, float alpha) const;
    // A few edge atlases per face at most; past that, the nearest one serves.
    static constexpr size_t kMaxEdgeAtlases = 4;
    size_t EdgeAtlasCount() const { return edgeAtlases.size(); }
    Face();
    ~Face();

   private:
    mutable std::vector<std::unique_ptr<EdgeAtlas>> edgeAtlases;  // a cache: filled while drawing
  };
  struct Metrics {
    float ascent = 0;   // pixels above the baseline
    float descent = 0;  // pixels below the baseline (positive)
    float lineGap = 0;
    float LineHeight() const { return ascent + descent + lineGap; }
  };

  // The same path gives the same font, so its bakes are shared by every interface.
  static Result<std::shared_ptr<Font>> Load(const std::string& path);
  static Result<std::shared_ptr<Font>> FromBytes(std::string bytes, std::string name);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  Metrics MetricsAt(float pixelSize) const;
  float Kerning(uint32_t left, uint32_t right, float pixelSize) const;
  // The bake used for text of `pixelSize`: the smallest baked size not below it (the largest for huge
  // text). Baked on first use.
  const Face& FaceFor(float pixelSize);

  static constexpr float kBakedSizes[] = {12, 18, 24, 32, 44, 60, 80, 108};

 private:
  struct Info;
  Font() = default;
  const Face& Bake(float pixelSize);

  std::string name_;
  std::string bytes_;
  std::unique_ptr<Info> info_;
  std::vector<std::unique_ptr<Face>> faces_;
};

// The two styles an interface writes with.
struct FontSet {
  std::shared_ptr<Font> bold;
  std::shared_ptr<Font> regular;
  Font* Pick(bool wantBold) const {
    Font* f = wantBold ? bold.get() : regular.get();
    return f ? f : (bold ? bold.get() : regular.get());
  }
};

}  // namespace eng
