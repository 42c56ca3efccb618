// Objective counting on a small scene: a single Kill objective, two objectives with the fade between
// them, reports during the fade and before counting, other objective types, the mode's index, the
// intro that starts counting, and the player's zone.
#include "game/level/objective_handler.h"

#include <gtest/gtest.h>

#include "game/level/game_manager.h"
#include "game/level/level_manager.h"
#include "game/progress/keys.h"
#include "tests/game/gameplay_fixture.h"

namespace game {
namespace {

using nlohmann::json;

// Builds one entry of an objective's object list. With disableOnNext set, the object is hidden
// when the next objective takes over.
json Associated(const std::string& path, bool disableOnNext = false) {
  return {{"AObject", path}, {"DisableOnNext", disableOnNext}};
}

// Level 0: kill A, B, C. Level 1: kill A, B (hidden on next), then D..G. Level 2: secure A.
json Scene(float introDelay = 1) {
  json level0 = {{"All", {{{"type", "Kill"}, {"AsociatedObjects", {Associated("Targets/A"), Associated("Targets/B"),
                                                                   Associated("Targets/C")}}}}}};
  // Target C is left out of this level on purpose of the check: only A and B belong to the first
  // objective, so C must survive the switch. The second objective has four objects, a count that
  // cannot be confused with the first one's two.
  json level1 = {{"All",
                  {{{"type", "Kill"}, {"AsociatedObjects", {Associated("Targets/A", true), Associated("Targets/B", true)}}},
                   {{"type", "Kill"},
                    {"AsociatedObjects", {Associated("Wave2/D"), Associated("Wave2/E"), Associated("Wave2/F"),
                                          Associated("Wave2/G")}}}}}};
  json level2 = {{"All", {{{"type", "Secure"}, {"AsociatedObjects", {Associated("Targets/A")}}}}}};
  // The second wave, the fade image, the hint and the text box start inactive, so a test that
  // finds one shown knows the code under test turned it on. Three level entries mean valid indices
  // 0 to 2.
  return json::array({
      {{"name", "Objectives"},
       {"components", {{{"type", "ObjectiveHandler"}, {"AllObjectives", {level0, level1, level2}},
                        {"toFade", "Canvas/Fade"}, {"lastcheckpointtext", "Canvas/Box/Text"}}}}},
      {{"name", "Intro"}, {"components", {{{"type", "LevelIntro"}, {"delay", introDelay}, {"ToEnable", {"Canvas/Hint"}}}}}},
      {{"name", "Play"}, {"components", {{{"type", "GameManager1"}}}}},
      {{"name", "Targets"}, {"children", {{{"name", "A"}}, {{"name", "B"}}, {{"name", "C"}}}}},
      {{"name", "Wave2"},
       {"children", {{{"name", "D"}, {"active", false}}, {{"name", "E"}, {"active", false}},
                     {{"name", "F"}, {"active", false}}, {{"name", "G"}, {"active", false}}}}},
      {{"name", "Zone"}, {"components", {{{"type", "successout"}}}}},
      {{"name", "Canvas"},
       {"components", {{{"type", "Canvas"}}}},
       {"children",
        {{{"name", "Fade"}, {"active", false}, {"components", {{{"type", "Image"}, {"color", "#ffffff00"}}}}},
         {{"name", "Hint"}, {"active", false}},
         {{"name", "Box"}, {"active", false}, {"children", {{{"name", "Text"}, {"components", {{{"type", "Label"}}}}}}}}}}},
  });
}

class ObjectiveTest : public testing_support::GameplayFixture {
 protected:
  // The game started at level `index` + 1 of the gun mode, past the intro, running at time scale 1.
  ObjectiveHandler& Begin(int index, float introDelay = 1) {
    // The stored level counts from 1 and the handler's index from 0, hence the + 1.
    Start(Scene(introDelay), {{keys::kMode, "0"}, {keys::kCurrentLevel1, std::to_string(index + 1)}});
    ObjectiveHandler* h = game::session.scene.objectiveHandler;
    EXPECT_TRUE(h);
    // Runs past the half second after which the level freezes. Setting the time scale any sooner
    // would be undone by that freeze.
    Seconds(0.6);  // the play controller freezes the level behind Play
    app->world().clock.SetScale(1);
    // The intro waits in scaled time, so its delay can only finish once the scale is back at 1.
    // The extra 0.1 is a margin beyond the full delay.
    Seconds(introDelay + 0.1);
    EXPECT_TRUE(h->started());
    return *h;
  }
  // Success is a call waiting on the game manager, so this tells that it was asked for, not that
  // it has run. Without a manager the answer is false.
  bool SuccessPending() { return game::session.scene.gameManager && game::session.scene.gameManager->IsCallPending(game::GameManager::kOnSuccess); }
};

TEST_F(ObjectiveTest, ThreeReportsCountDownAndAskForSuccess) {
  ObjectiveHandler& h = Begin(0);
  EXPECT_EQ(h.currentLevel, 0);
  EXPECT_EQ(h.Enemies, 3);
  // The pending check comes before each report, so its last pass happens with one target left:
  // success must not be asked for early.
  for (int left : {2, 1, 0}) {
    EXPECT_FALSE(SuccessPending());
    h.EnemyKilled();
    EXPECT_EQ(h.Enemies, left);
  }
  EXPECT_TRUE(SuccessPending());
  EXPECT_TRUE(log.Has("Current 1"));
  h.EnemyKilled();  // a target broken while the dialog waits
  // A surplus report leaves the count at 0 instead of taking it to -1.
  EXPECT_EQ(h.Enemies, 0);
  EXPECT_TRUE(log.Has("no objective left to count"));
}

// Follows one whole switch: two reports finish the first objective, the image fades in, the
// objects change over while it is opaque, and the image fades out again with the second objective
// already counting.
TEST_F(ObjectiveTest, TheFadeSwitchesToTheNextObjectiveDroppingOnlyReportsBeforeTheSwitch) {
  ObjectiveHandler& h = Begin(1);
  EXPECT_EQ(h.Enemies, 2);
  h.EnemyKilled();
  h.EnemyKilled();
  EXPECT_TRUE(h.fade() == ObjectiveHandler::Fade::In);
  EXPECT_TRUE(Shown("Canvas/Fade"));
  h.EnemyKilled();  // a late target of the first objective
  EXPECT_TRUE(log.Has("during the fade"));
  // The extra 0.05 steps just past the switch, early enough in the fade out for the reports below
  // to arrive during it.
  Seconds(1.05);  // the image is opaque after a second of scaled time
  EXPECT_EQ(h.fade(), ObjectiveHandler::Fade::Out);
  EXPECT_FALSE(Shown("Targets/A"));
  EXPECT_FALSE(Shown("Targets/B"));
  EXPECT_TRUE(Shown("Targets/C")) << "not an object of the objective";
  for (const char* p : {"Wave2/D", "Wave2/E", "Wave2/F", "Wave2/G"}) EXPECT_TRUE(Shown(p)) << p;
  // Four and not three: the late report made during the fade in was dropped, not carried over to
  // the new objective.
  EXPECT_EQ(h.Enemies, 4);
  // The next objective's targets are out while the image fades away: each one broken now counts.
  h.EnemyKilled();
  h.EnemyKilled();
  EXPECT_TRUE(h.fade() == ObjectiveHandler::Fade::Out);
  // 4 - 2 = 2, so both reports made during the fade out were counted.
  EXPECT_EQ(h.Enemies, 2);
  Seconds(1.05);
  EXPECT_EQ(h.fade(), ObjectiveHandler::Fade::None);
  EXPECT_FALSE(Shown("Canvas/Fade"));
  h.EnemyKilled();
  EXPECT_FALSE(SuccessPending());
  // The fourth report of the second objective. The three before it, two of them during the fade,
  // were not enough for success.
  h.EnemyKilled();
  EXPECT_TRUE(SuccessPending());
}

TEST_F(ObjectiveTest, TheLastTargetBrokenWhileTheImageFadesAwayWinsTheLevel) {
  ObjectiveHandler& h = Begin(1);
  h.EnemyKilled();
  h.EnemyKilled();
  Seconds(1.05);
  // The reports below test the fade out only if that phase has been reached, so the test stops
  // here otherwise.
  ASSERT_EQ(h.fade(), ObjectiveHandler::Fade::Out);
  for (int i = 0; i < 4; ++i) h.EnemyKilled();
  EXPECT_EQ(h.Enemies, 0);
  // Progress counts finished objectives: one for A and B, one for D to G. Reaching the level's two
  // objectives is what asks for success, without waiting for the fade to end.
  EXPECT_EQ(h.Progress, 2);
  EXPECT_TRUE(SuccessPending());
  Seconds(1.05);  // the fade still runs out
  EXPECT_EQ(h.fade(), ObjectiveHandler::Fade::None);
  EXPECT_FALSE(Shown("Canvas/Fade"));
}

// A Secure objective ignores reports of broken targets, so five of them leave Progress at 0.
// Calling Progressed finishes it directly, and as it is the level's only objective, success
// follows.
TEST_F(ObjectiveTest, SecureObjectivesNeverCompleteByReports) {
  ObjectiveHandler& h = Begin(2);
  for (int i = 0; i < 5; ++i) h.EnemyKilled();
  EXPECT_EQ(h.Progress, 0);
  EXPECT_FALSE(SuccessPending());
  h.Progressed();
  EXPECT_TRUE(SuccessPending());
}

TEST_F(ObjectiveTest, TheModePicksItsOwnStoredLevel) {
  struct Case {
    int mode, gunLevel, bowLevel, want;
  };
  // Mode 0 reads the gun level and any other mode the bow level, each less 1. With gun 2 and bow 3
  // stored, mode 0 gives index 1, while modes 1 and 7 give index 2.
  for (const Case& c : {Case{0, 2, 3, 1}, Case{1, 2, 3, 2}, Case{0, 3, 1, 2}, Case{7, 2, 3, 2}}) {
    // Both levels are stored with different values, so reading the wrong key would give a wrong
    // index.
    Start(Scene(), {{keys::kMode, std::to_string(c.mode)}, {keys::kCurrentLevel1, std::to_string(c.gunLevel)},
                    {keys::kCurrentLevel, std::to_string(c.bowLevel)}});
    EXPECT_EQ(game::session.scene.objectiveHandler->currentLevel, c.want) << "mode " << c.mode;
  }
}

TEST_F(ObjectiveTest, ReportsBeforeCountingCountOnceItBegins) {
  // The delay of 3 keeps the intro from starting the count on its own before the test does. No
  // level is stored, and the first one is played.
  Start(Scene(3), {{keys::kMode, "0"}});
  ObjectiveHandler& h = *game::session.scene.objectiveHandler;
  h.EnemyKilled();
  EXPECT_FALSE(SuccessPending()) << "the first objective is not done at once";
  EXPECT_TRUE(Shown("Canvas/Hint")) << "the intro shows its objects";
  h.InitObjectiveMech();
  // The count starts from 3 targets less the one reported early, which gives 2; losing that report
  // would leave a target that can never be broken again.
  EXPECT_EQ(h.Enemies, 2);
}

TEST_F(ObjectiveTest, TheIntroStartsCountingAfterItsDelayAndGoes) {
  Start(Scene(2), {{keys::kMode, "0"}});
  ObjectiveHandler& h = *game::session.scene.objectiveHandler;
  Seconds(0.6);  // frozen behind Play after half a second: the intro waits in scaled time
  EXPECT_FALSE(h.started());
  app->world().clock.SetScale(1);
  // About half a second of the delay passed before the freeze, so this brings the wait to roughly
  // 1.8 of 2 seconds. The 0.3 below takes it to about 2.1.
  Seconds(1.3);
  EXPECT_FALSE(h.started());
  Seconds(0.3);
  EXPECT_TRUE(h.started());
  EXPECT_FALSE(Shown("Canvas/Hint"));
  // Only the component goes; the object that carried it is still found.
  EXPECT_EQ(Find("Intro")->Get<LevelIntro>(), nullptr);
}

TEST_F(ObjectiveTest, AnIndexWithoutObjectivesIsLoggedAndHarmless) {
  // Stored level 8 gives index 7, past the three entries, and stored level 0 gives index -1. Both
  // ends must leave every call below without effect.
  for (int level : {8, 0}) {
    Start(Scene(), {{keys::kMode, "0"}, {keys::kCurrentLevel1, std::to_string(level)}});
    ObjectiveHandler& h = *game::session.scene.objectiveHandler;
    h.InitObjectiveMech();
    h.EnemyKilled();
    h.Progressed();
    EXPECT_EQ(h.Enemies, 0);
    EXPECT_FALSE(SuccessPending());
  }
  // Index 7 belongs to the first pass of the loop, so the line has to be looked up among all those
  // captured so far.
  EXPECT_TRUE(log.Has("no objectives for level index 7"));
}

TEST_F(ObjectiveTest, ThePlayerEnteringTheZoneCountsOnce) {
  ObjectiveHandler& h = Begin(0);
  eng::SceneObject* walker = app->world().Create("Walker");
  auto* zone = Find("Zone")->Get<ReachZone>();
  // The walker carries no player tag yet, so entering must not count. The same object counts once
  // tagged below, which shows that the tag decides.
  zone->OnTriggerEntered(*walker);
  EXPECT_EQ(h.Enemies, 3);
  walker->SetTag("Player");
  zone->OnTriggerEntered(*walker);
  EXPECT_EQ(h.Enemies, 2);
  EXPECT_TRUE(log.Has("Walker"));
}

// The label is set within the call, but the box around it is shown and hidden by time, so each
// check of the box needs seconds to run first.
TEST_F(ObjectiveTest, HighlightedTextsShowAndHideOnTime) {
  ObjectiveHandler& h = Begin(0);
  h.settextontext("Well done");
  EXPECT_EQ(h.lastCheckpointText->text, "Well done");
  Seconds(0.2);
  EXPECT_TRUE(Shown("Canvas/Box"));
  Seconds(5);
  EXPECT_FALSE(Shown("Canvas/Box"));
  // A missing text clears the label instead of leaving the previous words in it.
  h.settextontext(std::nullopt);
  EXPECT_EQ(h.lastCheckpointText->text, "");
  // Lets whatever the earlier calls still have to do run out, so the box seen below can only come
  // from checklastobjective.
  Seconds(6);
  h.checklastobjective("Last one");
  // The last-objective text comes with a delay: the box is still hidden 2.8 seconds after the call
  // and is shown by 3.2.
  Seconds(2.8);
  EXPECT_FALSE(Shown("Canvas/Box"));
  Seconds(0.4);
  EXPECT_TRUE(Shown("Canvas/Box"));
}

}  // namespace
}  // namespace game
