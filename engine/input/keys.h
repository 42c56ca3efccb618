// Keyboard keys: the engine's key codes and their text names ("a", "escape", "left shift", ...).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

enum class KeyCode : uint8_t {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Escape, Space, Return, Enter, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Left, Right, Up, Down,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash, BackQuote,
  Count
};

inline constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

// Exact lower-case names; "enter" is the keypad's, "return" the main one.
std::optional<KeyCode> FindKey(std::string_view name);
std::string_view KeyName(KeyCode code);

}  // namespace eng
