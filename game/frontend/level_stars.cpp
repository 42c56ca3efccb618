// Best stars per level: a string of digits under the mode's key, level 1 first.
#include "game/frontend/level_stars.h"

#include <algorithm>


namespace game {

namespace {

int DigitAt(const std::string& digits, int level) {
  if (level < 1 || level > static_cast<int>(digits.size())) return 0;
  char c = digits[level - 1];
  return c >= '0' && c <= '0' + kMaxStars ? c - '0' : 0;  // a hand-edited store must not show 9 stars
}

}  // namespace

int BestStars(const eng::Store& store, Mode mode, int level) {
  return DigitAt(store.GetString(KeysOf(mode).stars, ""), level);
}

void RecordStars(eng::Store& store, Mode mode, int level, int stars) {
  if (level < 1 || level > kStarLevels) return;  // a stray level number must not grow the string
  const char* key = KeysOf(mode).stars;
  std::string digits = store.GetString(key, "");
  if (static_cast<int>(digits.size()) < level) digits.resize(level, '0');
  int best = std::max(DigitAt(digits, level), std::clamp(stars, 0, kMaxStars));
  digits[level - 1] = static_cast<char>('0' + best);
  store.SetString(key, digits);
}

std::string StarsText(int stars) {
  stars = std::clamp(stars, 0, kMaxStars);
  std::string text;
  for (int i = 0; i < stars; ++i) text += "\u2605";
  if (stars == kMaxStars) return text;
  // Stars still to win are hollow as well as dim: they differ by shape, not by colour alone.
  text += "<color=#ffffff80>";
  for (int i = stars; i < kMaxStars; ++i) text += "\u2606";
  return text + "</color>";
}

}  // namespace game
