// The first start's quality: the timing rule, and the splash applying a stored choice.
#include "game/frontend/quality_probe.h"

#include <gtest/gtest.h>

#include "game/progress/keys.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

TEST(QualitySteps, PicksTheBestLevelWithinTheBudget) {
  struct Case {
    std::vector<double> ms;  // median frame per level, from level 0 up
    std::optional<int> pick;
  } cases[] = {
      {{}, std::nullopt},                   // nothing timed yet
      {{6}, std::nullopt},                  // fits: time the next level
      {{20}, 0},                            // even the lowest is slow: keep it
      {{6, 9, 15}, 1},                      // the first level over budget decides
      {{6, 9, 12}, std::nullopt},           // still fits
      {{3, 4, 5, 6}, 3},                    // a fast machine stops at the highest a first start picks
      {{3, 4, 5, 14}, 2},
  };
  QualitySteps steps{.budgetMs = 13, .highest = 3};
  for (const Case& c : cases) {
    std::string row;
    for (double m : c.ms) row += std::to_string(m) + " ";
    EXPECT_EQ(steps.Pick(c.ms), c.pick) << "levels timed: " << row;
  }
}

TEST(QualityProbe, SplashDrawsAtTheStoredChoiceAndHeadlessTimesNothing) {
  testing_support::TempDir data;
  {
    testing_support::GameSession s(data.path(), "Splash", {{keys::kQuality, "1"}});
    EXPECT_EQ(s.app().renderer().quality(), 1);
  }
  {
    testing_support::TempDir fresh;
    testing_support::GameSession s(fresh.path(), "Splash");
    int before = s.app().renderer().quality();
    s.Frames(30);
    EXPECT_EQ(s.app().renderer().quality(), before);
    EXPECT_FALSE(s.store().Has(keys::kQuality));
  }
}

}  // namespace
}  // namespace game
