"""The one list of levels. For each level number: how many targets it asks for (both modes share the
objective table by level index, so they share the count), and for each mode what the goal says, the sky, where the
celebration and the player stand, the guide and which target group it builds. From it gameplay.py writes the
objective table, the time limits, the star times and the level set-up's rows (game/level/level_rows.h), and
targets.py builds each group with that many targets."""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The content check sends everything generated into its scratch folder, this header too.
ROWS_HEADER = (os.path.join(os.environ["TR_ASSETS_OUT"], "level_rows.h") if os.environ.get("TR_ASSETS_OUT")
               else os.path.join(ROOT, "game", "level", "level_rows.h"))

# Targets per level number, level 1 first.
TARGETS = [3, 6, 8, 6, 6, 6, 8, 5, 8, 12, 8, 8, 5, 4, 8, 5, 6, 10, 8, 6, 5, 4, 8, 10]
# Seconds per level index modulo 10: long enough that a fair win leaves well over 5 s.
TIME_LIMITS = [90, 100, 110, 120, 120, 130, 140, 150, 150, 180]
# Seconds left at the win for 3 and 2 stars, per level index (both modes): half and a quarter of its time.
STAR_TIMES = [(TIME_LIMITS[i % 10] // 2, TIME_LIMITS[i % 10] // 4) for i in range(len(TARGETS))]

# Target groups written per mode; bow levels past them play a gun group.
GUN_GROUPS = 24
BOW_GROUPS = 22


class Row:
    """One level of one mode, as the level set-up builds it."""

    def __init__(self, bow, level, goal, sky, anchor=0, position=0, guide=False, gun_group=None):
        self.bow, self.level, self.sky, self.guide = bow, level, sky, guide
        self.anchor, self.position = anchor, position
        self.targets = TARGETS[level - 1]
        self.text = goal.format(self.targets)
        self.gun_group = gun_group if gun_group is not None else not bow
        self.group = level - 1
        self.environment = environment(bow, level)


def environment(bow, level):
    """The place template (environment_<n>) a level plays in, by bands of five; -1 for none."""
    gun = {1: 0, 2: 1, 3: 2, 4: 3, 5: -1}
    bow_places = {1: 2, 2: 5, 3: 2, 4: 6, 5: 4}
    band = (level - 1) // 5 + 1
    return (bow_places if bow else gun)[band]


def gun_row(level):
    # goal, sky, anchor (pos1..3), position (A, B) by level range
    if level <= 10:
        return Row(False, level, "Shoot {} bottles", (level - 1) % 5)
    if level <= 15:
        return Row(False, level, "Shoot {} Plates", (level - 1) % 5, anchor=2, position=1)
    if level <= 20:
        return Row(False, level, "Shoot {} Light Bulbs", 4, anchor=3, position=2)
    return Row(False, level, "Shoot {} Targets", 0 if level == 21 else 4)


def bow_row(level):
    # Bow levels 1..5 show the guide from the level set-up's start, not from their row.
    if level <= 5:
        return Row(True, level, "Shoot {} Targets", level - 1, anchor=2, position=1)
    if level <= 10:
        return Row(True, level, "Shoot {} Targets", 3, anchor=1, position=1, guide=True)
    if level <= 15:
        return Row(True, level, "Shoot {} Targets", (level - 1) % 5, anchor=2, position=1, guide=True)
    if level <= 20:
        return Row(True, level, "Find and Shoot {} Birds", 2, guide=True)
    if level == 21:
        return Row(True, level, "Shoot {} Targets", 0, guide=True)
    return Row(True, level, "Shoot {} Targets", level - 21, gun_group=level > BOW_GROUPS)


GUN_ROWS = [gun_row(level) for level in range(1, len(TARGETS) + 1)]
BOW_ROWS = [bow_row(level) for level in range(1, len(TARGETS) + 1)]


def group_counts(bow):
    """Targets per group file of a mode, group 1 first."""
    return [TARGETS[i] for i in range(BOW_GROUPS if bow else GUN_GROUPS)]


def cpp_row(r):
    b = lambda v: "true" if v else "false"  # noqa: E731
    return (f"    {{{r.level}, {b(r.bow)}, {r.group}, {b(r.gun_group)}, \"{r.text}\", {r.sky}, {r.anchor}, "
            f"{r.position}, {b(r.guide)}, {r.environment}}},")


def rows_header():
    lines = ["// Written by tools/scenes/gameplay.py from tools/scenes/levels.py; change the level list there.",
             "// level, bow, group, gunGroup, text, sky, anchor (pos1..3), position (A, B), guide, environment",
             "#pragma once", "", '#include "game/level/level_manager.h"', "", "namespace game::level_rows {", "",
             "inline constexpr LevelManager::Row kGun[] = {"]
    lines += [cpp_row(r) for r in GUN_ROWS]
    lines += ["};", "", "inline constexpr LevelManager::Row kBow[] = {"]
    lines += [cpp_row(r) for r in BOW_ROWS]
    lines += ["};", "", "}  // namespace game::level_rows", ""]
    return "\n".join(lines)


def write_rows_header():
    with open(ROWS_HEADER, "w", encoding="utf-8", newline="\n") as f:
        f.write(rows_header())
