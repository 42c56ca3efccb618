// Written by tools/scenes/gameplay.py from tools/scenes/levels.py; change the level list there.
// level, bow, group, gunGroup, text, sky, anchor (pos1..3), position (A, B), guide, environment
#pragma once

#include "game/level/level_manager.h"

namespace game::level_rows {

// The values fill Row by position, so a field added or moved in Row shifts every column here.
// Level 16, for example, spawns ActiveLevels[15] and Environments[3], shows skybox[4], moves
// Celebration to pos3 and puts the player at kPositionB. Levels 1 to 10 have 0 for anchor and
// position, which leaves both objects where the scene placed them. The number in the text is only
// shown: the win depends on the targets left, so the spawned group has to hold as many as the text
// promises.
inline constexpr LevelManager::Row kGun[] = {
    {1, false, 0, true, "Shoot 3 bottles", 0, 0, 0, false, 0},
    {2, false, 1, true, "Shoot 6 bottles", 1, 0, 0, false, 0},
    {3, false, 2, true, "Shoot 8 bottles", 2, 0, 0, false, 0},
    {4, false, 3, true, "Shoot 6 bottles", 3, 0, 0, false, 0},
    {5, false, 4, true, "Shoot 6 bottles", 4, 0, 0, false, 0},
    {6, false, 5, true, "Shoot 6 bottles", 0, 0, 0, false, 1},
    {7, false, 6, true, "Shoot 8 bottles", 1, 0, 0, false, 1},
    {8, false, 7, true, "Shoot 5 bottles", 2, 0, 0, false, 1},
    {9, false, 8, true, "Shoot 8 bottles", 3, 0, 0, false, 1},
    {10, false, 9, true, "Shoot 12 bottles", 4, 0, 0, false, 1},
    {11, false, 10, true, "Shoot 8 Plates", 0, 2, 1, false, 2},
    {12, false, 11, true, "Shoot 8 Plates", 1, 2, 1, false, 2},
    {13, false, 12, true, "Shoot 5 Plates", 2, 2, 1, false, 2},
    {14, false, 13, true, "Shoot 4 Plates", 3, 2, 1, false, 2},
    {15, false, 14, true, "Shoot 8 Plates", 4, 2, 1, false, 2},
    {16, false, 15, true, "Shoot 5 Light Bulbs", 4, 3, 2, false, 3},
    {17, false, 16, true, "Shoot 6 Light Bulbs", 4, 3, 2, false, 3},
    {18, false, 17, true, "Shoot 10 Light Bulbs", 4, 3, 2, false, 3},
    {19, false, 18, true, "Shoot 8 Light Bulbs", 4, 3, 2, false, 3},
    {20, false, 19, true, "Shoot 6 Light Bulbs", 4, 3, 2, false, 3},
    {21, false, 20, true, "Shoot 5 Targets", 0, 0, 0, false, -1},
    {22, false, 21, true, "Shoot 4 Targets", 4, 0, 0, false, -1},
    {23, false, 22, true, "Shoot 8 Targets", 4, 0, 0, false, -1},
    {24, false, 23, true, "Shoot 10 Targets", 4, 0, 0, false, -1},
};

// FindRow returns the first row whose level matches, so a second row with the same level would
// never be used. The row order itself does not matter, and the count follows the array's size.
// Level 23 shows how the columns part from the mode: bow is true but gunGroup is too, so it spawns
// ActiveLevels[22], with skybox[2] and Environments[4]. Levels 16 to 24 move neither the player
// nor Celebration.
inline constexpr LevelManager::Row kBow[] = {
    {1, true, 0, false, "Shoot 3 Targets", 0, 2, 1, false, 2},
    {2, true, 1, false, "Shoot 6 Targets", 1, 2, 1, false, 2},
    {3, true, 2, false, "Shoot 8 Targets", 2, 2, 1, false, 2},
    {4, true, 3, false, "Shoot 6 Targets", 3, 2, 1, false, 2},
    {5, true, 4, false, "Shoot 6 Targets", 4, 2, 1, false, 2},
    {6, true, 5, false, "Shoot 6 Targets", 3, 1, 1, true, 5},
    {7, true, 6, false, "Shoot 8 Targets", 3, 1, 1, true, 5},
    {8, true, 7, false, "Shoot 5 Targets", 3, 1, 1, true, 5},
    {9, true, 8, false, "Shoot 8 Targets", 3, 1, 1, true, 5},
    {10, true, 9, false, "Shoot 12 Targets", 3, 1, 1, true, 5},
    {11, true, 10, false, "Shoot 8 Targets", 0, 2, 1, true, 2},
    {12, true, 11, false, "Shoot 8 Targets", 1, 2, 1, true, 2},
    {13, true, 12, false, "Shoot 5 Targets", 2, 2, 1, true, 2},
    {14, true, 13, false, "Shoot 4 Targets", 3, 2, 1, true, 2},
    {15, true, 14, false, "Shoot 8 Targets", 4, 2, 1, true, 2},
    {16, true, 15, false, "Find and Shoot 5 Birds", 2, 0, 0, true, 6},
    {17, true, 16, false, "Find and Shoot 6 Birds", 2, 0, 0, true, 6},
    {18, true, 17, false, "Find and Shoot 10 Birds", 2, 0, 0, true, 6},
    {19, true, 18, false, "Find and Shoot 8 Birds", 2, 0, 0, true, 6},
    {20, true, 19, false, "Find and Shoot 6 Birds", 2, 0, 0, true, 6},
    {21, true, 20, false, "Shoot 5 Targets", 0, 0, 0, true, 4},
    {22, true, 21, false, "Shoot 4 Targets", 1, 0, 0, false, 4},
    {23, true, 22, true, "Shoot 8 Targets", 2, 0, 0, false, 4},
    {24, true, 23, true, "Shoot 10 Targets", 3, 0, 0, false, 4},
};

}  // namespace game::level_rows
