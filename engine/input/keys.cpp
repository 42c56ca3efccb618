// The table of key names, in the order of KeyCode.
#include "engine/input/keys.h"

#include <array>

namespace eng {

namespace {
// Converts between key codes and text names through one table, indexed by the numeric value of the
// code. Adding or moving a KeyCode means changing the table at the same position.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "escape", "space", "return", "enter", "tab", "backspace", "delete", "insert", "home", "end", "page up", "page down",
    "left", "right", "up", "down",
    "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt",
    "-", "=", "[", "]", "\\", ";", "'", ",", ".", "/", "`",
};
// With a name missing, the array's last element would be an empty view and the build stops here.
static_assert(kNames.back() == "`", "one name per key code, in order");
}  // namespace

std::optional<KeyCode> FindKey(std::string_view name) {
  // A linear, case-sensitive scan; the index of the match is the key code itself.
  for (int i = 0; i < kKeyCount; ++i)
    if (kNames[i] == name) return static_cast<KeyCode>(i);
  return std::nullopt;
}

std::string_view KeyName(KeyCode code) {
  int i = static_cast<int>(code);
  return i >= 0 && i < kKeyCount ? kNames[i] : std::string_view("?");
}

}  // namespace eng
