// Font loading and glyph atlases with stb_truetype; the atlas grows until the character set fits.
#include "engine/ui/font.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "engine/core/read_file.h"

// The library's own code is not held to our warnings; static so no other file's copy can clash.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace eng {

// Defined here so that the header needs only a forward declaration and stb_truetype stays out of
// every file that includes it.
struct Font::Info {
  stbtt_fontinfo info;
};

namespace {

// Printable ASCII and Latin-1, then the punctuation and symbols the game's texts use.
constexpr int kExtraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
                                    0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x2713, 0x2715, 0xFFFD};
// Texels per side at which Bake stops growing an atlas, whether or not everything fitted.
constexpr int kMaxAtlas = 2048;

}  // namespace

// Null when the face has neither the codepoint nor '?', so callers must check the result.
const Font::Glyph* Font::Face::Find(uint32_t codepoint) const {
  auto it = glyphs.find(codepoint);
  if (it != glyphs.end()) return &it->second;
  it = glyphs.find('?');
  return it == glyphs.end() ? nullptr : &it->second;
}

// The map keeps a reference to each loaded font, so a font lives on after its users let go of it.
// Failures are not stored: a later call with the same path reads the file again.
Result<std::shared_ptr<Font>> Font::Load(const std::string& path) {
  static std::map<std::string, std::shared_ptr<Font>> loaded;
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  auto bytes = ReadWholeFile(path, kFontFileCap);
  if (!bytes) return Error{fmt::format("cannot read font {}: {}", path, bytes.error())};
  auto font = FromBytes(std::move(*bytes), path);
  if (font) loaded[path] = *font;
  return font;
}

Result<std::shared_ptr<Font>> Font::FromBytes(std::string bytes, std::string name) {
  std::shared_ptr<Font> font(new Font());
  font->name_ = std::move(name);
  // The bytes move into the font before their address is taken: stbtt_fontinfo keeps pointing into
  // this buffer, so bytes_ must stay unchanged for as long as the font lives.
  font->bytes_ = std::move(bytes);
  font->info_ = std::make_unique<Info>();
  auto* data = reinterpret_cast<const unsigned char*>(font->bytes_.data());
  // The table walk reads offsets from the file, so reject what cannot hold even a header first.
  if (font->bytes_.size() < 12 || stbtt_GetFontOffsetForIndex(data, 0) < 0 ||
      !stbtt_InitFont(&font->info_->info, data, stbtt_GetFontOffsetForIndex(data, 0)))
    return Error{fmt::format("{}: not a TrueType font", font->name_)};
  return font;
}

// Defined here because destroying the unique_ptr to Info needs the complete type.
Font::~Font() = default;

Font::Metrics Font::MetricsAt(float pixelSize) const {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->info, &ascent, &descent, &gap);
  float s = stbtt_ScaleForPixelHeight(&info_->info, pixelSize);
  // stb gives the descent as a negative number below the baseline; the minus makes it positive, as
  // LineHeight expects when it adds it.
  return {ascent * s, -descent * s, gap * s};
}

float Font::Kerning(uint32_t left, uint32_t right, float pixelSize) const {
  int k = stbtt_GetCodepointKernAdvance(&info_->info, static_cast<int>(left), static_cast<int>(right));
  return k ? k * stbtt_ScaleForPixelHeight(&info_->info, pixelSize) : 0.0f;
}

const Font::Face& Font::FaceFor(float pixelSize) {
  // Starting from the largest size covers text bigger than every bake. Otherwise the first size at
  // or above 97% of the request wins: 24.5 asks for 23.77 and gets 24, 25 asks for 24.25 and gets
  // 32, and 200 stays at 108.
  float baked = kBakedSizes[std::size(kBakedSizes) - 1];
  for (float s : kBakedSizes)
    if (s >= pixelSize * 0.97f) {  // a hair smaller is not worth a blurrier upscale
      baked = s;
      break;
    }
  // Exact float comparison works because both sides were copied from kBakedSizes.
  for (auto& f : faces_)
    if (f->pixelSize == baked) return *f;
  return Bake(baked);
}

const Font::Face& Font::Bake(float pixelSize) {
  // 95 entries cover 32 to 126 and 96 cover 160 to 255; the control codes between them are left
  // out. The vectors start zeroed, which the test in `add` relies on for codepoints that are
  // skipped.
  std::vector<stbtt_packedchar> ascii(95), latin(96), extra(std::size(kExtraCodepoints));
  std::vector<int> extraList(std::begin(kExtraCodepoints), std::end(kExtraCodepoints));
  stbtt_pack_range ranges[3] = {};
  ranges[0] = {pixelSize, 32, nullptr, 95, ascii.data(), 0, 0};
  ranges[1] = {pixelSize, 160, nullptr, 96, latin.data(), 0, 0};
  ranges[2] = {pixelSize, 0, extraList.data(), static_cast<int>(extraList.size()), extra.data(), 0, 0};

  auto face = std::make_unique<Face>();
  face->pixelSize = pixelSize;
  int w = 256, h = 256;
  std::vector<unsigned char> alpha;
  // Each try packs from scratch into a cleared bitmap and doubles the shorter side after a
  // failure: 256x256, 512x256, 512x512 and so on. At the limit the loop ends even without success,
  // and the face is built from what was packed.
  for (;;) {
    alpha.assign(static_cast<size_t>(w) * h, 0);
    stbtt_pack_context pc;
    bool ok = false;
    if (stbtt_PackBegin(&pc, alpha.data(), w, h, 0, 1, nullptr)) {
      stbtt_PackSetSkipMissingCodepoints(&pc, 1);
      ok = stbtt_PackFontRanges(&pc, reinterpret_cast<const unsigned char*>(bytes_.data()), 0, ranges, 3) != 0;
      stbtt_PackEnd(&pc);
    }
    if (ok || (w >= kMaxAtlas && h >= kMaxAtlas)) break;
    (w <= h ? w : h) *= 2;
  }

  auto atlas = std::make_shared<Texture>();
  atlas->name = fmt::format("{}@{}", name_, pixelSize);
  atlas->width = w;
  atlas->height = h;
  atlas->rgba.resize(alpha.size() * 4);
  for (size_t i = 0; i < alpha.size(); ++i) {
    // White even where coverage is zero, so filtering at a glyph's edge blends only alpha and the
    // text colour does not darken.
    atlas->rgba[i * 4 + 0] = atlas->rgba[i * 4 + 1] = atlas->rgba[i * 4 + 2] = 255;
    atlas->rgba[i * 4 + 3] = alpha[i];
  }
  face->atlas = std::move(atlas);

  auto add = [&](uint32_t cp, const stbtt_packedchar& pc) {
    // Both conditions are needed: a space has an empty box too, but its advance must be kept or
    // words would run together.
    if (pc.x1 <= pc.x0 && pc.xadvance == 0) return;  // skipped: the font lacks it
    face->glyphs[cp] =
        Glyph{{pc.xoff, pc.yoff, pc.xoff2 - pc.xoff, pc.yoff2 - pc.yoff},
              {pc.x0 / float(w), pc.y0 / float(h), (pc.x1 - pc.x0) / float(w), (pc.y1 - pc.y0) / float(h)},
              pc.xadvance};
  };
  for (int i = 0; i < 95; ++i) add(32 + i, ascii[i]);
  for (int i = 0; i < 96; ++i) add(160 + i, latin[i]);
  for (size_t i = 0; i < extraList.size(); ++i) add(static_cast<uint32_t>(extraList[i]), extra[i]);
  // Faces are held by pointer, so references handed out earlier stay valid when this vector grows.
  faces_.push_back(std::move(face));
  return *faces_.back();
}

}  // namespace eng
