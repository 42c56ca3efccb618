// Outlined text from baked edge glyphs: quads per glyph, the atlas cache and what the bake holds.
#include <gtest/gtest.h>

#include "engine/core/read_file.h"
#include "engine/ui/text.h"

namespace {

// A font of its own, so bakes made by other tests cannot hide what these make.
std::shared_ptr<eng::Font> FreshFont() {
  auto bytes = eng::ReadWholeFile(eng::kDefaultBoldFont, eng::kFontFileCap);
  EXPECT_TRUE(bytes);
  auto font = eng::Font::FromBytes(bytes ? *bytes : std::string(), "fresh");
  EXPECT_TRUE(font);
  return font ? *font : nullptr;
}

int AlphaAt(const eng::Texture& t, const eng::Rect& uv, int x, int y) {
  int x0 = static_cast<int>(std::lround(uv.x * t.width)), y0 = static_cast<int>(std::lround(uv.y * t.height));
  return t.rgba[(static_cast<size_t>(y0 + y) * t.width + x0 + x) * 4 + 3];
}

TEST(TextEdge, QuadsPerGlyphForEachEdge) {
  auto font = FreshFont();
  ASSERT_TRUE(font);
  eng::FontSet fonts{font, font};
  eng::TextSettings s;
  s.size = 44;
  eng::TextLayout layout = eng::LayOutText(fonts, "GET READY", s);
  size_t n = layout.glyphs.size();
  ASSERT_EQ(n, 8u);
  struct Case {
    eng::TextEdge edge;
    float size;
    size_t quads;
    const char* what;
  };
  const Case cases[] = {
      {eng::TextEdge::None, 3, n, "the fill alone"},
      {eng::TextEdge::Shadow, 3, 2 * n, "one offset copy"},
      {eng::TextEdge::Outline, 3, 2 * n, "one edge quad under each glyph"},
      {eng::TextEdge::Outline, 0, n, "an edge of no size"},
      {eng::TextEdge::Outline, 200, 9 * n, "an edge too wide to bake keeps the copies"},
  };
  for (const Case& c : cases) {
    eng::DrawList2D out;
    eng::TextLook look{{1, 1, 1, 1}, {1, 1, 1, 1}, c.edge, {0, 0, 0, 0.8f}, c.size};
    eng::EmitText(out, layout, {10, 20}, look);
    EXPECT_EQ(out.indices.size() / 6, c.quads) << c.what;
    if (c.edge == eng::TextEdge::Outline && c.quads == 2 * n) {
      EXPECT_EQ(out.commands.size(), 1u) << "edge and fill share one texture";
      for (size_t i = 0; i < n; ++i) {
        // The edge quad reaches past its glyph's fill quad on every side, by more than the edge.
        const eng::Vertex2D* e = &out.vertices[4 * i];
        const eng::Vertex2D* f = &out.vertices[4 * (n + i)];
        EXPECT_LT(e[0].position.x, f[0].position.x - 3) << i;
        EXPECT_LT(e[0].position.y, f[0].position.y - 3) << i;
        EXPECT_GT(e[2].position.x, f[2].position.x + 3) << i;
        EXPECT_GT(e[2].position.y, f[2].position.y + 3) << i;
        EXPECT_FLOAT_EQ(e[0].color.a, 1) << "the edge's alpha is baked into its coverage";
      }
    }
  }
}

TEST(TextEdge, BakesOnceAndStaysBounded) {
  auto font = FreshFont();
  ASSERT_TRUE(font);
  const eng::Font::Face& face = font->FaceFor(24);
  auto a = face.EdgeOf('I', 3, 0.8f);
  ASSERT_TRUE(a);
  uint32_t version = a->texture->version;
  auto again = face.EdgeOf('I', 3.05f, 0.8f);  // within a step of the first
  ASSERT_TRUE(again);
  EXPECT_EQ(again->texture, a->texture);
  EXPECT_EQ(again->texture->version, version) << "a baked glyph is not baked again";
  EXPECT_EQ(again->edgeUv, a->edgeUv);
  auto other = face.EdgeOf('H', 3, 0.8f);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->texture, a->texture) << "more glyphs of one edge share its page";
  EXPECT_FALSE(other->edgeUv == a->edgeUv);
  EXPECT_EQ(face.EdgeAtlasCount(), 1u);

  for (float edge : {1.0f, 2.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}) EXPECT_TRUE(face.EdgeOf('I', edge, 0.8f));
  EXPECT_EQ(face.EdgeAtlasCount(), eng::Font::Face::kMaxEdgeAtlases) << "past the cap the nearest bake serves";
  auto second = face.EdgeOf('I', 3, 0.8f);
  EXPECT_EQ(second->texture, a->texture) << "the first bake is still there";
  EXPECT_TRUE(face.EdgeOf(0x1F3AF, 3, 0.8f)) << "what the set lacks is outlined as its '?'";

  // Every glyph of a large face with a wide edge fits in the pages, none larger than 2048 a side.
  const eng::Font::Face& big = font->FaceFor(108);
  const eng::Texture* last = nullptr;
  int pages = 0;
  for (uint32_t cp = 33; cp < 127; ++cp) {
    auto e = big.EdgeOf(cp, 12, 1);
    ASSERT_TRUE(e) << cp;
    EXPECT_LE(e->texture->width, 2048);
    EXPECT_LE(e->texture->height, 2048);
    if (e->texture != last) ++pages, last = e->texture;
  }
  EXPECT_LE(pages, 4);
}

TEST(TextEdge, TheBakeGrowsCoverageByTheEdgeAndCopiesTheFill) {
  auto font = FreshFont();
  ASSERT_TRUE(font);
  const eng::Font::Face& face = font->FaceFor(44);
  const eng::Font::Glyph* g = face.Find('I');
  ASSERT_TRUE(g);
  auto e = face.EdgeOf('I', 3, 0.8f);
  ASSERT_TRUE(e);
  int w = static_cast<int>(std::lround(g->uv.width * face.atlas->width));
  int h = static_cast<int>(std::lround(g->uv.height * face.atlas->height));
  int grow = static_cast<int>(e->grow);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(AlphaAt(*e->texture, e->fillUv, x, y), AlphaAt(*face.atlas, g->uv, x, y)) << x << ", " << y;
  // Across the middle of the bar: clear, then the edge (copies over each other nearly opaque), the bar, the edge.
  int row = grow + h / 2;
  EXPECT_EQ(AlphaAt(*e->texture, e->edgeUv, 0, row), 0) << "the outer ring stays clear";
  EXPECT_GT(AlphaAt(*e->texture, e->edgeUv, grow - 2, row), 240) << "two texels out, inside the edge";
  EXPECT_GT(AlphaAt(*e->texture, e->edgeUv, grow + w / 2, row), 250) << "under the bar";
  EXPECT_GT(AlphaAt(*e->texture, e->edgeUv, grow + w + 1, row), 240);
  EXPECT_EQ(AlphaAt(*e->texture, e->edgeUv, w + 2 * grow - 1, row), 0);
  // A lone copy's alpha where only one of the eight reaches: past the bar's top, straight up.
  auto faint = face.EdgeOf('I', 3, 0.25f);
  ASSERT_TRUE(faint);
  EXPECT_LT(AlphaAt(*faint->texture, faint->edgeUv, grow + w / 2, grow - 2), 0.25f * 3 * 255 + 2)
      << "at most three copies cover a texel above the bar";
  EXPECT_GT(AlphaAt(*faint->texture, faint->edgeUv, grow + w / 2, grow - 2), 0.25f * 255 - 2);
}

}  // namespace
