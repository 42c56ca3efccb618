// The level clock on a small scene: the table entry by mode and index, the mm:ss text, attack mode, the
// time-up and its failure request, freezing, the restart at 10 s, the stars by the level's star times and
// their reveal, short tables.
#include "game/level/time_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "game/level/game_manager.h"
#include "game/progress/keys.h"
#include "tests/game/gameplay_fixture.h"

namespace game {
namespace {

using nlohmann::json;

// The smallest scene the clock works in: its labels, a game manager to take the failure request,
// and a star panel. UpBox and StarPanel start inactive, so a test can see the first come on and
// decide itself when the second begins.
json Scene(const json& table, const json& starTimes = json::array(), int ea = 0) {
  return json::array({
      {{"name", "Clock"},
       {"components",
        {{{"type", "TimeController"}, {"timecounterText", "Canvas/Counter"}, {"TimeUptext", "Canvas/UpBox/Up"},
          {"timeToCompleteLevels", table}, {"starTimes", starTimes}, {"starTimesText", "Canvas/StarTimes"}}}}},
      {{"name", "Play"}, {"components", {{{"type", "GameManager1"}}}}},
      {{"name", "Canvas"},
       {"components", {{{"type", "Canvas"}}}},
       {"children",
        {{{"name", "Counter"}, {"components", {{{"type", "Label"}}}}},
         {{"name", "StarTimes"}, {"components", {{{"type", "Label"}}}}},
         {{"name", "UpBox"}, {"active", false}, {"children", {{{"name", "Up"}, {"components", {{{"type", "Label"}}}}}}}}}}},
      {{"name", "StarPanel"},
       {"active", false},
       {"components",
        {{{"type", "starFxController"}, {"starFX", {"StarPanel/S1", "StarPanel/S2", "StarPanel/S3"}},
          {"delay", 0.5}, {"ea", ea}}}},
       {"children", {{{"name", "S1"}}, {{"name", "S2"}}, {{"name", "S3"}}}}},
  });
}

class TimeControllerTest : public testing_support::GameplayFixture {
 protected:
  // The mode and both level numbers go into the store with the start of the scene. The reference
  // belongs to the scene just started, so take the new one after a further Begin.
  TimeController& Begin(const json& table, int mode = keys::kGunMode, const json& starTimes = json::array(),
                        int ea = 0, int gunLevel = 1, int bowLevel = 1) {
    Start(Scene(table, starTimes, ea), {{keys::kMode, std::to_string(mode)},
                                        {keys::kCurrentLevel1, std::to_string(gunLevel)},
                                        {keys::kCurrentLevel, std::to_string(bowLevel)}});
    // The play controller would freeze the level behind its Play button.
    if (GameManager* gm = game::session.scene.gameManager) gm->StopAllRoutines();
    EXPECT_TRUE(game::session.scene.timeController);
    return *game::session.scene.timeController;
  }
  // This overload would hide the fixture's Shown(path), hence the using-declaration at the end of
  // the class.
  std::string Shown() { return Find("Canvas/Counter")->Get<eng::Label>()->text; }
  bool FailPending() { return game::session.scene.gameManager && game::session.scene.gameManager->IsCallPending(game::GameManager::kOnFail); }
  // Frames of `seconds`, counting those after which a failure dialog was requested.
  int FailRequestsDuring(double seconds) {
    // A frame is a sixtieth of a second, and the added 0.5 rounds to the nearest count: 19.8 s
    // makes 1188 frames. A request that stayed pending over two frames would count twice, so a
    // result of 1 also says that it was pending for one frame.
    int n = 0;
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      app->RunFrame();
      n += FailPending();
    }
    return n;
  }
  // Adds three booleans, so the result runs from 0 to 3.
  int StarsShown() { return Shown("StarPanel/S1") + Shown("StarPanel/S2") + Shown("StarPanel/S3"); }
  using GameplayFixture::Shown;
};

TEST_F(TimeControllerTest, TheModesStoredLevelPicksTheTableEntry) {
  // The remainder is the stored level less one, modulo 10: bow 14 gives 13 and row 3, gun 21 gives
  // 20 and row 0. The stored -2 reads as 0, which makes index -1, and that wraps round to row 9
  // with its 190 s.
  struct Case {
    const char* what;
    int mode, bowLevel, gunLevel;
    int remainder;
  };
  const Case cases[] = {
      {"bow 14", keys::kBowMode, 14, 8, 3},
      {"gun 8", keys::kGunMode, 14, 8, 7},
      {"gun 21", keys::kGunMode, 6, 21, 0},
      {"gun -2 reads as 0", keys::kGunMode, 1, -2, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimeController& tc =
        Begin({100, 110, 120, 130, 140, 150, 160, 170, 180, 190}, c.mode, json::array(), 0, c.gunLevel, c.bowLevel);
    EXPECT_EQ(tc.tableRow(), c.remainder);
    // The tolerance leaves room for a frame or two already spent, at about 0.017 s each.
    EXPECT_NEAR(tc.timeToCompleteLevel, 100 + 10 * c.remainder, 0.05f);
  }
  EXPECT_TRUE(log.Has("negative level index -1"));
}

TEST_F(TimeControllerTest, ThirtySecondsCountDownToAttackModeAndOneFailure) {
  TimeController& tc = Begin(json::array({30, 30, 30, 30, 30, 30, 30, 30, 30, 30}));
  EXPECT_EQ(Shown(), "00:30");
  EXPECT_FALSE(Shown("Canvas/UpBox"));
  // 20.1 s are left here and 19.9 s after the next step, so attack mode has to come on between the
  // two.
  Seconds(9.9);
  EXPECT_FALSE(game::session.level.attackMode);
  Seconds(0.2);
  EXPECT_TRUE(game::session.level.attackMode);
  EXPECT_EQ(Shown(), "00:19");
  // From 19.9 s this leaves about 0.1 s, so the following second is the one that crosses zero.
  EXPECT_EQ(FailRequestsDuring(19.8), 0);
  EXPECT_FALSE(game::session.level.timeOver);
  EXPECT_EQ(FailRequestsDuring(1), 1);
  EXPECT_TRUE(game::session.level.timeOver);
  // Once time is over, no further request may follow, or the failure dialog would be asked for
  // again and again.
  EXPECT_EQ(FailRequestsDuring(3), 0);
  EXPECT_LT(tc.timeToCompleteLevel, 0);
  EXPECT_GT(tc.timeToCompleteLevel, -0.05f);  // stopped once below 0
  EXPECT_EQ(Shown(), "00:00");
  EXPECT_TRUE(Shown("Canvas/UpBox"));
  EXPECT_EQ(Find("Canvas/UpBox/Up")->Get<eng::Label>()->text, "Time's Up You Are Late ");
  EXPECT_TRUE(log.Has("Timeeeee =0"));
}

TEST_F(TimeControllerTest, TheTextShowsMinutesAndSecondsFromBeforeTheFrame) {
  TimeController& tc = Begin({600});
  struct Case {
    float left;
    const char* text;
  };
  // The seconds are cut, not rounded: 65.5 shows as 01:05. The row with 60 shows the order: the
  // frame takes the clock to about 59.98, but the text was made from the value before it and still
  // reads 01:00.
  const Case cases[] = {{65.5f, "01:05"}, {599, "09:59"}, {60, "01:00"}, {9.5f, "00:09"}, {0.5f, "00:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    tc.timeToCompleteLevel = c.left;
    app->RunFrame();
    EXPECT_EQ(Shown(), c.text);
  }
}

TEST_F(TimeControllerTest, TheClockFollowsTheTimeScaleAndStandsStillWhilePaused) {
  struct Case {
    const char* what;
    float scale;
    bool paused;
    float spent;  // in one second
  };
  const Case cases[] = {
      {"scale 1", 1, false, 1}, {"scale 0.5", 0.5f, false, 0.5f}, {"scale 0", 0, false, 0}, {"paused", 1, true, 0}};
  TimeController& tc = Begin({300});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app->world().clock.SetScale(c.scale);
    game::session.level.clockPaused = c.paused;
    float before = tc.timeToCompleteLevel;
    Seconds(1);
    // The tolerance is a little more than one frame, so a clock that runs while paused or at scale
    // 0 would stand out by far.
    EXPECT_NEAR(before - tc.timeToCompleteLevel, c.spent, 0.02f);
  }
}

TEST_F(TimeControllerTest, ARestartAtTenSecondsFailsAgainWhenItRunsOut) {
  TimeController& tc = Begin({1});
  EXPECT_EQ(FailRequestsDuring(1.5), 1);
  // The pause is set on purpose. The restart has to lift it, or the clock would stand at 10 s and
  // the second failure would never come.
  game::session.level.clockPaused = true;
  tc.starton_failtime();
  EXPECT_FLOAT_EQ(tc.timeToCompleteLevel, 10);
  EXPECT_FALSE(game::session.level.timeOver);
  EXPECT_FALSE(game::session.level.attackMode);
  EXPECT_FALSE(game::session.level.clockPaused);
  app->RunFrame();
  EXPECT_EQ(Shown(), "00:10");
  // One frame has gone already, so these 9.8 s leave about 0.18 s and the next half second runs
  // out.
  EXPECT_EQ(FailRequestsDuring(9.8), 0);
  EXPECT_EQ(FailRequestsDuring(0.5), 1);
  EXPECT_TRUE(game::session.level.timeOver);
}

// The level's own star times (by its index), or half and a quarter of its time past the table; the first star
// at once, then one per delay.
TEST_F(TimeControllerTest, StarsByTheLevelsStarTimesAppearOnePerDelay) {
  struct Case {
    int index;
    float left;
    int stars;
  };
  // The limits are inclusive: at index 0, 60 s left earns three stars and 59.9 s two. Index 5 has
  // no entry, so the limits come from its 600 s: half is 300 for three stars, a quarter is 150 for
  // two.
  const json times = json::array({{{"three", 60}, {"two", 30}}, {{"three", 100}, {"two", 20}}});
  const Case cases[] = {{0, 60, 3}, {0, 59.9f, 2}, {0, 30, 2}, {0, 29, 1}, {1, 99, 2}, {1, 19, 1},
                        {5, 300, 3}, {5, 299, 2}, {5, 150, 2}, {5, 149, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "index " << c.index << ", " << c.left << " s left");
    // The stored level counts from 1 and the index from 0.
    TimeController& tc = Begin({600}, keys::kGunMode, times, 0, c.index + 1);
    tc.timeToCompleteLevel = c.left;
    // Without the pause the frame below would take 60 s to about 59.98 s, under the limit for
    // three stars.
    game::session.level.clockPaused = true;  // the clock stops at the win
    app->RunFrame();
    Find("StarPanel")->SetActive(true);
    StarEffects* stars = game::session.scene.starEffects;
    ASSERT_TRUE(stars);
    // The count is there as soon as the panel is switched on, before another frame runs.
    EXPECT_EQ(stars->ea, c.stars);
    app->RunFrame();
    EXPECT_EQ(StarsShown(), 1) << "the first at once";
    for (int shown = 2; shown <= c.stars; ++shown) {
      // The delay is 0.5 s, so after 0.4 s the next star must still be missing and after 0.55 s it
      // must show. With three stars the checks fall at 0.4, 0.55, 0.95 and 1.1 s, round the due
      // times of 0.5 and 1.0 s.
      Seconds(0.4);
      EXPECT_EQ(StarsShown(), shown - 1);
      Seconds(0.15);
      EXPECT_EQ(StarsShown(), shown);
    }
    // After the last star's delay the run reports its end and sets its counter back to 0, while
    // the stars stay on.
    Seconds(0.6);
    EXPECT_TRUE(stars->isEnd);
    EXPECT_EQ(stars->currentEa, 0);
    Seconds(1);
    EXPECT_EQ(StarsShown(), c.stars);
  }
  Begin({600}, keys::kGunMode, times);
  EXPECT_EQ(Find("Canvas/StarTimes")->Get<eng::Label>()->text, "\u2605\u2605\u2605 1:00 left    \u2605\u2605 0:30 left");
}

TEST_F(TimeControllerTest, ShortTablesFallBackAndKeepTheLevelRunning) {
  TimeController& tc = Begin({30, 40}, keys::kGunMode, json::array(), 0, 8);
  // The row stays 7 although the table has two entries; the missing time is replaced by the last
  // one, 40 s.
  EXPECT_EQ(tc.tableRow(), 7);
  EXPECT_NEAR(tc.timeToCompleteLevel, 40, 0.05f);
  EXPECT_TRUE(log.Has("no time for level 7; using the table's last entry"));
  Seconds(1);
  EXPECT_EQ(Shown(), "00:39");

  // From here on tc belongs to the scene before; the new clock is in empty.
  TimeController& empty = Begin(json::array());
  EXPECT_TRUE(log.Has("no level times; the clock starts at 0"));
  EXPECT_TRUE(FailPending());  // 0 s: up in the first frame
  EXPECT_TRUE(game::session.level.timeOver);
  EXPECT_LT(empty.timeToCompleteLevel, 0);
  EXPECT_EQ(FailRequestsDuring(1), 0);

  // More stars than star objects.
  Begin({600}, keys::kGunMode, json::array(), 5);
  // Takes the third star out of both the panel and the list, so that two are left for a count of
  // five.
  Find("StarPanel/S3")->SetParent(nullptr);
  Find("StarPanel")->Get<StarEffects>()->starFX.pop_back();
  Find("StarPanel")->SetActive(true);
  // This has to come after the panel is switched on, because that sets the count from the clock.
  game::session.scene.starEffects->ea = 5;  // what the clock gave, overridden
  // Five delays of 0.5 s take 2.5 s, so the run is over well within this time.
  Seconds(4);
  EXPECT_TRUE(game::session.scene.starEffects->isEnd);
  EXPECT_EQ(StarsShown(), 2);
  EXPECT_TRUE(log.Has("no star 2 to show"));
}

}  // namespace
}  // namespace game
