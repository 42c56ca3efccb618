// The weapon mode and the level being played: the one place that knows which stored keys belong to which mode.
#pragma once
#include <optional>

#include "engine/platform/store.h"
#include "game/progress/keys.h"

namespace game {

enum class Mode { Gun = keys::kGunMode, Bow = keys::kBowMode };

// The stored keys of one mode.
struct ModeKeys {
  const char* currentLevel;  // int: the level to play, from 1
  const char* levelOpen;     // int: the highest open level
  const char* stars;         // string: best stars per level
  const char* weapon;        // int: the chosen gun or bow, 0..3
  int lastLevel;             // the highest level the mode's grid opens
};

// The highest level number a grid stores when asked (only rows that exist load); bounds the current level.
inline constexpr int kHighestLevelNumber = 99;

const ModeKeys& KeysOf(Mode mode);

// While a practice level plays (see Session), its mode and level stand in for the stored ones, which it
// never writes.

// The stored choice; null for a number that is neither mode (a hand-edited store).
std::optional<Mode> StoredMode(const eng::Store& store);

// The mode a level plays in: any number but the gun's plays the bow's level, as the level set-up always has.
Mode PlayedMode(const eng::Store& store);

void StoreMode(eng::Store& store, int mode);

// Gun mode with the scoped rifle chosen: the level plays on the sniper rig.
bool RifleChosen(const eng::Store& store);

// The level being played, from 1, under the played mode's key; 0 when none is stored.
int CurrentLevel(const eng::Store& store);

// The level a mode plays: its stored current level, or the practice level while practice plays that mode.
int LevelOf(const eng::Store& store, Mode mode);

// A level chosen for practice plays: no countdown, and the game stores nothing until a grid or the menu starts.
bool PracticePlaying();

}  // namespace game
