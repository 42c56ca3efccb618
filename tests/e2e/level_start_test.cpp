// A level started from the command line with the stored mode and level is the level its grid button starts:
// the same targets, goal text, objective count and clock, for every level of both modes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "game/frontend/level_grid.h"
#include "game/level/level_manager.h"
#include "game/level/objective_handler.h"
#include "game/level/time_controller.h"
#include "game/progress/keys.h"
#include "game/session/session.h"
#include "game/progress/mode.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;
using testing_support::Prefs;

// What a started level shows and counts.
struct Built {
  int targets = 0;  // "Target 1".."Target N" of the level's group
  std::string goal;
  int objectiveLevel = -1;
  int toShoot = 0;
  int clockEntry = -1;
  int clockSeconds = 0;
  StarTime stars;
  std::string starTimesText;

  bool operator==(const Built& o) const {
    return targets == o.targets && goal == o.goal && objectiveLevel == o.objectiveLevel && toShoot == o.toShoot &&
           clockEntry == o.clockEntry && clockSeconds == o.clockSeconds && stars.three == o.stars.three &&
           stars.two == o.stars.two && starTimesText == o.starTimesText;
  }
  friend std::ostream& operator<<(std::ostream& out, const Built& b) {
    return out << b.targets << " targets, \"" << b.goal << "\", objective " << b.objectiveLevel << " counting "
               << b.toShoot << ", clock entry " << b.clockEntry << " (" << b.clockSeconds << " s), stars at "
               << b.stars.three << "/" << b.stars.two << " s";
  }
};

Built Read(GameSession& s) {
  Built b;
  if (eng::SceneObject* group = s.world().FindByName("Level Targets"))
    while (group->Find("Target " + std::to_string(b.targets + 1))) ++b.targets;
  if (LevelManager* setup = game::session.scene.levelManager) b.goal = setup->statementText->text;
  if (ObjectiveHandler* h = game::session.scene.objectiveHandler) {
    b.objectiveLevel = h->currentLevel;
    b.toShoot = h->Enemies;
  }
  if (TimeController* clock = game::session.scene.timeController) {
    b.clockEntry = clock->tableRow();
    if (b.clockEntry >= 0 && b.clockEntry < static_cast<int>(clock->timeToCompleteLevels.size()))
      b.clockSeconds = clock->timeToCompleteLevels[b.clockEntry];
    b.stars = clock->LevelStarTimes();
    b.starTimesText = clock->starTimesText->text;
  }
  return b;
}

// As `--scene "GamePlay 7" --set-pref Mode=.. --set-pref CurrentLevel..=..` starts it, in a fresh store.
Built FromCommandLine(Mode mode, int level) {
  testing_support::TempDir data;
  GameSession s(data.path(), LevelGrid::kGameplayScene,
                Prefs{{keys::kMode, std::to_string(static_cast<int>(mode))},
                      {KeysOf(mode).currentLevel, std::to_string(level)}});
  return Read(s);
}

int NumberIn(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (std::isdigit(static_cast<unsigned char>(text[i]))) return std::atoi(text.c_str() + i);
  return -1;
}

TEST(LevelStart, TheCommandLineStartsTheLevelTheGridStarts) {
  for (Mode mode : {Mode::Gun, Mode::Bow}) {
    const char* gridScene = mode == Mode::Gun ? "Mission 2" : "Mission 1";
    // The other mode's level is stored too, and differs, as in a store that has played both.
    Mode other = mode == Mode::Gun ? Mode::Bow : Mode::Gun;
    testing_support::TempDir data;
    GameSession grid(data.path(), gridScene,
                     Prefs{{KeysOf(mode).levelOpen, "20"}, {KeysOf(other).currentLevel, "13"},
                           {keys::kMode, std::to_string(static_cast<int>(other))}});
    for (int level = 1; level <= 20; ++level) {
      SCOPED_TRACE(::testing::Message() << (mode == Mode::Gun ? "gun " : "bow ") << level);
      auto* g = grid.world().FindFirst<LevelGrid>();
      ASSERT_TRUE(g);
      grid.Frames(1);  // open tiles turn interactable on the grid's frame
      auto* button = g->levelsContent.at(level - 1)->Get<eng::Button>();
      ASSERT_TRUE(button && button->interactable);
      button->Click();
      ASSERT_GE(grid.Until([&] { return grid.scene() == LevelGrid::kGameplayScene; }, 12), 0);
      grid.Frames(1);
      Built fromGrid = Read(grid);

      EXPECT_EQ(FromCommandLine(mode, level), fromGrid);
      EXPECT_EQ(fromGrid.targets, NumberIn(fromGrid.goal)) << fromGrid;
      EXPECT_EQ(fromGrid.toShoot, fromGrid.targets) << fromGrid;
      EXPECT_EQ(fromGrid.objectiveLevel, level - 1);
      EXPECT_EQ(fromGrid.clockEntry, (level - 1) % 10);
      grid.Load(gridScene);
    }
  }
}

// Level 2 of the gun: six bottles, six to shoot and its own clock, not level 1's three and 90 s.
TEST(LevelStart, TheStoredLevelSetsTheObjectiveAndTheClock) {
  Built b = FromCommandLine(Mode::Gun, 2);
  EXPECT_EQ(b.targets, 6);
  EXPECT_EQ(b.goal, "Shoot 6 bottles");
  EXPECT_EQ(b.objectiveLevel, 1);
  EXPECT_EQ(b.toShoot, 6);
  EXPECT_EQ(b.clockEntry, 1);
  EXPECT_EQ(b.clockSeconds, 100);
}

}  // namespace
}  // namespace game
