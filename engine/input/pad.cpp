// The tables of controller button and axis names, in the order of their codes.
#include "engine/input/pad.h"

#include <array>

namespace eng {

namespace {
// Two tables indexed by enum value serve both directions: a name is found by walking its table and
// casting the index to the code, and a code is turned back by indexing, so a reordered entry would
// change both.
constexpr std::array<std::string_view, kPadButtonCount> kButtonNames = {
    "a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder", "leftstick", "rightstick",
    "dpup", "dpdown", "dpleft", "dpright",
};
constexpr std::array<std::string_view, kPadAxisCount> kAxisNames = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger",
};
// Too few initialisers would leave empty names at the end, so checking the last entry catches a
// missing one, though not two swapped ones.
static_assert(kButtonNames.back() == "dpright" && kAxisNames.back() == "righttrigger", "one name per code");

template <class Code, size_t N>
std::optional<Code> Find(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<Code>(i);
  return std::nullopt;
}
}  // namespace

std::optional<PadButton> FindPadButton(std::string_view name) { return Find<PadButton>(kButtonNames, name); }
std::optional<PadAxis> FindPadAxis(std::string_view name) { return Find<PadAxis>(kAxisNames, name); }

std::string_view PadButtonName(PadButton button) {
  // Count, or a value cast from outside the enum, lands past the table and reads "?".
  auto i = static_cast<size_t>(button);
  return i < kButtonNames.size() ? kButtonNames[i] : std::string_view("?");
}
std::string_view PadAxisName(PadAxis axis) {
  auto i = static_cast<size_t>(axis);
  return i < kAxisNames.size() ? kAxisNames[i] : std::string_view("?");
}

}  // namespace eng
