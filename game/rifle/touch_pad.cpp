// The touch pad's layout, its four queries over this frame's touches and its drawing.
#include "game/rifle/touch_pad.h"

#include <optional>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

// A summed drag no longer than this counts as no direction, which keeps OnTouchDirection from
// dividing by zero.
constexpr float kZeroLength = 0.00001f;

// The empty list is static because the function returns a reference, which must outlive the call
// when there is no active world or no input.
const std::vector<eng::Touch>& Touches() {
  static const std::vector<eng::Touch> none;
  eng::World* w = eng::World::Active();
  return w && w->input ? w->input->touches() : none;
}

// The platform's touches are already top-left interface pixels, so they need no y flip here.
glm::vec2 InterfacePoint(const eng::Touch& t) { return t.position; }

bool IsEnd(eng::TouchPhase p) { return p == eng::TouchPhase::Ended || p == eng::TouchPhase::Canceled; }

}  // namespace

void TouchPad::Initial() { Initial(eng::SurfaceSize()); }

// Mirroring works on the freshly laid-out area, so repeated calls do not flip the pad back and
// forth: on a 1920-pixel screen, a pad 200 wide at x 100 lands at 1920 - 100 - 200 = 1620. With a
// bad anchor the area stays, but the knob's rest point is still taken from it.
void TouchPad::Initial(glm::ivec2 screen) {
  if (std::optional<eng::Rect> area = eng::LayOutPad(ButtonArea, Position, screen, {layoutScale, minimumSide})) {
    AreaTouch = *area;
    if (mirrored) AreaTouch.x = static_cast<float>(screen.x) - AreaTouch.x - AreaTouch.width;
  }
  else if (!std::exchange(anchorReported_, true))
    eng::Log("TouchScreenVal1: anchor {} is none of the nine; the pad keeps its area", static_cast<int>(Position));
  buttonPositionInitial = {AreaTouch.x + AreaTouch.width / 2, AreaTouch.y + AreaTouch.height / 2};
}

bool TouchPad::Inside(glm::vec2 p) const {
  return p.x >= AreaTouch.x && p.x <= AreaTouch.x + AreaTouch.width && p.y >= AreaTouch.y &&
         p.y <= AreaTouch.y + AreaTouch.height;
}

// A touch ending anywhere on the screen clears IsPressed, not just one on this pad. Laying out
// again on every draw picks up a new screen size or scale; queries made before the draw still use
// the previous area.
void TouchPad::Housekeeping() {
  for (const eng::Touch& t : Touches())
    if (IsEnd(t.phase)) IsPressed = false;
  Initial();
}

// A resting finger answers true on every frame it is held, while a moving one does not count as a
// press.
bool TouchPad::OnTouchPress() {
  buttonPosition = buttonPositionInitial;
  bool result = false;
  for (const eng::Touch& t : Touches()) {
    if (t.phase != eng::TouchPhase::Began && t.phase != eng::TouchPhase::Stationary) {
      IsPressed = false;
    } else if (Inside(InterfacePoint(t))) {
      IsPressed = true;
      result = true;
    }
  }
  return result;
}

// Answers true on the frame a touch ends or is cancelled inside the pad; where that touch began is
// not checked.
bool TouchPad::OnTouchRelease() {
  buttonPosition = buttonPositionInitial;
  bool result = false;
  for (const eng::Touch& t : Touches()) {
    if (IsEnd(t.phase)) {
      if (Inside(InterfacePoint(t))) {
        IsPressed = true;
        result = true;
      }
    } else {
      IsPressed = false;
    }
  }
  return result;
}

// A touch inside the pad moves the knob; its way since the kept point, none on the frame it begins.
std::optional<glm::vec2> TouchPad::Follow(const eng::Touch& t, bool fixdrag) {
  glm::vec2 p = InterfacePoint(t);
  std::optional<glm::vec2> way;
  if (t.phase == eng::TouchPhase::Began) {
    controllerPositionNext = controllerPositionTemp = p;
  } else {
    controllerPositionNext = p;
    way = controllerPositionNext - controllerPositionTemp;
    // The way was measured before this step, so the kept point closes half the gap for the next
    // call: a finger held 80 pixels off gives 80, then 40, then 20. Each query that calls Follow
    // takes such a step. Without fixdrag the way is measured from the kept point, unchanged.
    if (fixdrag) controllerPositionTemp += (controllerPositionNext - controllerPositionTemp) * 0.5f;
  }
  buttonPosition = controllerPositionNext;
  IsPressed = true;
  return way;
}

// Adds up the ways of the touches on the pad and returns only their direction: a drag of (30, -40)
// in screen pixels becomes (30, 40), then (0.6, 0.8).
glm::vec2 TouchPad::OnTouchDirection(bool fixdrag) {
  buttonPosition = buttonPositionInitial;
  glm::vec2 sum{0};
  for (const eng::Touch& t : Touches()) {
    if (!Inside(InterfacePoint(t))) continue;
    if (std::optional<glm::vec2> d = Follow(t, fixdrag)) {
      sum.x += d->x;
      sum.y -= d->y;  // the answer points up
    }
  }
  float len = glm::length(sum);
  return len > kZeroLength ? sum / len : glm::vec2(0);
}

// Unlike OnTouchDirection, this gives raw pixels with y pointing down, and with several fingers
// the last one that has a way wins.
glm::vec2 TouchPad::OnDragDirection(bool fixdrag) {
  buttonPosition = buttonPositionInitial;
  glm::vec2 result{0};
  for (const eng::Touch& t : Touches()) {
    if (!Inside(InterfacePoint(t))) continue;
    if (std::optional<glm::vec2> d = Follow(t, fixdrag)) result = *d;
  }
  return result;
}

void TouchPad::Draw() {
  Housekeeping();
  eng::Ui* ui = eng::Ui::Current();
  if (!ui) return;
  if (!ImgBG.empty())
    if (const eng::Texture* bg = ui->FindSprite(ImgBG.name)) eng::Gui::Texture(AreaTouch, *bg);
  if (!ImgButton.empty())
    if (const eng::Texture* knob = ui->FindSprite(ImgButton.name)) {
      // The knob is half the pad's width, half as large again when pressed: 100 or 150 pixels on a
      // pad 200 wide.
      float side = AreaTouch.width / 2 * (IsPressed ? 1.5f : 1.0f);
      eng::Gui::Texture({buttonPosition.x - side / 2, buttonPosition.y - side / 2, side, side}, *knob);
    }
}

void TouchPad::Reflect(eng::StructBuilder<TouchPad>& c) {
  c.Field("Position", &TouchPad::Position);
  c.Field("ButtonArea", &TouchPad::ButtonArea);
  c.Field("AreaTouch", &TouchPad::AreaTouch);
  c.Field("ImgBG", &TouchPad::ImgBG);
  c.Field("ImgButton", &TouchPad::ImgButton);
  c.Field("IsPressed", &TouchPad::IsPressed);
}

}  // namespace game
