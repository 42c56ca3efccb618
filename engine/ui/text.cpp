// Markup parsing, line breaking and glyph placement; sizes above the baked ones scale the largest bake.
#include "engine/ui/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/parse_float.h"

namespace eng {

namespace {

// Turns marked-up UTF-8 into placed glyphs, and those into quads. Parse consumes the tags and
// gives each remaining character its own size, weight and colour; LayOutText measures the
// characters, breaks them into lines and aligns these in the box; EmitText draws the finished
// TextLayout at an origin. The look's colour, tint and edge enter only in EmitText, so one layout
// can be drawn again with another look.
struct StyledChar {
  uint32_t cp;
  float size;  // pixels
  bool bold;
  bool marked;
  Color color;
};

bool ParseHexColor(std::string_view s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    auto part = s.substr(1 + 2 * i, 2);
    auto [end, ec] = std::from_chars(part.data(), part.data() + 2, v[i], 16);
    // from_chars stops at the first character that is not a hex digit, so the end check is what
    // refuses a pair such as "1g", which would otherwise read as 1.
    if (ec != std::errc{} || end != part.data() + 2) return false;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

// Reads a tag at `i` ('<'); false leaves it to be written as text.
bool ReadTag(std::string_view text, size_t& i, const TextSettings& s, std::vector<float>& sizes,
             std::vector<Color>& colors, int& boldDepth) {
  size_t close = text.find('>', i);
  if (close == std::string_view::npos) return false;
  std::string_view tag = text.substr(i + 1, close - i - 1);
  if (tag.rfind("size=", 0) == 0) {
    float n = 0;
    auto body = tag.substr(5);
    // Written as !(n > 0) so that a NaN is refused along with zero and negative sizes.
    if (!ReadFloat(body, n) || !(n > 0) || n > 1000) return false;
    sizes.push_back(n * s.scale);
  } else if (tag == "/size") {
    // The bottom entry is the label's own size and is never popped, so a stray closing tag does
    // nothing and sizes.back() in Parse stays valid.
    if (sizes.size() > 1) sizes.pop_back();
  } else if (tag.rfind("color=", 0) == 0) {
    Color c;
    if (!ParseHexColor(tag.substr(6), c)) return false;
    colors.push_back(c);
  } else if (tag == "/color") {
    if (!colors.empty()) colors.pop_back();
  } else if (tag == "b") {
    ++boldDepth;
  } else if (tag == "/b") {
    boldDepth = std::max(0, boldDepth - 1);
  } else {
    return false;
  }
  // The position moves only on success. After a false return it still points at '<', which Parse
  // then reads as an ordinary character.
  i = close + 1;
  return true;
}

std::vector<StyledChar> Parse(std::string_view text, const TextSettings& s) {
  std::vector<StyledChar> chars;
  chars.reserve(text.size());
  std::vector<float> sizes{s.size};
  std::vector<Color> colors;
  int boldDepth = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<' && ReadTag(text, i, s, sizes, colors, boldDepth)) continue;
    uint32_t cp = NextCodepoint(text, i);
    // Dropping the carriage return makes a CRLF pair count as one newline.
    if (cp == '\r') continue;
    if (cp == '\t') cp = ' ';
    chars.push_back(
        {cp, sizes.back(), s.bold || boldDepth > 0, !colors.empty(), colors.empty() ? Color{} : colors.back()});
  }
  return chars;
}

struct Line {
  size_t begin, end;
  float width = 0;
  float ascent = 0;
  float height = 0;
};

// Advances are stored at the baked size and scaled to the wanted one: 10 in a 32 pixel bake
// becomes 15 at size 48. A glyph the face lacks adds no advance of its own. Kerning applies only
// between neighbours of equal weight and size.
float AdvanceOf(const FontSet& fonts, const StyledChar& c, const StyledChar* prev) {
  Font* f = fonts.Pick(c.bold);
  const Font::Face& face = f->FaceFor(c.size);
  const Font::Glyph* g = face.Find(c.cp);
  float adv = g ? g->advance * c.size / face.pixelSize : 0;
  if (prev && prev->bold == c.bold && prev->size == c.size) adv += f->Kerning(prev->cp, c.cp, c.size);
  return adv;
}

}  // namespace

uint32_t NextCodepoint(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits tell how many bytes follow, and -1 marks a byte that cannot start a
  // sequence. For example 0xE2 >> 4 is 14, so two more bytes belong to it.
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra == 0) {
    ++i;
    return b;
  }
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      // Stops on the byte that broke the sequence, not past it, so a good character starting there
      // is still read next.
      i += k;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += extra + 1;
  return cp;
}

TextLayout LayOutText(const FontSet& fonts, std::string_view text, const TextSettings& s, glm::vec2 box) {
  TextLayout out;
  if (!fonts.Pick(true)) return out;
  std::vector<StyledChar> chars = Parse(text, s);
  std::vector<float> adv(chars.size());
  for (size_t i = 0; i < chars.size(); ++i)
    adv[i] = chars[i].cp == '\n'
                 ? 0
                 : AdvanceOf(fonts, chars[i], i > 0 && chars[i - 1].cp != '\n' ? &chars[i - 1] : nullptr);

  // Breaks at newlines, and at the last space before the box edge when wrapping (mid-word for one long word).
  std::vector<Line> lines;
  float maxWidth = s.wrap && box.x > 0 ? box.x : INFINITY;
  size_t start = 0, lastSpace = SIZE_MAX;
  float x = 0, widthAtSpace = 0;
  for (size_t i = 0; i < chars.size();) {
    uint32_t cp = chars[i].cp;
    if (cp == '\n') {
      lines.push_back({start, i, x});
      start = ++i;
      x = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    // A space never causes a break and may hang past the edge. Requiring i > start puts at least
    // one character on each wrapped line; without it, a box narrower than one glyph would loop
    // forever.
    if (x + adv[i] > maxWidth && i > start && cp != ' ') {
      if (lastSpace != SIZE_MAX) {
        // The line ends before the space, and the word after it is measured again from x = 0. In a
        // box 100 wide, with the space at 60 and the next word reaching 110, this line gets width
        // 60.
        lines.push_back({start, lastSpace, widthAtSpace});
        i = lastSpace + 1;
      } else {
        lines.push_back({start, i, x});
      }
      start = i;
      x = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    if (cp == ' ') {
      lastSpace = i;
      widthAtSpace = x;
    }
    x += adv[i];
    ++i;
  }
  // Pushed unconditionally, so empty text still has one line and a trailing newline adds an empty
  // one.
  lines.push_back({start, chars.size(), x});

  float total = 0, widest = 0;
  for (auto& line : lines) {
    // An empty line keeps the height of the style it sits in.
    size_t probe = line.begin < chars.size() ? line.begin : (chars.empty() ? SIZE_MAX : chars.size() - 1);
    float baseSize = probe == SIZE_MAX ? s.size : chars[probe].size;
    bool baseBold = probe == SIZE_MAX ? s.bold : chars[probe].bold;
    auto m = fonts.Pick(baseBold)->MetricsAt(baseSize);
    line.ascent = m.ascent;
    line.height = m.LineHeight();
    for (size_t i = line.begin; i < line.end; ++i) {
      auto cm = fonts.Pick(chars[i].bold)->MetricsAt(chars[i].size);
      line.ascent = std::max(line.ascent, cm.ascent);
      line.height = std::max(line.height, cm.LineHeight());
    }
    total += line.height;
    widest = std::max(widest, line.width);
  }
  out.size = {widest, total};
  out.lines = static_cast<int>(lines.size());

  // TextAlign runs row by row, three columns each: Right is 5, which gives column 2 and row 1.
  int col = static_cast<int>(s.align) % 3, row = static_cast<int>(s.align) / 3;
  float y = row == 0 ? 0 : (box.y - total) * (row == 1 ? 0.5f : 1.0f);
  for (auto& line : lines) {
    float penX = col == 0 ? 0 : (box.x - line.width) * (col == 1 ? 0.5f : 1.0f);
    float baseline = y + line.ascent;
    for (size_t i = line.begin; i < line.end; ++i) {
      const StyledChar& c = chars[i];
      const Font::Face& face = fonts.Pick(c.bold)->FaceFor(c.size);
      const Font::Glyph* g = face.Find(c.cp);
      if (g && g->box.width > 0 && g->box.height > 0) {
        float k = c.size / face.pixelSize;
        out.glyphs.push_back({{penX + g->box.x * k, baseline + g->box.y * k, g->box.width * k, g->box.height * k},
                              g->uv,
                              face.atlas.get(),
                              c.color,
                              c.marked,
                              &face,
                              c.cp,
                              k});
      }
      penX += adv[i];
    }
    y += line.height;
  }
  return out;
}

glm::vec2 MeasureText(const FontSet& fonts, std::string_view text, const TextSettings& settings) {
  TextSettings s = settings;
  s.wrap = false;
  s.align = TextAlign::TopLeft;
  return LayOutText(fonts, text, s).size;
}

void EmitText(DrawList2D& out, const TextLayout& layout, glm::vec2 origin, const TextLook& look, const Rect& clip) {
  auto mul = [](Color a, Color b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; };
  auto at = [&](const PlacedGlyph& g, glm::vec2 offset, float grow) {
    return Rect{origin.x + offset.x + g.rect.x - grow * g.scale, origin.y + offset.y + g.rect.y - grow * g.scale,
                g.rect.width + 2 * grow * g.scale, g.rect.height + 2 * grow * g.scale};
  };
  auto fillColor = [&](const PlacedGlyph& g) { return mul(g.marked ? g.color : look.color, look.tint); };
  auto pass = [&](glm::vec2 offset, const Color* only) {
    for (auto& g : layout.glyphs) out.AddQuad(at(g, offset, 0), g.uv, only ? *only : fillColor(g), g.atlas, clip);
  };
  float d = look.edgeSize;
  Color ec = mul(look.edgeColor, look.tint);
  if (look.edge == TextEdge::Shadow && d > 0) pass({d, d}, &ec);
  if (look.edge != TextEdge::Outline || d <= 0) return pass({0, 0}, nullptr);

  auto edgeOf = [&](const PlacedGlyph& g) {
    // The edge width is passed in baked pixels: an edge of 2 on a glyph at scale 0.5 asks for 4.
    return g.face ? g.face->EdgeOf(g.codepoint, d / g.scale, look.edgeColor.a) : std::nullopt;
  };
  // Bake what is new first: a page filled now must not move what this label already placed.
  bool complete = true;
  // edgeOf stands left of && so that it runs for every glyph; the other way round, baking would
  // stop at the first failure.
  for (auto& g : layout.glyphs) complete = edgeOf(g).has_value() && complete;
  // A single glyph without an edge sends the whole label down this path, so its letters share one
  // kind of outline.
  if (!complete) {
    // Glyphs the edge atlas cannot hold keep the eight offset copies.
    const glm::vec2 around[] = {{-d, 0}, {d, 0}, {0, -d}, {0, d}, {-d, -d}, {d, -d}, {-d, d}, {d, d}};
    for (glm::vec2 o : around) pass(o, &ec);
    return pass({0, 0}, nullptr);
  }
  // The edge's alpha is in the atlas already; the tint still fades it.
  Color edgeQuad{ec.r, ec.g, ec.b, look.tint.a};
  // All edges go out before the first fill, so a letter's outline cannot cover its neighbour's
  // fill.
  for (auto& g : layout.glyphs) {
    auto e = edgeOf(g);
    out.AddQuad(at(g, {0, 0}, e->grow), e->edgeUv, edgeQuad, e->texture, clip);
  }
  for (auto& g : layout.glyphs) {
    auto e = edgeOf(g);
    out.AddQuad(at(g, {0, 0}, 0), e->fillUv, fillColor(g), e->texture, clip);
  }
}

}  // namespace eng
