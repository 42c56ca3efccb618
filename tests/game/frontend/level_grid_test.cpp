// The level grids on their real scenes: the open-level key and the first page, the slide-ins and the page
// arrows, a level choice with its loading panel, taps while loading, and the back buttons.
#include "game/frontend/level_grid.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>

#include "game/frontend/main_menu.h"
#include "game/progress/keys.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;
using testing_support::Prefs;

// Runs both level grids in full game sessions and checks them through what a player sees and what
// the store keeps. The fixture opens a scene with chosen preferences and finds its grid; the tests
// then tap buttons, let time pass and read back keys, button places and the current scene. The two
// grids keep their progress under different keys, so a test that covers both has to pair each
// scene with its own. State meant for the next scene is read from the global game::session, not
// from the fixture's session.
constexpr const char* kGunGrid = "Mission 2";
constexpr const char* kBowGrid = "Mission 1";

class LevelGridTest : public ::testing::Test {
 protected:
  GameSession& Open(const char* grid, const Prefs& prefs = {}) {
    session.emplace(data.path(), grid, prefs);
    // The pointer leads into this session's world, so each opening has to look the grid up again.
    grid_ = session->world().FindFirst<LevelGrid>();
    EXPECT_TRUE(grid_) << grid << " has no grid";
    return *session;
  }
  LevelGrid& grid() { return *grid_; }
  // Levels count from 1 and the list from 0, so level 7 is entry 6; at() throws for a level
  // without a button.
  eng::SceneObject& Button(int level) { return *grid_->levelsContent.at(level - 1).get(); }
  // Both signs must agree: the button takes taps, and its first child, which a locked level shows,
  // is hidden.
  bool Unlocked(int level) {
    eng::SceneObject& b = Button(level);
    return b.Get<eng::Button>()->interactable && !b.Child(0)->activeSelf();
  }
  glm::vec2 Position(int level) { return Button(level).Get<eng::UiRect>()->anchoredPosition; }
  // A button on the shown page rests at offset zero; the half unit allows for a slide that stops
  // just short.
  bool Home(int level) { return glm::length(Position(level)) < 0.5f; }

  // Declared before the session so that it is destroyed after it: the folder and the log capture
  // outlast the game that uses them.
  testing_support::TempDir data;
  testing_support::LogCapture log;
  std::optional<GameSession> session;
  LevelGrid* grid_ = nullptr;
};

TEST_F(LevelGridTest, TheOpenLevelPicksThePageAndUnlocksTheButtons) {
  struct Case {
    const char* grid;
    // Absent and 0 are separate cases, though both must end up as 1.
    std::optional<int> stored;  // the open-level key before the grid opens
    int normalised;
    bool secondPage;
    int unlocked;  // buttons from level 1 on
  };
  // Stored values are brought into 1 to 20 on the gun grid and 1 to 24 on the bow grid. The bow
  // grid still has 20 buttons to check, so 24 unlocks 20. The values 10 and 11 sit on either side
  // of the page change.
  const Case cases[] = {
      {kGunGrid, std::nullopt, 1, false, 1}, {kGunGrid, 0, 1, false, 1},  {kGunGrid, 10, 10, false, 10},
      {kGunGrid, 11, 11, true, 11},          {kGunGrid, 30, 20, true, 20}, {kBowGrid, 30, 24, true, 20},
      {kBowGrid, -3, 1, false, 1},
  };
  for (const Case& c : cases) {
    const char* key = c.grid == kGunGrid ? keys::kLevelOpen1 : keys::kLevelOpen;
    const char* levelKey = c.grid == kGunGrid ? keys::kCurrentLevel1 : keys::kCurrentLevel;
    SCOPED_TRACE(::testing::Message() << c.grid << " open " << (c.stored ? std::to_string(*c.stored) : "absent"));
    // A folder per case keeps the keys written by one session out of the next.
    testing_support::TempDir fresh;
    Prefs prefs;
    if (c.stored) prefs.push_back({key, std::to_string(*c.stored)});
    session.reset();
    session.emplace(fresh.path(), c.grid, prefs);
    grid_ = session->world().FindFirst<LevelGrid>();
    ASSERT_TRUE(grid_);
    // The default of -1 is no valid level, so a key that was never written fails here.
    EXPECT_EQ(session->store().GetInt(key, -1), c.normalised);
    EXPECT_EQ(session->store().GetInt(levelKey, -1), 1) << "an absent level key starts at 1";
    EXPECT_EQ(grid().levelOpen, c.normalised);
    EXPECT_EQ(grid().leftbutton->activeSelf(), c.secondPage);
    EXPECT_EQ(grid().Rightbutton->activeSelf(), !c.secondPage);
    // Gives the slide-ins time to end before places are compared.
    session->Seconds(3);
    for (int level = 1; level <= 20; ++level) {
      EXPECT_EQ(Unlocked(level), level <= c.unlocked) << "level " << level;
      // The second page brings in button 9 (level 10) with levels 11..20, as the first page's last.
      bool home = c.secondPage ? level >= 10 : level <= 10;
      EXPECT_EQ(Home(level), home) << "level " << level << " at " << Position(level).x << ", " << Position(level).y;
    }
  }
}

TEST_F(LevelGridTest, ACurrentLevelAlreadyStoredIsKept) {
  // Level 7 differs from both the starting value 1 and the open level 9, so neither could be
  // mistaken for it.
  GameSession& s = Open(kGunGrid, {{keys::kCurrentLevel1, "7"}, {keys::kLevelOpen1, "9"}});
  EXPECT_EQ(s.store().GetInt(keys::kCurrentLevel1, 0), 7);
}

TEST_F(LevelGridTest, ThePageArrowsSwapThePages) {
  // Open level 20 starts the grid on its second page, which is why the left arrow is tapped first.
  GameSession& s = Open(kGunGrid, {{keys::kLevelOpen1, "20"}});
  s.Seconds(3);
  s.Tap(*grid().leftbutton);
  s.Seconds(2);
  for (int level = 1; level <= 20; ++level) EXPECT_EQ(Home(level), level <= 10) << "level " << level;
  // Buttons of the page that left wait at a fixed place off home: second-page ones to the side,
  // first-page ones below or above.
  EXPECT_EQ(Position(11), glm::vec2(1572, 0));
  EXPECT_TRUE(grid().Rightbutton->activeSelf());
  EXPECT_FALSE(grid().leftbutton->activeSelf());

  s.Tap(*grid().Rightbutton);
  s.Seconds(2);
  // Coming by the arrow, level 10 stays away with the first page, unlike when the grid opens
  // straight on the second.
  for (int level = 1; level <= 20; ++level) EXPECT_EQ(Home(level), level >= 11) << "level " << level;
  EXPECT_EQ(Position(1), glm::vec2(2, -606));
  EXPECT_TRUE(grid().leftbutton->activeSelf());
  EXPECT_FALSE(grid().Rightbutton->activeSelf());
  // Counted from 0, entries 10 and 19 are levels 11 and 20, the ends of the second page.
  EXPECT_EQ(grid().firstHalfLevel, 10);
  EXPECT_EQ(grid().secondHalfLevel, 19);
}

struct ChoiceCase {
  const char* grid;
  const char* levelKey;
  int mode;
};

class LevelChoiceTest : public LevelGridTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Level 7 stores the level and the grid's own mode (whatever "Mode" held), which the level then plays, fills
// the bar for ten seconds with its percentage, and then plays.
TEST_P(LevelChoiceTest, ALevelTapStoresItAndLoadsTheGameAfterTheBar) {
  const ChoiceCase& c = GetParam();
  // Storing 1 - mode guarantees a value other than the grid's own, so the tap has to write it.
  // Open level 10 keeps the first page up with level 7 unlocked; both grids' keys are set because
  // the test runs on each.
  GameSession& s = Open(c.grid, {{keys::kLevelOpen1, "10"}, {keys::kLevelOpen, "10"}, {keys::kMode, std::to_string(1 - c.mode)}});
  s.Seconds(3);
  s.Tap(Button(7));
  EXPECT_EQ(s.store().GetInt(c.levelKey, 0), 7);
  EXPECT_EQ(s.store().GetInt(keys::kMode, -1), c.mode);
  EXPECT_EQ(CurrentLevel(s.store()), 7);
  EXPECT_TRUE(game::session.handover.levelLoading);
  EXPECT_TRUE(grid().loading->activeInHierarchy());

  // Another level tapped while loading changes nothing.
  s.Tap(Button(3));
  // Level 3 is unlocked as well, so only the load in progress can have kept the tap from counting.
  EXPECT_EQ(s.store().GetInt(c.levelKey, 0), 7);
  EXPECT_EQ(s.store().GetInt(keys::kMode, -1), c.mode);

  std::regex markup(R"(<size=40>(\d+)%</size>)");
  int last = -1, first = -1;
  // Watches the percentage until the scene changes; the limit of 12 seconds leaves room past the
  // expected ten.
  double took = s.Until(
      [&] {
        // Comes first, so the grid is not read any more once its scene has been replaced.
        if (s.scene() != c.grid) return true;
        std::smatch m;
        std::string text = grid().LoadingText->text;
        EXPECT_TRUE(std::regex_match(text, m, markup)) << text;
        int n = std::stoi(m[1]);
        EXPECT_GE(n, last);
        if (first < 0) first = n;
        last = n;
        return false;
      },
      12);
  EXPECT_EQ(s.scene(), "GamePlay 7");
  EXPECT_NEAR(took, 10, 0.1);
  // The bar has to start from the bottom: rising to 100 alone would also hold for one that began
  // halfway.
  EXPECT_LE(first, 1);
  EXPECT_EQ(last, 100);
}

INSTANTIATE_TEST_SUITE_P(BothGrids, LevelChoiceTest,
                         ::testing::Values(ChoiceCase{kGunGrid, keys::kCurrentLevel1, keys::kGunMode},
                                           ChoiceCase{kBowGrid, keys::kCurrentLevel, keys::kBowMode}));

TEST_F(LevelGridTest, TextThatIsNoWholeNumberOrOutOfRangeStartsNothing) {
  GameSession& s = Open(kGunGrid, {{keys::kLevelOpen1, "10"}});
  for (const char* text : {"seven", "7a", ""}) {
    // The key keeps the 1 it got when the grid opened. "7a" shows that leading digits are not
    // enough.
    grid().ChangeScene(text);
    EXPECT_EQ(s.store().GetInt(keys::kCurrentLevel1, 0), 1) << text;
  }
  grid().ChangeScene("26");
  EXPECT_EQ(s.store().GetInt(keys::kCurrentLevel1, 0), 26) << "stored, but no load";
  EXPECT_FALSE(game::session.handover.levelLoading);
  // Longer than the ten-second bar, so a load started by mistake would have left the grid by now.
  s.Seconds(11);
  EXPECT_EQ(s.scene(), kGunGrid);
}

TEST_F(LevelGridTest, TheBowGridLogsItsStartAndHidesItsBackButtonWhileLoading) {
  // 30 is over the bow grid's limit of 24, which brings out the warning as well as the corrected
  // value. No current level is stored, and the log shows that as 0.
  GameSession& s = Open(kBowGrid, {{keys::kLevelOpen, "30"}});
  for (const char* line :
       {"CurrLevel = 0", "\"LevelOpen\" holds 30, out of range: read as 24", "LevelOpen = 24", "Levlssss24"})
    EXPECT_TRUE(log.Has(line)) << line;
  s.Seconds(3);
  s.Tap(Button(2));
  EXPECT_FALSE(grid().button_back->activeInHierarchy());
  EXPECT_FALSE(grid().back->activeInHierarchy());
}

TEST_F(LevelGridTest, BackButtonsOpenTheMenuOnTheirModesPanel) {
  struct Case {
    const char* grid;
    bool gunPanel;
  };
  for (const Case& c : {Case{kGunGrid, true}, Case{kBowGrid, false}}) {
    SCOPED_TRACE(c.grid);
    GameSession& s = Open(c.grid);
    s.Tap(*grid().button_back);
    s.Frames(2);
    ASSERT_EQ(s.scene(), "MainMenu");
    // The handover outlives the grid's scene; the menu's panels below must agree with it.
    EXPECT_EQ(game::session.handover.openGunPanel, c.gunPanel);
    EXPECT_EQ(game::session.handover.openBowPanel, !c.gunPanel);
    MainMenu* menu = game::session.scene.mainMenu;
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GunPanel->activeInHierarchy(), c.gunPanel);
    EXPECT_EQ(menu->BowPanel->activeInHierarchy(), !c.gunPanel);
  }
}

TEST_F(LevelGridTest, EscapeDoesWhatTheBackButtonDoes) {
  GameSession& s = Open(kGunGrid);
  s.Key("escape");
  s.Frames(2);
  EXPECT_EQ(s.scene(), "MainMenu");
}

TEST_F(LevelGridTest, TheBowGridSwitchesToTheGunGridAsTheGunMode) {
  GameSession& s = Open(kBowGrid, {{keys::kMode, "1"}});
  auto* bow = dynamic_cast<BowLevelGrid*>(&grid());
  ASSERT_TRUE(bow);
  eng::SceneObject* gunMode = nullptr;
  // Finds the button by the method it calls, so the test does not depend on its name or place in
  // the scene.
  for (eng::Button* b : s.world().FindAll<eng::Button>())
    for (auto& call : b->onClick)
      if (call.method == BowLevelGrid::kMode1) gunMode = &b->object();
  ASSERT_TRUE(gunMode) << "the bow grid has a gun mode button";
  s.Tap(*gunMode);
  s.Frames(2);
  EXPECT_EQ(s.scene(), kGunGrid);
  // The session began with mode 1, so the gun mode must have been written by the tap.
  EXPECT_EQ(s.store().GetInt(keys::kMode, -1), keys::kGunMode);
}

}  // namespace
}  // namespace game
