// Turns SDL's events into the Input service's events, and applies its cursor settings to the window.
#pragma once
#include <cstdint>
#include <map>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/input/input.h"

union SDL_Event;

namespace eng {

// SDL key codes to the engine's; Android's back button reads as escape. Keys without a name: nullopt.
std::optional<KeyCode> KeyFromSdl(int32_t sdlKey);

class SdlInputPump {
 public:
  // Window size in the pixels of mouse positions; SDL gives touches from 0 to 1. Resize events update it.
  glm::vec2 windowSize{1, 1};
  float pixelRatio = 1;  // drawable pixels per window point: mouse positions come in points

  // Feeds one event; events that are not input (quit, lifecycle, ...) are left to the caller.
  // Losing the window's focus lets go of everything, so no key stays held.
  void Feed(Input& input, const SDL_Event& event);
  // Applies the lock (relative mouse mode) and visibility when they changed; needs SDL's video.
  void ApplyCursor(const Input& input);

 private:
  int SmallFinger(int64_t sdlFinger, bool down);

  std::map<int64_t, int> fingers_;  // SDL's finger ids are large numbers; behaviours see 0, 1, 2, ...
  std::optional<bool> appliedLocked_;
  std::optional<bool> appliedVisible_;
};

}  // namespace eng
