// An on-screen touch pad: a rectangle placed by one of nine anchors that answers press, release, direction
// and drag questions about this frame's touches, and draws a background with a knob that follows the finger.
// A plain value held in its owner's fields.
#pragma once
#include <glm/vec2.hpp>

#include "engine/core/reflection.h"

namespace game {

enum class TouchPosition {
  Top = 0,
  Middle = 1,
  Bottom = 2,
  TopLeft = 3,
  TopRight = 4,
  MiddleLeft = 5,
  MiddleRight = 6,
  BottomLeft = 7,
  BottomRight = 8,
};

struct TouchPad {
  TouchPosition Position = TouchPosition::Middle;
  eng::Rect ButtonArea;
  eng::Rect AreaTouch;
  glm::vec2 controllerPositionTemp{0};
  glm::vec2 controllerPositionNext{0};
  eng::SpriteName ImgBG;
  eng::SpriteName ImgButton;
  bool IsPressed = false;
  glm::vec2 buttonPosition{0};
  glm::vec2 buttonPositionInitial{0};
  // Set by the owner: screen pixels per unit of ButtonArea (an interface canvas's scale), and the least
  // side in pixels a pad may have, however small the screen. 1 and 0 lay ButtonArea out as pixels.
  float layoutScale = 1;
  float minimumSide = 0;

  TouchPad() { Initial(); }
  TouchPad(eng::Rect area, TouchPosition anchor) : Position(anchor), ButtonArea(area) { Initial(); }

  // The layout on the current screen size.
  void Initial();
  void Initial(glm::ivec2 screen);
  void Housekeeping();  // run by Draw
  bool OnTouchPress();
  bool OnTouchRelease();
  glm::vec2 OnTouchDirection(bool fixdrag);
  glm::vec2 OnDragDirection(bool fixdrag);
  void Draw();

  bool Inside(glm::vec2 p) const;

  static void Reflect(eng::StructBuilder<TouchPad>& c);

 private:
  bool anchorReported_ = false;  // a bad anchor is logged once, not every frame
};

}  // namespace game

// Anchors load by name or by their integer value; an integer outside the nine loads as it is, and the
// layout then leaves the pad's area alone.
template <>
struct eng::Codec<game::TouchPosition> {
  static Result<void> Load(const Json& j, game::TouchPosition& out, LoadContext& ctx);
  static Json Dump(const game::TouchPosition& v);
  static void Copy(game::TouchPosition& dst, const game::TouchPosition& src, CloneContext&) { dst = src; }
};
