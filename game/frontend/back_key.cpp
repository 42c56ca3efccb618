// The keys of a screen: back on Escape, the highlighted button on Enter and Space, Tab and the arrows.
#include "game/frontend/back_key.h"

#include "engine/platform/app.h"
#include "engine/ui/ui.h"

namespace game {

void BackKey::OnFrame() {
  eng::Input& in = app().input();
  if (in.GetKeyDown("escape") && PressBack()) return;
  eng::Ui* ui = eng::Ui::Of(world());
  if (!ui) return;
  bool shift = in.GetKey("left shift") || in.GetKey("right shift");
  using eng::KeyMove;
  if (in.GetKeyDown("return") || in.GetKeyDown("enter") || in.GetKeyDown("space")) ui->KeyStep(KeyMove::Press);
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

void BackKey::Reflect(eng::ClassBuilder<BackKey>& c) { c.Field("buttons", &BackKey::buttons); }

}  // namespace game
