// The transfer code: the player's progress as a short code to type on another device, e.g.
// "1A2B-C3D4-...". Plain values in and out, no store and no engine, so a fuzz target can feed it anything.
// Layout (bytes, then base-32 in groups of four): format version, the numbers as unsigned varints, each
// mode's stars packed two bits a level, then a CRC-16 of everything before it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct ModeProgress {
  int levelOpen = 1;
  int currentLevel = 1;
  int weapon = 0;
  std::string stars;  // one digit 0..3 a level, level 1 first; at most kMaxStarLevels
  bool operator==(const ModeProgress&) const = default;
};

struct ProgressSet {
  int mode = 0;           // 0 gun, 1 bow
  int weaponFloor = 0;    // unlock floor of the weapon screens, 0..3
  int cashin = 0;         // >= 0
  ModeProgress gun, bow;
  bool operator==(const ProgressSet&) const = default;
};

inline constexpr int kTransferFormat = 1;
inline constexpr int kMaxStarLevels = 24;
inline constexpr int kMaxLevelNumber = 99;

std::string EncodeTransferCode(const ProgressSet& progress);

// Spaces, dashes and letter case do not matter; I and L read as 1, O as 0. Without a value `why` says what
// is wrong in words a player can act on.
std::optional<ProgressSet> DecodeTransferCode(std::string_view code, std::string* why = nullptr);

}  // namespace game
