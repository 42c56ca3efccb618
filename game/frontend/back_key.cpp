// The back key: the first shown, interactable button of the list takes the press.
#include "game/frontend/back_key.h"

#include "engine/platform/app.h"

namespace game {

void BackKey::OnFrame() {
  if (!app().input().GetKeyDown("escape")) return;
  for (auto& ref : buttons) {
    eng::Button* b = ref.get();
    if (b && b->isActiveAndEnabled() && b->IsInteractable()) {
      b->Click();
      return;
    }
  }
}

void BackKey::Reflect(eng::ClassBuilder<BackKey>& c) { c.Field("buttons", &BackKey::buttons); }

}  // namespace game
