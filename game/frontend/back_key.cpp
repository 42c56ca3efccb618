// The keys of a screen: back on Escape, the highlighted button on Enter and Space, Tab and the arrows; a
// game controller's B and Back as Escape, A as Enter, Start as either, the d-pad and left stick as arrows.
#include "game/frontend/back_key.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/app.h"
#include "engine/ui/ui.h"

namespace game {

namespace {
constexpr float kStickPush = 0.6f;     // a stick pushed this far steps the highlight once
constexpr float kStickRelease = 0.3f;  // and must come back within this before the next step
}  // namespace

// The left stick as four arrows: one step per push, the way it points most.
std::optional<eng::KeyMove> BackKey::StickStep(const eng::Input& in) {
  float x = in.GetPadAxis(eng::PadAxis::LeftX), y = in.GetPadAxis(eng::PadAxis::LeftY);
  float reach = std::max(std::abs(x), std::abs(y));
  if (reach < kStickRelease) stickHeld_ = false;
  if (stickHeld_ || reach < kStickPush) return std::nullopt;
  stickHeld_ = true;
  using eng::KeyMove;
  if (std::abs(x) >= std::abs(y)) return x > 0 ? KeyMove::Right : KeyMove::Left;
  return y > 0 ? KeyMove::Down : KeyMove::Up;
}

void BackKey::OnFrame() {
  eng::Input& in = app().input();
  using eng::PadButton;
  bool start = in.GetPadButtonDown(PadButton::Start);
  bool back = in.GetKeyDown("escape") || in.GetPadButtonDown(PadButton::B) || in.GetPadButtonDown(PadButton::Back) ||
              (start && startPauses);
  std::optional<eng::KeyMove> stick = StickStep(in);
  if (back && PressBack()) return;
  eng::Ui* ui = eng::Ui::Of(world());
  if (!ui) return;
  bool shift = in.GetKey("left shift") || in.GetKey("right shift");
  using eng::KeyMove;
  if (stick) ui->KeyStep(*stick);
  else if (in.GetPadButtonDown(PadButton::A) || (start && !startPauses)) ui->KeyStep(KeyMove::Press);
  else if (in.GetPadButtonDown(PadButton::DpadLeft)) ui->KeyStep(KeyMove::Left);
  else if (in.GetPadButtonDown(PadButton::DpadRight)) ui->KeyStep(KeyMove::Right);
  else if (in.GetPadButtonDown(PadButton::DpadUp)) ui->KeyStep(KeyMove::Up);
  else if (in.GetPadButtonDown(PadButton::DpadDown)) ui->KeyStep(KeyMove::Down);
  else if (in.GetKeyDown("return") || in.GetKeyDown("enter") || in.GetKeyDown("space")) ui->KeyStep(KeyMove::Press);
  else if (in.GetKeyDown("tab")) ui->KeyStep(shift ? KeyMove::Previous : KeyMove::Next);
  else if (in.GetKeyDown("left")) ui->KeyStep(KeyMove::Left);
  else if (in.GetKeyDown("right")) ui->KeyStep(KeyMove::Right);
  else if (in.GetKeyDown("up")) ui->KeyStep(KeyMove::Up);
  else if (in.GetKeyDown("down")) ui->KeyStep(KeyMove::Down);
}

bool BackKey::PressBack() {
  for (auto& ref : buttons) {
    eng::Button* b = ref.get();
    if (b && b->isActiveAndEnabled() && b->IsInteractable()) {
      b->Click();
      return true;
    }
  }
  return false;
}

void BackKey::Reflect(eng::ClassBuilder<BackKey>& c) {
  c.Field("buttons", &BackKey::buttons);
  c.Field("startPauses", &BackKey::startPauses);
}

}  // namespace game
