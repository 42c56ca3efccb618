// Game controller buttons and axes, by the engine's codes and by their text names ("a", "start", "leftx").
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

enum class PadButton : uint8_t {
  A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, LeftStick, RightStick, DpadUp, DpadDown, DpadLeft,
  DpadRight, Count
};
// Sticks read -1..1 (x positive right, y positive down, as the device reports it); triggers 0..1.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);
inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::Count);

std::optional<PadButton> FindPadButton(std::string_view name);
std::optional<PadAxis> FindPadAxis(std::string_view name);
std::string_view PadButtonName(PadButton button);
std::string_view PadAxisName(PadAxis axis);

}  // namespace eng
