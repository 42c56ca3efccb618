// Keys on the real screens: Enter presses the highlighted button of every menu and dialog, Tab and the
// arrows move the highlight, Escape is the screen's back, and during play the keys press nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/ui.h"
#include "game/frontend/weapon_selection.h"
#include "kits/ads/ads.h"
#include "game/level/game_manager.h"
#include "game/progress/keys.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;
using testing_support::Prefs;

// Drives the menus, dialogs and gameplay with key presses and checks which button is highlighted
// and what pressing it does. Buttons are compared by their path in the scene, with "(none)"
// standing for no highlight. A table of cases brings up one dialog after another, presses Enter
// and waits for the effect of the expected button, seen in the scene, the store or the clock. The
// other tests cover Space, moving the highlight, Escape, and play, where the same keys must do
// nothing. Sessions share the process-wide game::session, so one has to end before the next
// begins.
std::string Highlighted(GameSession& s) {
  eng::Button* b = eng::Ui::Of(s.world())->HighlightedButton();
  return b ? b->object().Path() : "(none)";
}

// Gun mode with level 1 as the highest open level, so winning it can be seen as kLevelOpen1 going
// from 1 to 2.
const Prefs kGunLevel1{{keys::kMode, "0"}, {keys::kCurrentLevel1, "1"}, {keys::kLevelOpen1, "1"}};

// Gameplay past "GET READY", with PLAY pressed.
void StartPlay(GameSession& s) {
  // PLAY is tapped, so that reaching play does not depend on the keys these tests are about.
  s.Seconds(0.6);
  s.Tap("UiCanvas/Play");
}

// The members are used in the order they stand: prepare, then the session on the scene with prefs,
// then reach, the highlight check, Enter, and pressed polled for up to `within` seconds. An empty
// prepare means there is nothing to set up.
struct DialogCase {
  const char* name;
  const char* scene;
  Prefs prefs;
  std::function<void()> prepare;              // before the first scene loads
  std::function<void(GameSession&)> reach;    // brings the dialog up
  std::string highlighted;                    // the button Enter presses
  std::function<bool(GameSession&)> pressed;  // holds once that button did its work
  double within = 1;                          // seconds it may take
};

TEST(DialogKeys, EnterOnEachDialogDoesWhatItsHighlightedButtonDoes) {
  // The fallback given to GetInt is never the awaited value: -1 tells a stored 0, such as a
  // declined consent or the first gun, from a key nobody wrote. Cases whose button loads a scene
  // get more than the usual second.
  const DialogCase cases[] = {
      {"consent question", "Splash", {}, {}, [](GameSession&) {}, "Canvas/Consent/Consent/Decline",
       [](GameSession& s) { return s.store().GetInt(kit::ConsentScreen::kKey, -1) == 0; }},
      {"menu", "MainMenu", {}, {}, [](GameSession&) {}, "Canvas/Main/Modes/Gun",
       [](GameSession& s) { return s.Shown("Canvas/GunPanel"); }},
      {"quit dialog", "MainMenu", {}, {}, [](GameSession& s) { s.Key("escape"); }, "Canvas/ExitDialog/Panel/No",
       [](GameSession& s) { return !s.Shown("Canvas/ExitDialog") && s.Shown("Canvas/Main/Modes"); }},
      {"settings", "MainMenu", {}, {}, [](GameSession& s) { s.Tap("Canvas/Main/Settings"); },
       "Canvas/Settings/Panel/Close", [](GameSession& s) { return !s.Shown("Canvas/Settings"); }},
      {"weapon screen", "MainMenu", {}, [] { game::session.handover.openGunPanel = true; }, [](GameSession&) {},
       "Canvas/GunPanel/Bottom/Select",
       [](GameSession& s) { return s.scene() == "Mission 2" && s.store().GetInt(keys::kGun, -1) == 0; }, 8},
      {"grid", "Mission 2", {}, {}, [](GameSession& s) { s.Seconds(2.5); }, "Canvas/Grid/Level 1",
       [](GameSession& s) { return s.scene() == "GamePlay 7" && s.store().GetInt(keys::kCurrentLevel1, 0) == 1; },
       12},
      {"play overlay", "GamePlay 7", kGunLevel1, {}, [](GameSession& s) { s.Seconds(0.6); }, "UiCanvas/Play",
       [](GameSession& s) { return s.world().clock.scale == 1 && !s.Shown("UiCanvas/Play"); }},
      {"pause", "GamePlay 7", kGunLevel1, {},
       [](GameSession& s) {
         StartPlay(s);
         s.Key("escape");
       },
       "UiCanvas/Paused/Panel/Resume",
       [](GameSession& s) { return s.world().clock.scale == 1 && !s.Shown("UiCanvas/Paused"); }},
      {"success", "GamePlay 7", kGunLevel1, {},
       [](GameSession& s) {
         StartPlay(s);
         // Calls the win directly, without playing the level; the two frames after it let the
         // dialog come up before the highlight is read.
         game::session.scene.gameManager->OnSuccess();
         s.Frames(2);
       },
       "UiCanvas/Success/Panel/Next",
       [](GameSession& s) { return s.scene() == "Mission 2" && s.store().GetInt(keys::kLevelOpen1, 0) == 2; }},
      {"failure", "GamePlay 7", kGunLevel1, {},
       [](GameSession& s) {
         StartPlay(s);
         // Restart loads the same scene again, so the scene's name alone proves nothing; the
         // dialog being gone is the real sign.
         game::session.scene.gameDialogs->Dia_Failed();
         s.Frames(2);
       },
       "UiCanvas/Failed/Panel/Restart",
       [](GameSession& s) { return s.scene() == "GamePlay 7" && !s.Shown("UiCanvas/Failed"); }, 3},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so no key stored by one dialog, such as the consent answer,
    // reaches the next.
    testing_support::TempDir data;
    testing_support::LogCapture log;
    GameSession s(data.path(), c.scene, c.prefs, c.prepare);
    c.reach(s);
    // Gives the highlight a frame to settle on the dialog just brought up.
    s.Frames(1);
    EXPECT_EQ(Highlighted(s), c.highlighted);
    s.Key("return");
    // Until gives a negative number when the time runs out, so 0 or more means the effect was
    // seen.
    EXPECT_GE(s.Until([&] { return c.pressed(s); }, c.within), 0) << "Enter did not press " << c.highlighted;
  }
}

TEST(DialogKeys, SpacePressesTheHighlightToo) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "GamePlay 7", kGunLevel1);
  s.Seconds(0.6);
  s.Key("space");
  // The clock's scale is 1 once the level runs, so this and the hidden overlay together show that
  // PLAY was pressed.
  EXPECT_EQ(s.world().clock.scale, 1);
  EXPECT_FALSE(s.Shown("UiCanvas/Play"));
}

// In the menu Tab moves from Gun to Bow just as the right arrow does, and Enter then opens the bow
// panel, so it presses the button moved to and not the default one.
TEST(DialogKeys, TabAndArrowsMoveTheHighlight) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  {
    GameSession s(data.path(), "MainMenu");
    s.Key("right");
    EXPECT_EQ(Highlighted(s), "Canvas/Main/Modes/Bow");
    s.Key("left");
    EXPECT_EQ(Highlighted(s), "Canvas/Main/Modes/Gun");
    s.Key("tab");
    EXPECT_EQ(Highlighted(s), "Canvas/Main/Modes/Bow");
    s.Key("return");
    EXPECT_TRUE(s.Shown("Canvas/BowPanel"));
  }
  // The menu session ended with its block above; this one starts on the same folder with its own
  // keys.
  GameSession s(data.path(), "GamePlay 7", kGunLevel1);
  StartPlay(s);
  game::session.scene.gameDialogs->Dia_Failed();
  s.Frames(2);
  // The failure dialog opens with Restart highlighted, so left reaches Menu and right comes back.
  s.Key("left");
  EXPECT_EQ(Highlighted(s), "UiCanvas/Failed/Panel/Menu");
  s.Key("right");
  EXPECT_EQ(Highlighted(s), "UiCanvas/Failed/Panel/Restart");
  s.Key("tab");
  EXPECT_EQ(Highlighted(s), "UiCanvas/Failed/Panel/Menu") << "Tab wraps inside the dialog";
  // Menu is highlighted now, so Enter leaves for the main menu where the default would have
  // restarted the level.
  s.Key("return");
  EXPECT_GE(s.Until([&] { return s.scene() == "MainMenu"; }, 1), 0);
}

// On the weapon screens the arrow keys browse the weapons; the highlight stays on SELECT, which then
// takes the weapon browsed to.
TEST(DialogKeys, TheArrowKeysBrowseTheWeaponsAndSelectTakesTheOneShown) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "MainMenu", {{keys::kLevelOpen1, "20"}}, [] { game::session.handover.openGunPanel = true; });
  auto* screen = s.Get<GunSelection>("Canvas/GunPanel");
  ASSERT_TRUE(screen);
  // Only a change from the first weapon is asked for, so the test does not depend on the order of
  // the weapons.
  int first = screen->_currentID;
  s.Key("right");
  EXPECT_NE(screen->_currentID, first);
  EXPECT_EQ(Highlighted(s), "Canvas/GunPanel/Bottom/Select");
  s.Key("return");
  // Compares with the weapon on screen, which the check above showed is no longer the first, so
  // storing the starting one would fail.
  EXPECT_EQ(s.store().GetInt(keys::kGun, -1), screen->_currentID);
}

// Enter on this dialog restarts the level; Escape has to take the other way out, to the menu.
TEST(DialogKeys, EscapeOnTheFailureDialogGoesToTheMenu) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "GamePlay 7", kGunLevel1);
  StartPlay(s);
  game::session.scene.gameDialogs->Dia_Failed();
  s.Frames(2);
  s.Key("escape");
  EXPECT_GE(s.Until([&] { return s.scene() == "MainMenu"; }, 1), 0);
}

// During play no button is the screen's default: Enter and Space neither pause nor press a pad.
TEST(DialogKeys, DuringPlayTheKeysPressNothing) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "GamePlay 7", kGunLevel1);
  StartPlay(s);
  EXPECT_EQ(Highlighted(s), "(none)");
  // The keys run one after another in the same level, and the checks come after the last, so an
  // effect of any of them that stays would show.
  for (const char* key : {"return", "space", "tab", "right"}) s.Key(key);
  // A pause would have stopped the clock, so a scale of 1 shows the level is still running.
  EXPECT_EQ(s.world().clock.scale, 1);
  EXPECT_FALSE(s.Shown("UiCanvas/Paused"));
  EXPECT_FALSE(s.Shown("UiCanvas/Failed"));
}

}  // namespace
}  // namespace game
