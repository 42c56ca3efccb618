// The keys of a screen: the device back button (Escape on the desktop) presses the first of its buttons
// that is on screen and interactable, so back always does what the screen's own back, close or exit button
// does; Enter and Space press the interface's highlighted button, Tab and the arrows move the highlight.
#pragma once
#include <vector>

#include "engine/core/reflection.h"
#include "engine/ui/controls.h"

namespace game {

class BackKey : public eng::Behaviour {
  ENG_CLASS(BackKey)
 public:
  std::vector<eng::Ref<eng::Button>> buttons;  // in order of preference

  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<BackKey>& c);

 private:
  bool PressBack();
};

}  // namespace game
