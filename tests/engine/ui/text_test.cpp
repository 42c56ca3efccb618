// Fonts and text layout without a world: loading, measuring, markup, wrapping, alignment and UTF-8.
#include "engine/ui/text.h"

#include <gtest/gtest.h>

namespace {

class TextTest : public ::testing::Test {
 protected:
  // Both faces are loaded once and shared by all tests of the suite. The assertion comes before
  // the results are dereferenced, so a missing font stops the setup there.
  static void SetUpTestSuite() {
    auto bold = eng::Font::Load(eng::kDefaultBoldFont);
    auto regular = eng::Font::Load(eng::kDefaultRegularFont);
    ASSERT_TRUE(bold && regular);
    fonts = {*bold, *regular};
  }
  // Settings with everything but the size left at its default. Tests change single fields on the
  // returned copy.
  static eng::TextSettings Size(float px) {
    eng::TextSettings s;
    s.size = px;
    return s;
  }
  static inline eng::FontSet fonts;
};

TEST_F(TextTest, FontsThatCannotBeReadAreErrors) {
  auto missing = eng::Font::Load("/nonexistent/font.ttf");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("/nonexistent/font.ttf"), std::string::npos);
  // Empty data, a few bytes of plain text and 64 bytes of 0xff must each be refused with an error
  // and not crash the parser.
  for (std::string bytes : {std::string(), std::string("hello"), std::string(64, '\xff')})
    EXPECT_FALSE(eng::Font::FromBytes(bytes, "junk")) << bytes.size() << " bytes";
  // Compares pointers: loading the path again must hand back the very font the fixture holds, not
  // an equal copy.
  EXPECT_EQ(eng::Font::Load(eng::kDefaultBoldFont)->get(), fonts.bold.get()) << "one font per path";
}

TEST_F(TextTest, MeasuresGrowWithTextSizeAndLines) {
  glm::vec2 one = eng::MeasureText(fonts, "Target", Size(24));
  EXPECT_GT(one.x, 0);
  // Width need not grow exactly with the size. The ratio may be off by 0.08, which is 4 percent of
  // the expected 2.
  EXPECT_NEAR(eng::MeasureText(fonts, "Target", Size(48)).x / one.x, 2.0f, 0.08f);
  glm::vec2 two = eng::MeasureText(fonts, "Target\nTarget", Size(24));
  EXPECT_FLOAT_EQ(two.x, one.x);
  // Two lines are exactly twice as high as one, so no extra gap is added between them.
  EXPECT_FLOAT_EQ(two.y, 2 * one.y);
  EXPECT_EQ(eng::MeasureText(fonts, "", Size(24)).x, 0);
  EXPECT_FLOAT_EQ(eng::MeasureText(fonts, "", Size(24)).y, one.y) << "an empty text still is a line high";
  EXPECT_LT(eng::MeasureText(fonts, "Target",
                             [] {
                               auto s = Size(24);
                               s.bold = false;
                               return s;
                             }())
                .x,
            one.x)
      << "the regular face is narrower";
}

TEST_F(TextTest, MarkupIsReadAndUnknownTagsStayText) {
  struct Case {
    const char* text;
    const char* sameWidthAs;
  };
  // Equal widths show that a tag was consumed without leaving a letter behind. The size tag names
  // the base size so that it cannot alter the width, and a closing tag with nothing open is
  // dropped as well.
  const Case cases[] = {
      {"<color=#ff0000>Hit</color>", "Hit"}, {"<b>Hit</b>", "Hit"},
      {"<size=24>Hit</size>", "Hit"},        {"</size>Hit", "Hit"},
      {"<size=abc>Hit", "<size=abc>Hit"},    {"a<b", "a<b"},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(eng::MeasureText(fonts, c.text, Size(24)).x, eng::MeasureText(fonts, c.sameWidthAs, Size(24)).x)
        << c.text;
  EXPECT_GT(eng::MeasureText(fonts, "<foo>Hit", Size(24)).x, eng::MeasureText(fonts, "Hit", Size(24)).x);
  eng::TextLayout doubled = eng::LayOutText(fonts, "<size=48>Hit</size>", Size(24));
  EXPECT_NEAR(doubled.size.x, eng::MeasureText(fonts, "Hit", Size(48)).x, 1e-3f);
  eng::TextSettings scaled = Size(24);
  scaled.scale = 2;  // markup sizes are in the caller's units
  // A tag of 24 at scale 2 must come out as wide as a tag of 48 at scale 1.
  EXPECT_NEAR(eng::LayOutText(fonts, "<size=24>Hit</size>", scaled).size.x, doubled.size.x, 1e-3f);
}

TEST_F(TextTest, WrappingBreaksAtSpacesAndInsideLongWords) {
  eng::TextSettings s = Size(20);
  s.wrap = true;
  const char* text = "shoot every bottle before the time runs out";
  eng::TextLayout wrapped = eng::LayOutText(fonts, text, s, {150, 0});
  EXPECT_GT(wrapped.lines, 2);
  EXPECT_LE(wrapped.size.x, 150);
  // Allows 2 units beyond the box, because a glyph's rect may reach slightly past the advance that
  // the line width is measured by.
  for (auto& g : wrapped.glyphs) EXPECT_LE(g.rect.x + g.rect.width, 152) << "a glyph past the box edge";
  eng::TextLayout word = eng::LayOutText(fonts, "Supercalifragilistic", s, {60, 0});
  EXPECT_GT(word.lines, 2);
  // The word has 20 letters, so 20 glyphs also means that no hyphen was put in at a break.
  EXPECT_EQ(word.glyphs.size(), 20u) << "no letter lost at the breaks";
  s.wrap = false;
  EXPECT_EQ(eng::LayOutText(fonts, text, s, {150, 0}).lines, 1);
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheBox) {
  struct Case {
    eng::TextAlign align;
    glm::vec2 share;  // of the free space before the text, per axis
  };
  const Case cases[] = {
      {eng::TextAlign::TopLeft, {0, 0}}, {eng::TextAlign::Center, {0.5f, 0.5f}}, {eng::TextAlign::BottomRight, {1, 1}},
      {eng::TextAlign::Top, {0.5f, 0}},  {eng::TextAlign::Left, {0, 0.5f}},
  };
  const glm::vec2 box{400, 200};
  // Laid out with the default alignment as the reference. Taking the difference of first-glyph
  // positions cancels the glyph's own offset within its line.
  eng::TextLayout origin = eng::LayOutText(fonts, "Hi", Size(30), box);
  for (const Case& c : cases) {
    eng::TextSettings s = Size(30);
    s.align = c.align;
    eng::TextLayout l = eng::LayOutText(fonts, "Hi", s, box);
    glm::vec2 moved{l.glyphs[0].rect.x - origin.glyphs[0].rect.x, l.glyphs[0].rect.y - origin.glyphs[0].rect.y};
    // The space left in the box after the text block. Center must move the text by half of it on
    // both axes, BottomRight by all of it.
    glm::vec2 free = box - l.size;
    EXPECT_NEAR(moved.x, free.x * c.share.x, 1e-3f) << static_cast<int>(c.align);
    EXPECT_NEAR(moved.y, free.y * c.share.y, 1e-3f) << static_cast<int>(c.align);
  }
}

TEST_F(TextTest, Utf8DecodesAndBadBytesBecomeReplacements) {
  struct Case {
    std::string text;
    std::vector<uint32_t> want;
  };
  // In the bad continuation row only the first byte is replaced: 0x28 is then read again as "(",
  // and the stray 0xa1 gets its own replacement. The last text is split into two literals because
  // an A straight after \xff would be read as another hex digit.
  const Case cases[] = {
      {"A", {'A'}},
      {"\xc3\xa9", {0xE9}},                     // é
      {"\xe2\x82\xac", {0x20AC}},               // €
      {"\xf0\x9f\x8e\xaf", {0x1F3AF}},          // four bytes
      {"\xc3", {0xFFFD}},                       // cut short
      {"\xe2\x28\xa1", {0xFFFD, '(', 0xFFFD}},  // a bad continuation
      {"\xff"
       "A",
       {0xFFFD, 'A'}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    // The loop has no step of its own: NextCodepoint moves i past what it read. It must advance on
    // bad bytes too, or the loop would never end.
    for (size_t i = 0; i < c.text.size();) got.push_back(eng::NextCodepoint(c.text, i));
    EXPECT_EQ(got, c.want) << c.text;
  }
  // Six characters give five glyphs, since the space takes up width but draws nothing.
  EXPECT_EQ(eng::LayOutText(fonts, "caf\xc3\xa9 \xe2\x82\xac", Size(24)).glyphs.size(), 5u);
}

}  // namespace
