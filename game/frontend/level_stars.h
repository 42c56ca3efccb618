// The best stars won on each level of a mode, kept in the store as one digit a level; shown on the grid tiles.
#pragma once
#include <string>

#include "engine/platform/store.h"
#include "game/progress/mode.h"

namespace game {

inline constexpr int kMaxStars = 3;
inline constexpr int kStarLevels = 24;  // the level table's rows per mode

// 0 for a level never won (or outside the stored digits).
int BestStars(const eng::Store& store, Mode mode, int level);
// Keeps the better of `stars` and what the level already holds; levels below 1 are ignored.
void RecordStars(eng::Store& store, Mode mode, int level, int stars);
// A tile's stars: the won ones bright and solid, the rest dim and hollow.
std::string StarsText(int stars);

}  // namespace game
