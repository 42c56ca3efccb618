// Hides other objects while its own object is shown, and shows them again when it goes: a full-screen
// panel with a see-through middle keeps the screen under it from showing through, however it was opened.
#pragma once
#include <vector>

#include "engine/core/reflection.h"

namespace game {

class HideWhileShown : public eng::Behaviour {
  ENG_CLASS(HideWhileShown)
 public:
  std::vector<eng::Ref<eng::SceneObject>> objects;

  void OnEnable() override { SetShown(false); }
  void OnDisable() override { SetShown(true); }
  static void Reflect(eng::ClassBuilder<HideWhileShown>& c);

 private:
  void SetShown(bool shown);
};

}  // namespace game
