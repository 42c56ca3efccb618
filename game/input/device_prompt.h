// A prompt that follows the device the player last used: the label's own text for touches, `mouseText` while
// the desktop mouse plays, and `padText` while a game controller is what the player holds.
#pragma once
#include <string>

#include "engine/core/reflection.h"

namespace game {

class DevicePrompt : public eng::Behaviour {
  ENG_CLASS(DevicePrompt)
 public:
  std::string padText;
  std::string mouseText;

  void OnStart() override;
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<DevicePrompt>& c);

 private:
  std::string ownText_;  // the label's text as the scene set it
};

}  // namespace game
