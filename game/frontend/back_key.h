// The keys of a screen: the device back button (Escape on the desktop) presses the first of its buttons
// that is on screen and interactable, so back always does what the screen's own back, close or exit button
// does; Enter and Space press the interface's highlighted button, Tab and the arrows move the highlight.
// A game controller does the same: B and Back go back, A presses, the d-pad and the left stick move the
// highlight; Start presses too, or, where the screen is a level, goes back, which pauses it.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui.h"

namespace game {

class BackKey : public eng::Behaviour {
  ENG_CLASS(BackKey)
 public:
  std::vector<eng::Ref<eng::Button>> buttons;  // in order of preference
  bool startPauses = false;  // a controller's Start goes back, as in a level, rather than pressing

  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<BackKey>& c);

 private:
  bool PressBack();
  std::optional<eng::KeyMove> StickStep(const eng::Input& in);

  bool stickHeld_ = false;  // the stick has stepped and not come back yet
};

}  // namespace game
