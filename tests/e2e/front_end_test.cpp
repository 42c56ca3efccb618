// A new player's way through the front end on the real scenes: the consent question on the splash, the
// menu six seconds after the answer, a mode, its grid and a level; and the same from the command line
// with scripted input.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "game/frontend/level_grid.h"
#include "game/frontend/main_menu.h"
#include "game/progress/keys.h"
#include "kits/ads/ads.h"
#include "tests/common/game_session.h"
#include "tests/e2e/run_game.h"

namespace {

using testing_support::GameSession;

TEST(FrontEnd, AFreshInstallAsksOnceThenGoesFromTheSplashToALevel) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  {
    GameSession s(data.path(), "");
    ASSERT_EQ(s.scene(), "Splash");
    auto* consent = s.world().FindFirst<kit::ConsentScreen>();
    ASSERT_TRUE(consent);
    ASSERT_TRUE(consent->panel->activeInHierarchy()) << "a first start asks";
    s.Seconds(8);
    EXPECT_EQ(s.scene(), "Splash") << "the splash waits for the answer";

    s.Tap(consent->acceptButton->object());
    EXPECT_EQ(s.store().GetInt(kit::ConsentScreen::kKey, -1), 1);
    double took = s.Until([&] { return s.scene() == "MainMenu"; }, 8);
    EXPECT_NEAR(took, 6, 0.1);
    EXPECT_EQ(s.app().scenes().activeIndex(), 1);
    EXPECT_EQ(s.app().renderer().quality(), 0);

    game::MainMenu* menu = game::session.scene.mainMenu;
    ASSERT_TRUE(menu);
    s.Tap(s.ButtonSetting(menu->GunPanel.get(), true)->object());
    s.Seconds(1.5);
    s.Tap(s.ButtonCalling(game::MainMenu::kMode1)->object());
    EXPECT_EQ(s.store().GetInt(game::keys::kMode, -1), game::keys::kGunMode);
    EXPECT_EQ(s.store().GetInt(game::keys::kGun, -1), 0);
    double loaded = s.Until([&] { return s.scene() == "Mission 2"; }, 8);
    EXPECT_NEAR(loaded, 5, 0.2) << "the bar takes five seconds to fill";

    auto* grid = s.world().FindFirst<game::GunLevelGrid>();
    ASSERT_TRUE(grid);
    s.Seconds(2);
    s.Tap(*grid->levelsContent[0].get());
    EXPECT_NEAR(s.Until([&] { return s.scene() == "GamePlay 7"; }, 12), 10, 0.1);
    EXPECT_EQ(s.store().GetInt(game::keys::kCurrentLevel1, -1), 1);
  }
  // A restart asks nothing and leaves the splash six seconds after the start.
  GameSession again(data.path(), "");
  auto* consent = again.world().FindFirst<kit::ConsentScreen>(true);
  ASSERT_TRUE(consent);
  EXPECT_FALSE(consent->panel->activeInHierarchy());
  EXPECT_NEAR(again.Until([&] { return again.scene() == "MainMenu"; }, 8), 6, 0.1);
}

TEST(FrontEnd, TheBowModeLoadsTheBowGrid) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "MainMenu");
  game::MainMenu* menu = game::session.scene.mainMenu;
  ASSERT_TRUE(menu);
  s.Tap(s.ButtonSetting(menu->BowPanel.get(), true)->object());
  s.Seconds(1.5);
  s.Tap(s.ButtonCalling(game::MainMenu::kMode2)->object());
  EXPECT_EQ(s.store().GetInt(game::keys::kMode, -1), game::keys::kBowMode);
  s.Until([&] { return s.scene() == "Mission 1"; }, 8);
  EXPECT_EQ(s.scene(), "Mission 1");
  EXPECT_EQ(s.app().scenes().activeIndex(), 2) << "the bow grid follows the menu";
}

// While a level loads, the gun grid's BACK still takes a tap and the bar's percentage reads at a normal size.
TEST(FrontEnd, TheGunGridsBackWorksWhileALevelLoads) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "Mission 2");
  s.Seconds(2);
  s.Tap("Canvas/Grid/Level 1");
  ASSERT_TRUE(s.Shown("Canvas/Loading"));
  s.Seconds(3);
  eng::Label* progress = s.Get<eng::Label>("Canvas/Loading/LoadingText");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(progress->text, m, std::regex(R"(<size=(\d+)>(\d+)%</size>)"))) << progress->text;
  EXPECT_NEAR(std::stoi(m[2]), 30, 2);
  EXPECT_GE(std::stoi(m[1]), 30) << "pixels of the reference canvas";
  ASSERT_TRUE(s.Shown("Canvas/Back"));
  s.Tap("Canvas/Back");
  s.Frames(2);
  EXPECT_EQ(s.scene(), "MainMenu");
  EXPECT_TRUE(game::session.handover.openGunPanel);
}

// The same consent answer through the binary: a scripted tap on "Yes", the menu line, the stored answer.
TEST(FrontEnd, ScriptedInputAnswersTheConsentQuestion) {
  // Three folders are kept apart: this one serves the session that measures the button, the next
  // holds the script, and the last is for the binary, which must start without a stored answer.
  testing_support::TempDir data;
  glm::vec2 yes;
  {
    testing_support::LogCapture log;
    GameSession s(data.path(), "");
    auto* consent = s.world().FindFirst<kit::ConsentScreen>();
    ASSERT_TRUE(consent);
    eng::Rect r = consent->acceptButton->object().Get<eng::UiRect>()->screenRect();
    // The tap goes to the middle of the button as laid out in this process, so the binary has to
    // place the button at the same spot on its screen.
    yes = {r.x + r.width / 2, r.y + r.height / 2};
  }
  testing_support::TempDir run;
  std::string script = run.File("consent.txt");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // script before the game opens it.
  std::ofstream(script) << "10 down 0 " << yes.x << " " << yes.y << "\n11 up 0 " << yes.x << " " << yes.y << "\n";
  testing_support::TempDir fresh;
  // The 400 frames have to cover the tap and the six seconds after it, or the menu line would not
  // appear.
  auto played = testing_support::RunGameIn(fresh.path(), {"--input-script", script, "--frames", "400"});
  ASSERT_TRUE(played.ExitedWith(0)) << played.Describe();
  EXPECT_TRUE(testing_support::HasLine(played.err, "scene: Splash (0)")) << played.Describe();
  EXPECT_TRUE(testing_support::HasLine(played.err, "scene: MainMenu (1)")) << played.Describe();
  // A second process reads the same folder, so the answer must have reached the disk and not just
  // the first process's memory.
  auto prefs = testing_support::RunGameIn(fresh.path(), {"--dump-prefs"});
  EXPECT_TRUE(testing_support::HasLine(prefs.out, "AdsConsent=1")) << prefs.Describe();
}

}  // namespace
