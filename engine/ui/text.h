// Text layout: UTF-8 with <size=N>, <color=#rrggbb(aa)> and <b> markup, alignment, word wrap,
// measurement, and glyph quads into a draw list (with an outline or a shadow).
// An outline is one quad per glyph from the face's edge atlas, under the fill.
#pragma once
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/render/draw_list.h"
#include "engine/ui/font.h"

namespace eng {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
enum class TextEdge { None, Outline, Shadow };

struct TextSettings {
  float size = 24;  // pixels of the unmarked text
  float scale = 1;  // pixels per unit of <size=N>
  bool bold = true;
  TextAlign align = TextAlign::TopLeft;
  bool wrap = false;  // break lines at spaces to fit the box width
  bool operator==(const TextSettings&) const = default;
};

struct PlacedGlyph {
  Rect rect;  // pixels from the box's top left
  Rect uv;
  const Texture* atlas = nullptr;
  Color color;          // markup colour, used when `marked`
  bool marked = false;  // inside <color=...>
  const Font::Face* face = nullptr;  // the bake it came from, for its outline
  uint32_t codepoint = 0;
  float scale = 1;  // pixels per baked pixel
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  glm::vec2 size{0};  // pixels the lines take, before alignment
  int lines = 0;
};

// Lays `text` out in a box of `box` pixels (used for alignment and wrapping; 0 = unbounded).
TextLayout LayOutText(const FontSet& fonts, std::string_view text, const TextSettings& settings,
                      glm::vec2 box = {0, 0});
// Pixels the text takes unbounded (wrap off): the widest line and the lines' total height.
glm::vec2 MeasureText(const FontSet& fonts, std::string_view text, const TextSettings& settings);

struct TextLook {
  Color color;  // of unmarked glyphs
  Color tint;   // multiplies every glyph, the edge too
  TextEdge edge = TextEdge::None;
  Color edgeColor{0, 0, 0, 0.8f};
  float edgeSize = 2;  // pixels
};
void EmitText(DrawList2D& out, const TextLayout& layout, glm::vec2 origin, const TextLook& look, const Rect& clip = {});

// Decodes one UTF-8 sequence at `i` and moves past it; bad bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace eng

ENG_ENUM(eng::TextAlign, {"TopLeft", eng::TextAlign::TopLeft}, {"Top", eng::TextAlign::Top},
         {"TopRight", eng::TextAlign::TopRight}, {"Left", eng::TextAlign::Left}, {"Center", eng::TextAlign::Center},
         {"Right", eng::TextAlign::Right}, {"BottomLeft", eng::TextAlign::BottomLeft},
         {"Bottom", eng::TextAlign::Bottom}, {"BottomRight", eng::TextAlign::BottomRight})
ENG_ENUM(eng::TextEdge, {"None", eng::TextEdge::None}, {"Outline", eng::TextEdge::Outline},
         {"Shadow", eng::TextEdge::Shadow})
