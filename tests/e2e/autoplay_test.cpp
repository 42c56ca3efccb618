// The built-in player through the real binary: from a fresh data folder it wins every level of both modes
// in order through the real menus, grids, loading bars and dialogs; a locked level is refused; bad values fail.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "game/autoplay/autoplay.h"
#include "tests/common/support.h"
#include "tests/e2e/run_game.h"

namespace {

using testing_support::HasLine;
using testing_support::RunGameIn;
using testing_support::SplitLines;

// The scene activated after each gameplay scene, in order.
std::vector<std::string> ScenesAfterLevels(const std::string& err) {
  std::vector<std::string> after;
  bool inLevel = false;
  for (const std::string& line : SplitLines(err)) {
    // Other log lines are skipped without touching the flag, so anything logged between two scene
    // lines does not break the pair.
    if (line.rfind("scene: ", 0) != 0) continue;
    // The flag still describes the previous scene line here, so the test has to come before the
    // update below. substr(7) drops "scene: " and keeps the name with its index, as in "MainMenu
    // (1)".
    if (inLevel) after.push_back(line.substr(7));
    inLevel = line.rfind("scene: GamePlay 7", 0) == 0;
  }
  return after;
}

TEST(Autoplay, AFreshPlayerWinsEveryLevelOfBothModesInOrder) {
  testing_support::TempDir data;
  auto run = RunGameIn(data.path(), {"--autoplay", "all"});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
  // regex_match needs the whole line to fit, so the game time must have exactly one decimal and
  // nothing may follow "shots".
  std::regex won(R"(autoplay: (gun|bow) (\d+) won in (\d+\.\d) s game time, (\d+) shots)");
  std::vector<std::string> lines;
  for (const std::string& l : SplitLines(run.out))
    if (l.rfind("autoplay: ", 0) == 0) lines.push_back(l);
  // Every line with the prefix was collected, so a failure report would either change the count or
  // miss the pattern below.
  ASSERT_EQ(lines.size(), 40u) << run.out;
  for (int i = 0; i < 40; ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, won)) << lines[i];
    EXPECT_EQ(m[1], i < 20 ? "gun" : "bow");
    // The levels restart at the halfway point: i = 19 is gun level 20 and i = 20 is bow level 1.
    EXPECT_EQ(std::stoi(m[2]), i % 20 + 1);
    EXPECT_GT(std::stod(m[3]), 0);
  }
  // Next went to the menu's weapon panel after the wins that made the open key 6, 11, 16 and 20 (and 20 again).
  std::vector<std::string> after = ScenesAfterLevels(run.err);
  ASSERT_EQ(after.size(), 40u) << run.err;
  for (int i = 0; i < 40; ++i) {
    int level = i % 20 + 1;
    // The open key is one past the level just won, so winning 5 makes it 6. Level 19 makes it 20,
    // and winning 20 leaves it there.
    bool menu = level == 5 || level == 10 || level == 15 || level == 19 || level == 20;
    EXPECT_EQ(after[i], menu ? "MainMenu (1)" : (i < 20 ? "Mission 2 (3)" : "Mission 1 (2)")) << "after level " << level;
  }
  auto prefs = RunGameIn(data.path(), {"--dump-prefs"});
  // A second process reads these from the same folder, so they were really saved. LevelOpen1
  // belongs to the gun and LevelOpen to the bow; neither goes past 20.
  EXPECT_TRUE(HasLine(prefs.out, "LevelOpen1=20")) << prefs.out;
  EXPECT_TRUE(HasLine(prefs.out, "LevelOpen=20")) << prefs.out;
}

TEST(Autoplay, ALockedLevelIsNotOpened) {
  testing_support::TempDir data;
  // The folder is new and no preference opens anything, so level 7 is still locked. This ends with
  // status 1, while a plan that cannot be read ends with 2.
  auto run = RunGameIn(data.path(), {"--autoplay", "bow:7"});
  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
  EXPECT_TRUE(HasLine(run.out, "autoplay: bow 7 failed: level 7 is locked")) << run.out;
}

TEST(Autoplay, OneOpenedLevelOfEachWeaponEndsOnceNextHasSaved) {
  struct Case {
    const char* plan;
    const char* pref;
    const char* saved;
  };
  // Each weapon has its own pair of keys. Level 16 is opened by preference, and the stored current
  // level becomes 17 only if the run lasts until Next has saved.
  for (Case c : {Case{"gun:16", "LevelOpen1=16", "CurrentLevel1=17"}, Case{"bow:16", "LevelOpen=16", "CurrentLevel=17"}}) {
    SCOPED_TRACE(c.plan);
    testing_support::TempDir data;
    auto run = RunGameIn(data.path(), {"--autoplay", c.plan, "--set-pref", c.pref});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
    EXPECT_NE(run.out.find(std::string("autoplay: ") + (c.plan[0] == 'g' ? "gun" : "bow") + " 16 won in"),
              std::string::npos)
        << run.out;
    auto prefs = RunGameIn(data.path(), {"--dump-prefs"});
    EXPECT_TRUE(HasLine(prefs.out, c.saved)) << prefs.out;
  }
}

TEST(Autoplay, ThePlanReadsModesAndOneLevel) {
  struct Case {
    const char* value;
    size_t steps;
    bool firstBow;
    int firstLevel;
  };
  // A level after "all" applies to both modes, so "all:20" makes two steps, not one.
  for (Case c : {Case{"gun", 20, false, 1}, Case{"bow", 20, true, 1}, Case{"all", 40, false, 1},
                 Case{"gun:7", 1, false, 7}, Case{"all:20", 2, false, 20}}) {
    auto plan = game::ParseAutoplay(c.value);
    ASSERT_TRUE(plan) << c.value;
    ASSERT_EQ(plan->steps.size(), c.steps) << c.value;
    EXPECT_EQ(plan->steps[0].bow, c.firstBow) << c.value;
    EXPECT_EQ(plan->steps[0].level, c.firstLevel) << c.value;
  }
  // These cover an empty value, an unknown mode, a missing level, both sides of the range 1 to 20,
  // and text that is not wholly a number, such as "7x".
  for (const char* bad : {"", "sword", "gun:", "all:", "gun:0", "gun:21", "gun:x", "bow:7x"}) EXPECT_FALSE(game::ParseAutoplay(bad)) << bad;
  testing_support::TempDir data;
  EXPECT_TRUE(RunGameIn(data.path(), {"--autoplay", "sword"}).ExitedWith(2));
}

}  // namespace
