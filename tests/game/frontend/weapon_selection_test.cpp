// The weapon screens on the main menu's real panels: the weapon shown first, unlocks at 6, 11 and 16 per
// mode, wrap-around browsing, what select stores, the unlock floor, short lists and the icon carousels.
#include "game/frontend/weapon_selection.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/frontend/main_menu.h"
#include "game/progress/keys.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;
using testing_support::Prefs;

// Drives the gun and bow weapon screens through a headless game session and checks what they show
// and what they store. A test opens a panel with chosen stored values, browses or selects, then
// reads the result back from the scene objects and the store. Sessions opened without a folder of
// their own share one data folder within a test, so what one session stores is there for the next.
// The last test needs no session and checks the lock text alone.
class WeaponSelectionTest : public ::testing::Test {
 protected:
  // Opens the menu with the gun (or bow) panel up, as its grid's back button does.
  WeaponSelection& Open(bool gun, const Prefs& prefs = {}, const std::string& dir = {}) {
    session.reset();
    session.emplace(dir.empty() ? data.path() : dir, "GamePlay 7", prefs);
    // The flags go in after the session has started on the gameplay scene and before the menu
    // loads, because the menu picks its panel from them as it starts.
    game::session.handover.openGunPanel = gun;
    game::session.handover.openBowPanel = !gun;
    session->Load("MainMenu");
    // The two selection types are unrelated pointers to the conditional operator, so one branch is
    // cast to the base to give both a common type.
    WeaponSelection* w = gun ? static_cast<WeaponSelection*>(session->world().FindFirst<GunSelection>())
                             : session->world().FindFirst<BowSelection>();
    EXPECT_TRUE(w);
    return *w;
  }
  // Returns the index of the active entry, or -1 when none is active. A second active entry fails
  // the test.
  int Shown(const std::vector<eng::Ref<eng::SceneObject>>& list) {
    int shown = -1;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->activeSelf()) {
        EXPECT_EQ(shown, -1) << "one at a time";
        shown = static_cast<int>(i);
      }
    return shown;
  }
  bool SelectShown(WeaponSelection& w) { return w.nextbtn->activeSelf(); }
  // A hidden text object counts as no message, whatever string it still holds.
  std::string Message(WeaponSelection& w) {
    return w.textselect->object().activeSelf() ? w.textselect->text : "";
  }

  testing_support::TempDir data;
  testing_support::LogCapture log;
  // Declared after the folder and the log capture, so it is destroyed before them.
  std::optional<GameSession> session;
};

TEST_F(WeaponSelectionTest, EachModesOpenLevelPicksTheFirstWeaponAndItsLocks) {
  struct Case {
    bool gun;
    // Stored under kLevelOpen1 for guns and kLevelOpen for bows. The other mode's level is set to
    // point at a different weapon, so reading the wrong key fails: gun 0 with bow 20 must show
    // weapon 0, not 3.
    int gunOpen, bowOpen;
    int first;                // weapon shown first
    const char* nextMessage;  // lock message of the weapon after it ("" when earned or wrapped to 0)
  };
  const Case cases[] = {
      {true, 0, 20, 0, "WILL BE UNLOCKED AT LEVEL 6"},  {true, 5, 20, 0, "WILL BE UNLOCKED AT LEVEL 6"},
      {true, 6, 0, 1, "WILL BE UNLOCKED AT LEVEL 11"},  {true, 11, 0, 2, "WILL BE UNLOCKED AT LEVEL 16"},
      {true, 16, 0, 3, ""},                              {true, 20, 0, 3, ""},
      {false, 20, 5, 0, "WILL BE UNLOCKED AT LEVEL 6"}, {false, 0, 10, 1, "WILL BE UNLOCKED AT LEVEL 11"},
      {false, 0, 15, 2, "WILL BE UNLOCKED AT LEVEL 16"}, {false, 0, 24, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.gun ? "gun" : "bow") << " open " << (c.gun ? c.gunOpen : c.bowOpen));
    // A new folder per row keeps one row's stored levels and choices out of the next.
    testing_support::TempDir fresh;
    WeaponSelection& w = Open(c.gun, {{keys::kLevelOpen1, std::to_string(c.gunOpen)},
                                      {keys::kLevelOpen, std::to_string(c.bowOpen)}}, fresh.path());
    EXPECT_EQ(Shown(w.GOList), c.first);
    EXPECT_EQ(Shown(w.Specs), c.first);
    EXPECT_TRUE(SelectShown(w));
    EXPECT_EQ(Message(w), "");
    // Merely showing a weapon stores its index here, before select is pressed.
    EXPECT_EQ(session->store().GetInt(keys::kSelectedHorse, -1), c.first);
    w.ShowNext();
    session->Frames(1);
    EXPECT_EQ(Message(w), c.nextMessage);
    EXPECT_EQ(SelectShown(w), std::string(c.nextMessage).empty());
  }
}

TEST_F(WeaponSelectionTest, BrowsingWrapsAndTheArrowsAndKeysStepTogether) {
  // Level 11 earns weapon 2, so browsing starts there and goes 3, 0, then left to 3, 2 and 1.
  WeaponSelection& w = Open(true, {{keys::kLevelOpen1, "11"}});
  ASSERT_EQ(w._currentID, 2);
  // The target check picks the arrow wired to this very selection object, as the method name alone
  // does not say which screen it steps.
  eng::Button* next = session->ButtonCalling(WeaponSelection::kShowNext, [&](const eng::Call& c) { return c.target.get() == &w.object(); });
  ASSERT_TRUE(next);
  session->Tap(next->object());
  EXPECT_EQ(w._currentID, 3);
  EXPECT_EQ(Message(w), "WILL BE UNLOCKED AT LEVEL 16");
  EXPECT_FALSE(SelectShown(w));
  session->Tap(next->object());
  EXPECT_EQ(Shown(w.GOList), 0) << "past the last wraps to the first";
  session->Key("left");
  EXPECT_EQ(Shown(w.GOList), 3) << "before the first wraps to the last";
  EXPECT_EQ(Shown(w.Specs), 3);
  session->Key("left");
  session->Key("left");
  EXPECT_EQ(w._currentID, 1);
  EXPECT_EQ(Message(w), "");
  EXPECT_TRUE(SelectShown(w));
  EXPECT_EQ(session->store().GetInt(keys::kSelectedHorse, -1), 1);
}

TEST_F(WeaponSelectionTest, SelectStoresOnlyItsModesWeapon) {
  WeaponSelection& w = Open(true, {{keys::kLevelOpen1, "20"}, {keys::kBow, "1"}});
  w.ShowPrevious();  // 3 -> 2
  session->Frames(1);
  w.ButtonNexLevel();
  EXPECT_EQ(session->store().GetInt(keys::kGun, -1), 2);
  EXPECT_EQ(session->store().GetInt(keys::kBow, -1), 1);

  // Same data folder as above, so the gun choice of 2 must outlive both the restart and a select
  // on the bow screen.
  WeaponSelection& b = Open(false, {{keys::kLevelOpen, "6"}});
  b.ButtonNexLevel();
  EXPECT_EQ(session->store().GetInt(keys::kBow, -1), 1);
  EXPECT_EQ(session->store().GetInt(keys::kGun, -1), 2);
}

TEST_F(WeaponSelectionTest, TheUnlockFloorIsNormalised) {
  struct Case {
    int stored, want;
  };
  // The stored floor is clamped to 0 to 3 and written back: -5 becomes 0 and 7 becomes 3. The -9
  // default lies outside that range, so a missing key cannot pass.
  for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{7, 3}}) {
    SCOPED_TRACE(c.stored);
    testing_support::TempDir fresh;
    WeaponSelection& w = Open(true, {{keys::kPlayerselect1, std::to_string(c.stored)}}, fresh.path());
    EXPECT_EQ(session->store().GetInt(keys::kPlayerselect1, -9), c.want);
    EXPECT_EQ(w.levelOpen, c.want);
  }
}

TEST_F(WeaponSelectionTest, ShortOrEmptyListsAreNeverReadPastTheirEnd) {
  Open(true);
  auto* o = session->world().Create("Bare Selection");
  auto* w = o->Add<GunSelection>();
  auto* model = session->world().Create("Only Model", o);
  w->GOList = {model};  // one model, no stats panels, no button, no text
  session->Frames(2);
  // With one model each step wraps back to index 0, and the far out-of-range indexes below must
  // leave it there too.
  for (int i = 0; i < 5; ++i) w->ShowNext();
  for (int i = 0; i < 5; ++i) w->ShowPrevious();
  w->ShowID(40);
  w->showSpecs(-40);
  session->Frames(2);
  EXPECT_EQ(w->_currentID, 0);
  EXPECT_TRUE(model->activeSelf());

  // With no weapons at all there is nothing to compare; the test passes by getting through these
  // calls.
  auto* empty = session->world().Create("Empty Selection")->Add<BowSelection>();
  session->Frames(2);
  empty->ShowNext();
  empty->ButtonNexLevel();
  session->Frames(1);
}

TEST_F(WeaponSelectionTest, TheIconCarouselsWrapAndLogTheirIndex) {
  Open(true);
  auto* three = session->world().FindFirst<TipCarousel>(true);
  ASSERT_TRUE(three);
  // Clears earlier output so that the index lines found below come from these three steps.
  log.lines.clear();
  for (int i = 0; i < 3; ++i) three->arrowforward();
  for (const char* line : {"i = 1", "i = 2", "i = 0"}) EXPECT_TRUE(log.Has(line)) << line;
  ASSERT_GE(three->icons.size(), 3u);
  EXPECT_TRUE(three->icons[0]->activeSelf());
  // The third step forward wrapped to 0, so one step back wraps the other way, to 2.
  three->arrowbackward();
  EXPECT_EQ(three->i, 2);
  EXPECT_TRUE(three->icons[2]->activeSelf());
  EXPECT_FALSE(three->icons[0]->activeSelf());

  auto* four = session->world().FindFirst<ChipCarousel>(true);
  ASSERT_TRUE(four);
  four->arrowbackward();
  EXPECT_EQ(four->i, 3);
}

TEST(LockMessageTest, NamesTheLevelThatEarnsTheWeapon) {
  struct Case {
    int weapon, open;
    const char* message;
  };
  // Weapons 1 to 3 lose their message on reaching the level it names, as weapon 3 does at 16.
  // Weapon 4 still shows its message at 20 and loses it at 21. Weapon 0 and the out-of-range 9
  // give an empty text even at level 0.
  const Case cases[] = {{0, 0, ""},
                        {1, 5, "WILL BE UNLOCKED AT LEVEL 6"},
                        {1, 6, ""},
                        {2, 10, "WILL BE UNLOCKED AT LEVEL 11"},
                        {3, 15, "WILL BE UNLOCKED AT LEVEL 16"},
                        {3, 16, ""},
                        {4, 20, "WILL BE UNLOCKED AT LEVEL 20"},
                        {4, 21, ""},
                        {9, 0, ""}};
  for (const Case& c : cases) EXPECT_EQ(LockMessage(c.weapon, c.open), c.message) << c.weapon << " at " << c.open;
}

}  // namespace
}  // namespace game
