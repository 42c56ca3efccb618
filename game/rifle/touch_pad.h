// An on-screen touch pad: a rectangle placed by one of nine anchors that answers press, release, direction
// and drag questions about this frame's touches, and draws a background with a knob that follows the finger.
// A plain value held in its owner's fields.
#pragma once
#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "engine/ui/pad_layout.h"

namespace game {

using TouchPosition = eng::PadAnchor;  // the anchors by the names scene files use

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
  // Set by the owner (see eng::PadScale): screen pixels per unit of ButtonArea, and the least side in
  // pixels a pad may have, however small the screen. 1 and 0 lay ButtonArea out as pixels.
  float layoutScale = 1;
  float minimumSide = 0;
  bool mirrored = false;  // left-handed: laid out as its mirror image across the screen's middle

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
  std::optional<glm::vec2> Follow(const eng::Touch& touch, bool fixdrag);
  bool anchorReported_ = false;  // a bad anchor is logged once, not every frame
};

}  // namespace game
