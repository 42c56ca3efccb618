// Stars on the real scenes: every level's own star times give a fast win three stars and a last-second win
// one, and the best stars of each level stay on the grid tiles across restarts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/frontend/level_grid.h"
#include "game/frontend/level_stars.h"
#include "game/level/objective_handler.h"
#include "game/level/time_controller.h"
#include "game/progress/keys.h"
#include "tests/common/break_targets.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;

void Play(std::optional<GameSession>& s, const std::string& data, bool bow, int level) {
  s.emplace(data, "GamePlay 7",
            testing_support::Prefs{{keys::kMode, bow ? "1" : "0"},
                                   {bow ? keys::kCurrentLevel : keys::kCurrentLevel1, std::to_string(level)},
                                   {bow ? keys::kLevelOpen : keys::kLevelOpen1, std::to_string(level)}});
}

// Play, the intro, then every target the objective asks for, one a frame: the fastest win the game allows.
// With `secondsLeft` the clock is first set to that, as a win in the level's last moments.
void Win(GameSession& s, std::optional<float> secondsLeft = {}) {
  s.Seconds(0.6);
  s.Tap("UiCanvas/Play");
  ObjectiveHandler& h = *game::session.scene.objectiveHandler;
  ASSERT_GE(s.Until([&] { return h.started(); }, 3), 0) << "counting begins after the intro";
  if (secondsLeft) game::session.scene.timeController->timeToCompleteLevel = *secondsLeft;
  testing_support::BreakEveryTarget(s);
}

int ShownStars(GameSession& s) {
  int n = 0;
  for (int i = 1; i <= 3; ++i) n += s.Shown("UiCanvas/Success/Panel/Stars/Star " + std::to_string(i));
  return n;
}

// The bright stars of a tile: the ones before the dimmed part.
int BrightStars(const std::string& text) {
  std::string bright = text.substr(0, text.find('<'));
  return static_cast<int>(bright.size() / std::string("\u2605").size());
}

TEST(Stars, EveryLevelGivesAFastWinThreeStarsAndALastSecondWinOne) {
  testing_support::LogCapture log;
  for (bool bow : {false, true})
    for (int level = 1; level <= 20; ++level) {
      SCOPED_TRACE(::testing::Message() << (bow ? "bow " : "gun ") << level);
      for (bool fast : {true, false}) {
        testing_support::TempDir data;
        std::optional<GameSession> session;
        Play(session, data.path(), bow, level);
        TimeController& clock = *game::session.scene.timeController;
        StarTime times = clock.LevelStarTimes();
        EXPECT_GT(times.three, times.two);
        EXPECT_GT(times.two, 1);
        EXPECT_LE(times.three, clock.timeToCompleteLevels.at(clock.tableRow()) / 2)
            << "three stars at half the time or more left";
        Win(*session, fast ? std::nullopt : std::optional<float>(1.0f));
        EXPECT_EQ(clock.StarsEarned(), fast ? 3 : 1) << clock.timeToCompleteLevel << " s left";
      }
    }
}

// A fast win shows its three stars and keeps them; a worse win later keeps the better; the grid shows it
// after a restart, and only on open tiles.
TEST(Stars, TheGridShowsTheBestStarsOfEachLevelAfterARestart) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  for (bool fast : {true, false}) {
    std::optional<GameSession> session;
    Play(session, data.path(), false, 2);
    GameSession& s = *session;
    Win(s, fast ? std::nullopt : std::optional<float>(1.0f));
    ASSERT_GE(s.Until([&] { return s.Shown("UiCanvas/Success/Panel"); }, 6), 0);
    s.Seconds(1.5);
    EXPECT_EQ(ShownStars(s), fast ? 3 : 1);
    EXPECT_EQ(BestStars(s.store(), Mode::Gun, 2), 3) << "the better result stays";
    EXPECT_EQ(BestStars(s.store(), Mode::Bow, 2), 0) << "the bow's levels are their own";
  }
  GameSession grid(data.path(), "Mission 2", {{keys::kLevelOpen1, "3"}});
  auto tile = [&](int level) {
    return grid.Get<eng::Label>("Canvas/Grid/Level " + std::to_string(level) + "/Stars")->text;
  };
  EXPECT_EQ(BrightStars(tile(2)), 3);
  EXPECT_EQ(BrightStars(tile(1)), 0);
  EXPECT_NE(tile(1), "") << "an open level not yet won shows its stars to win";
  EXPECT_EQ(tile(4), "") << "a locked level shows none";
}

// The stored digits: a better result replaces, a worse one does not, odd content reads as not won.
TEST(Stars, TheStoreKeepsTheBestDigitPerLevel) {
  testing_support::TempDir data;
  GameSession s(data.path(), "Mission 2", {{keys::kStarsGun, "9x2"}});
  eng::Store& store = s.store();
  EXPECT_EQ(BestStars(store, Mode::Gun, 1), 0);
  EXPECT_EQ(BestStars(store, Mode::Gun, 3), 2);
  EXPECT_EQ(BestStars(store, Mode::Gun, 7), 0);
  RecordStars(store, Mode::Gun, 5, 2);
  RecordStars(store, Mode::Gun, 3, 1);
  RecordStars(store, Mode::Gun, 1, 5);
  RecordStars(store, Mode::Gun, 0, 3);
  RecordStars(store, Mode::Gun, 100000, 3);
  EXPECT_EQ(store.GetString(keys::kStarsGun, ""), "3x202");
  EXPECT_EQ(BestStars(store, Mode::Gun, 1), 3);
}

}  // namespace
}  // namespace game
