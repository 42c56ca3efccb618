// Outlined labels drawn for real: one edge quad per glyph looks like the eight offset copies it replaced.
#include <gtest/gtest.h>

#include "common/support.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "render/gl_support.h"

namespace {

using testing_support::GlTest;
using testing_support::Near;
using testing_support::PixelAt;
using testing_support::Rgb;

class OutlineDrawTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    auto c = world.Create("Camera");
    c->SetTag("MainCamera");
    auto* camera = c->Add<eng::Camera>();
    camera->clear = eng::ClearMode::Color;
    camera->clearColor = {0.2f, 0.4f, 0.8f, 1};
    auto bold = eng::Font::Load(eng::kDefaultBoldFont);
    ASSERT_TRUE(bold);
    fonts = {*bold, *bold};
  }
  eng::Texture Capture(const eng::DrawList2D& list) {
    auto shot = renderer->Capture(world, &list);
    EXPECT_TRUE(shot) << shot.error();
    return shot ? std::move(*shot) : eng::Texture{};
  }
  // The copies outlined text was drawn with before its edges were baked.
  static void EmitCopies(eng::DrawList2D& out, const eng::TextLayout& layout, glm::vec2 origin,
                         const eng::TextLook& look) {
    float d = look.edgeSize;
    const glm::vec2 around[] = {{-d, 0}, {d, 0}, {0, -d}, {0, d}, {-d, -d}, {d, -d}, {-d, d}, {d, d}, {0, 0}};
    for (glm::vec2 o : around)
      for (auto& g : layout.glyphs) {
        eng::Rect r{origin.x + o.x + g.rect.x, origin.y + o.y + g.rect.y, g.rect.width, g.rect.height};
        out.AddQuad(r, g.uv, o == glm::vec2{0, 0} ? look.color : look.edgeColor, g.atlas);
      }
  }

  eng::World world;
  eng::FontSet fonts;
  static constexpr Rgb kBackground{51, 102, 204};
};

TEST_F(OutlineDrawTest, EdgeAroundTheFillAsTheCopiesDrewIt) {
  // A bake drawn smaller than its size (30 px text from the 32 px bake) with a fractional edge is
  // resampled twice, so its fringe differs a little more.
  struct Case {
    float size, edge;
    int farOffPerMille;  // pixels off by more than 40, of those with text
    double meanOff;
  };
  for (Case c : {Case{44, 3, 10, 3}, Case{64, 4, 10, 3}, Case{30, 2.4f, 50, 8}}) {
    eng::TextSettings s;
    s.size = c.size;
    eng::TextLayout layout = eng::LayOutText(fonts, "GET READY", s);
    eng::TextLook look{{1, 0.8f, 0.2f, 1}, {1, 1, 1, 1}, eng::TextEdge::Outline, {0, 0, 0, 0.8f}, c.edge};
    glm::vec2 origin{12, 40};
    eng::DrawList2D baked, copies;
    eng::EmitText(baked, layout, origin, look);
    EmitCopies(copies, layout, origin, look);
    ASSERT_EQ(baked.indices.size(), layout.glyphs.size() * 12);
    eng::Texture now = Capture(baked), before = Capture(copies);
    ASSERT_EQ(now.rgba.size(), before.rgba.size());

    int differing = 0, inked = 0;
    double total = 0;
    for (int y = 0; y < now.height; ++y)
      for (int x = 0; x < now.width; ++x) {
        Rgb a = PixelAt(now, x, y), b = PixelAt(before, x, y);
        if (!Near(b, kBackground, 0)) ++inked;
        if (!Near(a, b, 40)) ++differing;
        total += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      }
    ASSERT_GT(inked, 500) << c.size;
    // Resampling the baked edge softens its fringe by a fraction of a pixel; nothing more.
    EXPECT_LT(differing, inked * c.farOffPerMille / 1000) << "size " << c.size << ": pixels off by more than 40 of "
                                                          << inked;
    EXPECT_LT(total / inked, c.meanOff) << "size " << c.size << ": the mean difference where there is text";

    // Across the middle of the first letter's stem: background, the dark edge, then the fill.
    const eng::PlacedGlyph& g = layout.glyphs[3];  // R, after the space: a straight stem on its left
    int y = static_cast<int>(origin.y + g.rect.y + g.rect.height / 2);
    int x = static_cast<int>(origin.x + g.rect.x) - static_cast<int>(c.edge) - 3;
    EXPECT_TRUE(Near(PixelAt(now, x, y), kBackground, 2)) << c.size;
    int dark = 0;
    while (x < now.width && !Near(PixelAt(now, x, y), {255, 204, 51}, 12)) dark += PixelAt(now, x++, y).r < 30;
    EXPECT_GE(dark, static_cast<int>(c.edge) - 1) << c.size << ": the edge before the fill";
    EXPECT_LT(x, origin.x + g.rect.x + g.rect.width / 2) << "the fill inside the stem";
  }
}

TEST_F(OutlineDrawTest, ClipCutsEdgeAndFillAlike) {
  eng::TextSettings s;
  s.size = 44;
  eng::TextLayout layout = eng::LayOutText(fonts, "HHHH", s);
  eng::TextLook look{{1, 1, 1, 1}, {1, 1, 1, 1}, eng::TextEdge::Outline, {0, 0, 0, 0.8f}, 3};
  glm::vec2 origin{20, 60};
  float cut = origin.x + layout.size.x / 2;
  eng::DrawList2D list;
  eng::EmitText(list, layout, origin, look, eng::Rect{0, 0, cut, 240});
  eng::Texture shot = Capture(list);
  int y = static_cast<int>(origin.y + layout.glyphs[0].rect.y + layout.glyphs[0].rect.height / 2);
  int left = 0, right = 0;
  for (int x = 0; x < shot.width; ++x)
    if (!Near(PixelAt(shot, x, y), kBackground, 2)) (x < cut ? left : right)++;
  EXPECT_GT(left, 20);
  EXPECT_EQ(right, 0) << "nothing of the edge past the clip";
}

}  // namespace
