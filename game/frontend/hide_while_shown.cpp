// Swaps a panel with the screen below it.
#include "game/frontend/hide_while_shown.h"

namespace game {

void HideWhileShown::SetShown(bool shown) {
  for (auto& ref : objects)
    if (eng::SceneObject* o = ref.get(); o && !o->removed()) o->SetActive(shown);
}

void HideWhileShown::Reflect(eng::ClassBuilder<HideWhileShown>& c) { c.Field("objects", &HideWhileShown::objects); }

}  // namespace game
