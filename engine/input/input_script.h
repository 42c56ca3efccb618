// Scripted input for headless runs: touches, keys, screenshots and quitting at given frames.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/result.h"
#include "engine/input/input.h"

namespace eng {

struct ScriptEvent {
  enum class Kind { Down, Move, Up, Key, MouseMove, MouseButton, Wheel, PadButton, PadAxis, PadAdded, PadRemoved, Focus, Screenshot, Quit };
  uint64_t frame = 0;
  Kind kind = Kind::Quit;
  int finger = 0;            // Down, Move, Up
  glm::vec2 position{0};     // Down, Move, Up, MouseMove: window pixels from the top left
  KeyCode key = KeyCode::A;  // Key
  int button = 0;            // MouseButton: Input::kLeftButton..kMiddleButton
  float steps = 0;           // Wheel
  PadButton padButton = PadButton::A;    // PadButton
  PadAxis padAxis = PadAxis::LeftX;      // PadAxis
  float value = 0;                       // PadAxis: -1..1, triggers 0..1
  bool down = false;         // Key, MouseButton, PadButton; Focus: true when gained
  std::string file;          // Screenshot: a plain file name ending in .png
};

// What the application should do after feeding a frame's events.
struct ScriptActions {
  std::vector<std::string> screenshots;  // plain file names, in script order
  std::optional<bool> focused;           // the window's focus, as the last focus line of the frame left it
  bool quit = false;
};

class InputScript {
 public:
  std::vector<ScriptEvent> events;  // frames never decrease

  // Feeds the events of `frame` (counted from 1, like the clock) in script order.
  ScriptActions Apply(Input& input, uint64_t frame) const;
  uint64_t lastFrame() const { return events.empty() ? 0 : events.back().frame; }
};

// Lines "<frame> down|move|up <finger> <x> <y>", "<frame> key <name> down|up", "<frame> mouse move <x> <y>",
// "<frame> mouse down|up left|right|middle", "<frame> wheel <steps>", "<frame> focus lost|gained",
// "<frame> pad button <name> down|up", "<frame> pad axis <name> <value>", "<frame> pad added|removed",
// "<frame> screenshot <file.png>", "<frame> quit"; '#' starts a comment. Errors read "line N: <reason>".
// A mouse move feeds the pointer's position; while the mouse is relative only its movement counts.
Result<InputScript> ParseInputScript(std::string_view text);

// Letters, digits, '.', '_' and '-', not starting with '.', ending in ".png"; safe to join to a folder.
bool IsScreenshotName(std::string_view name);

}  // namespace eng
