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
  // The window's size in points (what SDL gives mouse positions in) and in drawable pixels (what the
  // interface is laid out in; larger on high-density screens). SDL gives touches from 0 to 1 of the window.
  // The owner sets both from the window before feeding, as no event reports them for a window never resized.
  void SetWindowSize(glm::vec2 points, glm::vec2 pixels);

  // Feeds one event; events that are not input (quit, lifecycle, ...) are left to the caller.
  // Losing the window's focus lets go of everything, so no key stays held.
  void Feed(Input& input, const SDL_Event& event);
  // Applies the lock (relative mouse mode) and visibility when they changed; needs SDL's video.
  void ApplyCursor(const Input& input);

  // Game controllers: opens those attached now and, from then on, those plugged in (with their events).
  // Without it no controller is opened, as in headless runs.
  void StartControllers();
  // Plays the vibrations asked since the last call on every open controller.
  void ApplyRumble(Input& input);
  SdlInputPump() = default;
  SdlInputPump(const SdlInputPump&) = delete;
  SdlInputPump& operator=(const SdlInputPump&) = delete;
  ~SdlInputPump();

 private:
  int SmallFinger(int64_t sdlFinger, bool down);
  void OpenController(int deviceIndex, Input& input);
  glm::vec2 ToPixels(int x, int y) const { return glm::vec2(x, y) * pixelsPerPoint_; }

  glm::vec2 pixels_{1, 1};
  glm::vec2 pixelsPerPoint_{1, 1};

  std::map<int64_t, int> fingers_;  // SDL's finger ids are large numbers; behaviours see 0, 1, 2, ...
  std::optional<bool> appliedLocked_;
  std::optional<bool> appliedVisible_;
  bool controllers_ = false;
  std::map<int32_t, void*> open_;  // SDL instance id -> its SDL_GameController
};

}  // namespace eng
