// The main menu on its real scene: quality and sound settings across restarts, the exit dialog, the
// panel flags, the mode choice with its loading bar, taps during a load, and the store links.
#include "game/frontend/main_menu.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/progress/keys.h"
#include "kits/ads/ads.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;
using testing_support::Prefs;

class MainMenuTest : public ::testing::Test {
 protected:
  GameSession& Open(const Prefs& prefs = {}) {
    session.reset();
    session.emplace(data.path(), "MainMenu", prefs);
    menu_ = game::session.scene.mainMenu;
    EXPECT_TRUE(menu_);
    return *session;
  }
  MainMenu& menu() { return *menu_; }
  int quality() { return session->app().renderer().quality(); }

  testing_support::TempDir data;
  testing_support::LogCapture log;
  std::optional<GameSession> session;
  MainMenu* menu_ = nullptr;
};

TEST_F(MainMenuTest, TheStoredQualityIsAppliedRoundedAndClamped) {
  struct Case {
    const char* stored;  // nullptr: absent
    int applied;
    const char* logged;
  };
  const Case cases[] = {{nullptr, 0, "0start"}, {"3", 3, "3start"}, {"2.5", 2, "2.5start"},
                        {"9", 5, "9start"},    {"-2", 0, "-2start"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "absent");
    testing_support::TempDir fresh;
    Prefs prefs;
    if (c.stored) prefs.push_back({keys::kQuality, c.stored});
    session.reset();
    log.lines.clear();
    session.emplace(fresh.path(), "MainMenu", prefs);
    EXPECT_EQ(session->app().renderer().quality(), c.applied);
    EXPECT_TRUE(log.Has(c.logged));
  }
}

TEST_F(MainMenuTest, TheQualitySliderAppliesAndStoresAWholeLevel) {
  GameSession& s = Open();
  EXPECT_EQ(menu().QSlider->value, 0);
  // A free-moving slider at 2.6: level 3 now, stored as 3.0, applied at the next start.
  menu().QSlider->value = 2.6f;
  menu().Qualityset();
  EXPECT_EQ(quality(), 3);
  EXPECT_EQ(s.store().GetFloat(keys::kQuality, -1), 3.0f);
  EXPECT_TRUE(log.Has("3"));

  menu().QSlider->SetValue(5);  // the scene's whole-number slider calls Qualityset itself
  EXPECT_EQ(quality(), 5);
  menu().QSlider->SetValue(3);
  Open();
  EXPECT_EQ(quality(), 3);
  EXPECT_EQ(menu().QSlider->value, 3);
}

// The setting is the mixer's volume; a restart (a second run on the same data folder) shows and applies it.
TEST_F(MainMenuTest, TheSoundSliderSetsTheVolumeAndARestartKeepsIt) {
  GameSession& s = Open();
  eng::Audio& mixer = *s.world().audio;
  EXPECT_FLOAT_EQ(menu().soundSlider->value, mixer.masterVolume()) << "nothing stored yet";
  menu().soundSlider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(mixer.masterVolume(), 0.25f);
  EXPECT_FLOAT_EQ(s.store().GetFloat(keys::kSound, -1), 0.25f);
  GameSession& again = Open();
  EXPECT_FLOAT_EQ(menu().soundSlider->value, 0.25f);
  EXPECT_FLOAT_EQ(again.world().audio->masterVolume(), 0.25f);
  // A hand-edited value out of range is clamped, not applied raw.
  Open({{keys::kSound, "7.5"}});
  EXPECT_FLOAT_EQ(menu().soundSlider->value, 1.0f);
  EXPECT_FLOAT_EQ(session->world().audio->masterVolume(), 1.0f);
}

// Off unless chosen; a tap in the settings stores it, and the next menu shows the stored choice.
TEST_F(MainMenuTest, TheBulletCameraToggleStoresItsChoice) {
  GameSession& s = Open();
  eng::Toggle* toggle = menu().bulletCamToggle.get();
  ASSERT_TRUE(toggle);
  EXPECT_FALSE(toggle->isOn);
  EXPECT_FALSE(s.store().Has(keys::kBulletCam));
  s.Tap("Canvas/Main/Settings");
  s.Frames(2);
  ASSERT_TRUE(s.Shown("Canvas/Settings/Panel/BulletCam"));
  s.Tap("Canvas/Settings/Panel/BulletCam");
  EXPECT_TRUE(toggle->isOn);
  EXPECT_EQ(s.store().GetInt(keys::kBulletCam, -1), 1);
  Open();
  EXPECT_TRUE(menu().bulletCamToggle->isOn);
  menu().bulletCamToggle->SetIsOn(false);
  EXPECT_EQ(session->store().GetInt(keys::kBulletCam, -1), 0);
}

TEST_F(MainMenuTest, TheExitDialogDimsTheMainButtonsUntilNo) {
  GameSession& s = Open();
  eng::Button* exit = s.ButtonCalling(MainMenu::kExit);
  ASSERT_TRUE(exit);
  auto mainShown = [&] {
    return menu().play->activeSelf() && menu().feedback->activeSelf() && menu().exitbt->activeSelf();
  };
  EXPECT_FALSE(menu().exitDialog->activeSelf());
  s.Tap(exit->object());
  EXPECT_TRUE(menu().exitDialog->activeSelf());
  EXPECT_TRUE(mainShown()) << "in view behind the dialog";
  for (eng::SceneObject* o : {menu().feedback.get(), menu().exitbt.get()}) {
    eng::Rect r = o->Get<eng::UiRect>()->screenRect();
    eng::SceneObject* hit = s.app().ui().HitTest({r.x + r.width / 2, r.y + r.height / 2});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->IsChildOf(*menu().exitDialog)) << o->Path() << " under the dialog's backdrop";
  }
  s.Tap(exit->object());
  EXPECT_TRUE(menu().exitDialog->activeSelf()) << "a press on the dimmed menu does nothing";
  s.Tap(s.ButtonCalling(MainMenu::kButtonNo)->object());
  EXPECT_FALSE(menu().exitDialog->activeSelf());
  EXPECT_TRUE(mainShown());

  // Back does what the screen's own button does: opens the dialog, then closes it.
  s.Key("escape");
  EXPECT_TRUE(menu().exitDialog->activeSelf());
  s.Key("escape");
  EXPECT_FALSE(menu().exitDialog->activeSelf());
  EXPECT_TRUE(mainShown());

  s.Tap(exit->object());
  s.Tap(s.ButtonCalling(MainMenu::kButtonYes)->object());
  EXPECT_TRUE(s.app().quitting());
}

TEST_F(MainMenuTest, ThePanelFlagsPickThePanelShownAtStart) {
  struct Case {
    bool gun, bow;
    bool gunShown, bowShown;
  };
  for (const Case& c : {Case{false, false, false, false}, Case{true, false, true, false}, Case{false, true, false, true},
                        Case{true, true, true, false}}) {
    SCOPED_TRACE(::testing::Message() << "gunPanel " << c.gun << " bowPanel " << c.bow);
    session.reset();
    session.emplace(data.path(), "GamePlay 7");
    game::session.handover.openGunPanel = c.gun;
    game::session.handover.openBowPanel = c.bow;
    session->Load("MainMenu");
    ASSERT_EQ(session->scene(), "MainMenu");
    EXPECT_EQ(game::session.scene.mainMenu->GunPanel->activeSelf(), c.gunShown);
    EXPECT_EQ(game::session.scene.mainMenu->BowPanel->activeSelf(), c.bowShown);
    EXPECT_EQ(session->Shown("Canvas/Main"), !c.gunShown && !c.bowShown) << "a panel covers the main screen";
    EXPECT_EQ(game::session.handover.openGunPanel, c.gun) << "the menu never resets the flags";
  }
}

TEST_F(MainMenuTest, AMenuEnteredFromAPausedGameRuns) {
  session.emplace(data.path(), "GamePlay 7");
  session->Seconds(1);
  session->Tap("UiCanvas/HUD/Pause");
  ASSERT_TRUE(session->Shown("UiCanvas/Paused"));
  ASSERT_EQ(session->world().clock.scale, 0);
  session->Tap("UiCanvas/Paused/Panel/Menu");
  session->Frames(2);
  ASSERT_EQ(session->scene(), "MainMenu");
  EXPECT_EQ(session->world().clock.scale, 1);
}

struct ModeCase {
  const char* name;
  bool gun;
  int mode;
  const char* grid;
};

class MainMenuModeTest : public MainMenuTest, public ::testing::WithParamInterface<ModeCase> {};

// The mode button opens its weapon panel; select stores the mode and loads the grid behind the bar,
// which lets the scene in only once it is full, five seconds after an empty start.
TEST_P(MainMenuModeTest, SelectStoresTheModeAndLoadsItsGridWhenTheBarIsFull) {
  const ModeCase& c = GetParam();
  GameSession& s = Open({{keys::kMode, std::to_string(1 - c.mode)}});
  eng::SceneObject* panel = c.gun ? menu().GunPanel.get() : menu().BowPanel.get();
  eng::Button* open = s.ButtonSetting(panel, true);
  ASSERT_TRUE(open);
  s.Tap(open->object());
  s.Seconds(1.5);
  ASSERT_TRUE(panel->activeInHierarchy());

  eng::Button* select = s.ButtonCalling(c.gun ? MainMenu::kMode1 : MainMenu::kMode2);
  ASSERT_TRUE(select);
  ASSERT_TRUE(select->object().activeInHierarchy());
  s.Tap(select->object());
  EXPECT_EQ(s.store().GetInt(keys::kMode, -1), c.mode);
  auto load = menu().pendingLoad();
  ASSERT_TRUE(load);
  EXPECT_EQ(load->name, c.grid);
  EXPECT_TRUE(menu().mySlider->object().activeInHierarchy()) << "select shows the loading bar";

  // A second tap neither starts a second load nor stores again.
  s.store().SetInt(keys::kMode, 7);
  s.Tap(select->object());
  EXPECT_EQ(menu().pendingLoad(), load);
  EXPECT_EQ(s.store().GetInt(keys::kMode, -1), 7);
  s.store().SetInt(keys::kMode, c.mode);

  double took = s.Until([&] { return s.scene() == c.grid; }, 8);
  EXPECT_GT(took, 4.8);
  EXPECT_LT(took, 5.3);
  EXPECT_TRUE(log.Has("Pro :"));
}

INSTANTIATE_TEST_SUITE_P(BothModes, MainMenuModeTest,
                         ::testing::Values(ModeCase{"Gun", true, keys::kGunMode, MainMenu::kGunGrid},
                                           ModeCase{"Bow", false, keys::kBowMode, MainMenu::kBowGrid}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, ABarThatStopsShortOfOneStillReleasesTheLoad) {
  GameSession& s = Open();
  menu().mySlider->maximum = 0.5f;
  menu().ModeSelect(keys::kGunMode);
  menu().Mode1();
  menu().Mode2();  // a second load is refused
  double took = s.Until([&] { return s.scene() == MainMenu::kGunGrid; }, 8);
  EXPECT_GT(took, 2.3);
  EXPECT_LT(took, 2.8);
}

TEST_F(MainMenuTest, RateAndMoreGamesOpenTheStorePages) {
  GameSession& s = Open();
  s.Tap(s.ButtonCalling(MainMenu::kFeedBack)->object());
  s.Tap(s.ButtonCalling(MainMenu::kMoreApps)->object());
  const auto& links = s.app().openedLinks();
  ASSERT_EQ(links.size(), 2u);
  kit::Ads* ads = kit::Ads::Instance();
  EXPECT_NE(links[0].find(ads->packageId), std::string::npos) << links[0];
  EXPECT_NE(links[1].find(kit::EncodeForLink(ads->publisherId)), std::string::npos) << links[1];
}

TEST_F(MainMenuTest, PlayLoadsTheNextSceneInTheBuildOrder) {
  GameSession& s = Open();
  menu().Play();
  s.Frames(2);
  EXPECT_EQ(s.scene(), "Mission 1");

  // From the last scene of the build order there is nothing to load.
  s.Load("GamePlay 7");
  auto* last = s.world().Create("Menu")->Add<MainMenu>();
  s.Frames(1);
  last->Continue();
  s.Frames(2);
  EXPECT_EQ(s.scene(), "GamePlay 7");
  EXPECT_TRUE(log.Has("no scene after build index 4"));
}

}  // namespace
}  // namespace game
