// A float read exactly as std::from_chars would (no spaces, no '+', no hex), for C++ libraries whose
// from_chars reads integers only.
#pragma once
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace eng {

inline bool ReadFloat(std::string_view s, float& out) {
  std::string_view digits = s.substr(!s.empty() && s[0] == '-' ? 1 : 0);
  if (digits.empty() || std::isspace(static_cast<unsigned char>(digits[0])) || digits[0] == '+' ||
      digits[0] == '-' || (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')))
    return false;
  std::string text(s);
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return false;
  out = v;
  return true;
}

}  // namespace eng
