// The process's state across one lost level: what the grid and the level leave, what a scene change
// keeps and what goes with the scene, and that the reset between cases starts the next one clean.
#include <gtest/gtest.h>

#include <string>

#include "game/level/time_controller.h"
#include "game/progress/keys.h"
#include "game/session/session.h"
#include "kits/fps/fps_player.h"
#include "kits/slowmo/slow_motion.h"
#include "kits/sniper/sniper.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;

bool FreshProcess() {
  return session == Session{} && !kit::FpsPlayer::instance && !kit::GunHolder::zoomed &&
         !kit::SlowMotionController::that && kit::SlowMotionController::canSlowMotion &&
         kit::SlowMotionController::slowMotionList.empty();
}

// Runs first of the two: a level loaded from the gun grid and lost on time.
TEST(ProcessState, ALostLevelLeavesItsFlagsAcrossASceneChange) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "Mission 2");
  s.Seconds(2);
  s.Tap("Canvas/Grid/Level 1");
  EXPECT_TRUE(session.handover.levelLoading);
  ASSERT_GE(s.Until([&] { return s.scene() == "GamePlay 7"; }, 12), 0);
  s.Seconds(0.6);
  s.Tap("UiCanvas/Play");
  ASSERT_TRUE(session.scene.timeController);
  session.scene.timeController->timeToCompleteLevel = 0.5f;
  s.Seconds(1.5);
  ASSERT_TRUE(s.Shown("UiCanvas/Failed"));
  EXPECT_TRUE(session.level.gameOver);
  EXPECT_TRUE(session.level.timeOver);
  EXPECT_TRUE(session.handover.levelLoading) << "only a grid's start clears it";
  EXPECT_TRUE(kit::FpsPlayer::instance);

  // The scene's controllers go with it; the level's flags stay until the next level starts.
  s.Load("MainMenu");
  EXPECT_EQ(session.scene.levelManager, nullptr);
  EXPECT_EQ(session.scene.timeController, nullptr);
  EXPECT_EQ(session.scene.gameDialogs, nullptr);
  EXPECT_NE(session.scene.mainMenu, nullptr);
  EXPECT_TRUE(session.level.gameOver);
  EXPECT_TRUE(session.level.timeOver);
  EXPECT_TRUE(session.handover.levelLoading);
  EXPECT_FALSE(FreshProcess());
}

// Runs after the case above in the same process: nothing of its lost level reaches this one.
TEST(ProcessState, TheNextCaseStartsAsAFreshProcess) {
  EXPECT_TRUE(FreshProcess());
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "GamePlay 7", {{keys::kMode, "0"}, {keys::kCurrentLevel1, "1"}});
  s.Seconds(0.6);
  s.Tap("UiCanvas/Play");
  s.Seconds(2);
  EXPECT_FALSE(s.Shown("UiCanvas/Failed"));
  EXPECT_FALSE(session.level.gameOver);
  EXPECT_FALSE(session.level.timeOver);
  EXPECT_FALSE(session.handover.levelLoading);
}

// The kits' own process-wide state goes back with the game's.
TEST(ProcessState, TheResetTakesTheKitsStateBackToo) {
  kit::GunHolder::zoomed = true;
  kit::SlowMotionController::canSlowMotion = false;
  kit::SlowMotionController::slowMotionList.push_back({});
  session.level.gameOver = session.handover.openBowPanel = true;
  session.level.hitGateOpen = false;
  session.level.rifleBullets = 3;
  ASSERT_FALSE(FreshProcess());
  ResetSession();
  EXPECT_TRUE(FreshProcess());
  EXPECT_TRUE(session.level.hitGateOpen) << "the gate starts open, as in a new process";
}

}  // namespace
}  // namespace game
