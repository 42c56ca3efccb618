// The play controller and the in-game dialogs on a small gameplay scene of their own: the freeze behind
// Play, pause, success and failure, the progress saved by Next, restart, main menu and quit.
#include "game/level/game_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/platform/app.h"
#include "game/frontend/main_menu.h"
#include "game/level/time_controller.h"
#include "game/progress/keys.h"
#include "game/progress/mode.h"
#include "game/register.h"
#include "tests/common/support.h"

namespace game {
namespace {

// Counts the scene files built, so a scene loaded twice in one frame shows.
class LoadCounter : public eng::Behaviour {
  ENG_CLASS(LoadCounter)
 public:
  // Shared by the whole test program and never set back to zero, so tests compare the count before
  // and after a step.
  static inline int built = 0;
  LoadCounter() { ++built; }
};

// Written for each scene except the play scene, so one load of such a scene adds exactly one to
// LoadCounter::built.
constexpr const char* kOtherScene = R"({"objects": [{"name": "Counter", "components": [{"type": "LoadCounter"}]}]})";

// The string fields name other objects by path. Completion has a sound source of its own, apart
// from Dialogs, because the success dialog hides Dialogs and its sounds must still be heard. The
// panels, the Play button and SuccessCam start inactive, so a test that finds one shown knows the
// flow opened it.
constexpr const char* kPlayScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "SoundSource", "clip": "click"}]},
  {"name": "Manager", "components": [{"type": "SoundSource"}, {"type": "GameManager1",
    "PlayButton": "Ui/Play", "AttemptImage": "Ui/Attempt", "CAdd": "Ui/CAdd", "obj1": "Ui/Obj1",
    "ContinueBtn": "Ui/Success/Continue", "buttonSound": "click"}]},
  {"name": "Dialogs", "components": [{"type": "SoundSource"}, {"type": "GameDialogs",
    "Ui": "Ui/Hud", "Ui1": "Ui/Hud1", "SuccessUi": "Ui/SuccessUi", "successcam": "SuccessCam",
    "successPanel": "Ui/Success", "failedPanel": "Ui/Failed", "pausedPanel": "Ui/Paused",
    "commercialpanel": "Ui/Commercial", "GameControls": "Ui/Controls", "PauseBtn": "Ui/Pause",
    "mobileControls": "Ui/Mobile", "RccCanvas": "Rcc", "lvlComplete": "complete", "lvlFail": "fail",
    "buttonSound": "click", "lvlCompleteSource": "Completion"}]},
  {"name": "Completion", "components": [{"type": "SoundSource"}]},
  {"name": "Rcc"},
  {"name": "SuccessCam", "active": false},
  {"name": "Ui", "children": [
    {"name": "Play", "active": false}, {"name": "Attempt"}, {"name": "CAdd"}, {"name": "Obj1"},
    {"name": "Hud"}, {"name": "Hud1"}, {"name": "SuccessUi", "active": false},
    {"name": "Success", "active": false, "children": [{"name": "Continue"}]},
    {"name": "Failed", "active": false}, {"name": "Paused", "active": false},
    {"name": "Commercial", "active": false}, {"name": "Controls"}, {"name": "Pause"}, {"name": "Mobile"}
  ]}
]})";

void WriteFile(const std::string& path, const std::string& text) {
  // An output stream does not create missing directories, so they are made first. The temporary
  // stream on the next line closes at the end of its statement, so the file is complete when the
  // function returns.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

class PlayFlowTest : public ::testing::Test {
 protected:
  static constexpr int kPlayIndex = 4;

  void SetUp() override {
    // The scene files name LoadCounter by type, so it has to be registered before one of them is
    // loaded.
    eng::Types::Register<LoadCounter>();
    // The order fixes the scene indices: MainMenu is 1 and GamePlay 7 is 4. The main menu test and
    // the "(4)" in the expected log lines depend on it.
    WriteFile(assets.File("scenes/build.json"),
              R"({"scenes": ["Splash", "MainMenu", "Mission 1", "Mission 2", "GamePlay 7"]})");
    for (const char* name : {"Splash", "MainMenu", "Mission 1", "Mission 2"})
      WriteFile(assets.File(std::string("scenes/") + name + ".json"), kOtherScene);
    WriteFile(assets.File("scenes/GamePlay 7.json"), kPlayScene);
    // The session is global and outlives each test's app, so values left by an earlier test are
    // cleared here. Start does not do this, so a test that calls Start in a loop carries the
    // session from case to case.
    ResetSession();
  }

  // Starts the play scene on a store holding `prefs`; the scene has run its first frame.
  void Start(std::initializer_list<std::pair<const char*, int>> prefs = {}) {
    // The order matters: the app is started first, then the preferences and sound clips go in, and
    // only then is the scene loaded, so its components find them from their first step. A failed
    // ASSERT leaves this helper only, not the test that called it.
    eng::Setup setup;
    Register(setup);
    app = std::make_unique<eng::App>(eng::AppOptions{
        .headless = true, .scene = "GamePlay 7", .dataDir = data.path(), .assetsDir = assets.path()});
    auto started = app->Start(setup.prefTypes);
    ASSERT_TRUE(started) << started.error();
    // The data directory is the same for each Start within a test, so a looping test passes the
    // keys its cases depend on every time.
    for (auto& [key, value] : prefs) app->store().SetInt(key, value);
    for (const char* clip : {"click", "complete", "fail"}) {
      auto c = std::make_shared<eng::SoundClip>();
      c->name = clip;
      // Silent samples are enough, since the tests look at the play records and not at the sound.
      c->samples.assign(44100, 0);
      app->audio().AddClip(clip, c);
    }
    auto loaded = app->LoadFirstScene();
    ASSERT_TRUE(loaded) << loaded.error();
    Frames(1);
  }
  // Past the intro and the Play button: the level runs at time scale 1.
  void StartPlaying() {
    // The level freezes half a second in; 0.6 s is past that, so StartGame finds the frozen state
    // it is meant to end.
    Seconds(0.6);
    ASSERT_NE(Manager(), nullptr);
    Manager()->StartGame();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->RunFrame();
  }
  // Frames at 60 a second. Adding 0.5 rounds to the nearest frame, so a product that lands just
  // under a whole number does not lose one.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // Runs `method` inside the next frame, as a button does, so a scene load waits for the frame's end.
  void InFrame(eng::Behaviour* b, const char* method, int times = 1) {
    // With times above 1 the calls are queued together and run in the same frame, like a double
    // tap that beats the scene load.
    for (int i = 0; i < times; ++i) b->CallLater(method, 0);
    Frames(1);
  }

  // Read from the session at each call, so after a reload this gives the new scene's controller. A
  // pointer kept from before belongs to the old scene.
  GameManager* Manager() { return game::session.scene.gameManager; }
  GameDialogs* Dialogs() { return game::session.scene.gameDialogs; }
  bool Shown(const std::string& path) {
    eng::SceneObject* o = app->world().FindByPath(path);
    // Also false when an ancestor is inactive or the path finds nothing.
    return o && o->activeInHierarchy();
  }
  int Key(const char* key) { return app->store().GetInt(key, 0); }
  float Scale() { return app->world().clock.scale; }
  const std::string& Scene() { return app->scenes().activeName(); }
  // Without an object name, plays from every source are counted.
  int PlaysOf(const std::string& clip, const std::string& object = {}) {
    auto& plays = app->audio().plays();
    return static_cast<int>(std::count_if(plays.begin(), plays.end(), [&](const eng::PlayRecord& p) {
      return p.clip == clip && (object.empty() || p.object == object);
    }));
  }
  int LogLines(const std::string& line) {
    // Compares whole lines, so a longer line that merely contains the text is not counted.
    return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), line));
  }

  testing_support::TempDir data;
  testing_support::TempDir assets;
  testing_support::LogCapture log;
  // Declared last and so destroyed first, while the directories and the log capture still exist.
  std::unique_ptr<eng::App> app;
};

TEST_F(PlayFlowTest, TheLevelFreezesBehindPlayAfterHalfASecondAndPlayStartsIt) {
  Start();
  ASSERT_NE(Manager(), nullptr);
  ASSERT_NE(Dialogs(), nullptr);
  // Still short of the half second: Start ran one frame and this adds 24, so the level is running
  // and Play is hidden.
  Seconds(0.4);
  EXPECT_EQ(Scale(), 1);
  EXPECT_FALSE(Shown("Ui/Play"));
  EXPECT_TRUE(Shown("Rcc"));
  Seconds(0.2);
  EXPECT_EQ(Scale(), 0);
  EXPECT_TRUE(Shown("Ui/Play"));
  EXPECT_FALSE(Shown("Rcc"));
  EXPECT_TRUE(Shown("Ui/Pause"));
  EXPECT_FALSE(Manager()->GamePlayed);

  Manager()->StartGame();
  EXPECT_EQ(Scale(), 1);
  EXPECT_TRUE(Shown("Rcc"));
  EXPECT_TRUE(Shown("Ui/Controls"));
  EXPECT_TRUE(Manager()->GamePlayed);
  EXPECT_EQ(PlaysOf("click", "Manager"), 1);
}

TEST_F(PlayFlowTest, PauseStopsTimeBehindThePanelAndResumeTakesItAway) {
  Start();
  StartPlaying();
  Manager()->OnTapPause();
  EXPECT_TRUE(Shown("Ui/Paused"));
  EXPECT_EQ(Scale(), 0);
  // The pause button and the controls go away with the panel's arrival and must both come back on
  // resume.
  EXPECT_FALSE(Shown("Ui/Pause"));
  EXPECT_FALSE(Shown("Ui/Controls"));
  Manager()->OnTapResume();
  EXPECT_FALSE(Shown("Ui/Paused"));
  EXPECT_EQ(Scale(), 1);
  EXPECT_TRUE(Shown("Ui/Pause"));
  EXPECT_TRUE(Shown("Ui/Controls"));
}

// One tap on Next: the stored progress before it, and the progress, scene and menu panel flags
// expected after it.
struct NextCase {
  const char* name;
  int mode;
  int level, open;                // stored before Next
  int levelAfter, openAfter;
  const char* scene;              // active after Next; null: the play scene stays
  bool gunPanel, bowPanel;
};

TEST_F(PlayFlowTest, NextAdvancesTheModesLevelAndGoesToTheGridOrTheMenu) {
  // The played level goes up by one even past the last, 20 to 21, while the open level stops at
  // 20. In these cases the open level rises only when it was the level just played: 7 with 7 open
  // gives 8, but 7 with 9 open leaves 9 and 19 with 12 open leaves 12. Levels 6 and 21 lead to the
  // menu, and an unknown mode changes nothing.
  const NextCase cases[] = {
      {"gun 7 opens 8", 0, 7, 7, 8, 8, "Mission 2", false, false},
      {"gun 7 with 9 open", 0, 7, 9, 8, 9, "Mission 2", false, false},
      {"gun 5 opens 6: the menu", 0, 5, 5, 6, 6, "MainMenu", true, false},
      {"bow 5 opens 6: the menu", 1, 5, 5, 6, 6, "MainMenu", false, true},
      {"bow 3 opens 4", 1, 3, 3, 4, 4, "Mission 1", false, false},
      {"gun 20: the last", 0, 20, 20, 21, 20, "MainMenu", true, false},
      {"bow 20: the last", 1, 20, 20, 21, 20, "MainMenu", false, true},
      {"gun 19 to 20 on the grid", 0, 19, 12, 20, 12, "Mission 2", false, false},
      {"no such mode", 2, 7, 7, 7, 7, nullptr, false, false},
  };
  for (const NextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool gun = c.mode == 0;
    const char* levelKey = gun ? keys::kCurrentLevel1 : keys::kCurrentLevel;
    const char* openKey = gun ? keys::kLevelOpen1 : keys::kLevelOpen;
    // On the way to the menu one flag is set and the other cleared; the grids leave both alone.
    const bool menu = c.gunPanel || c.bowPanel;
    // Each flag starts as the opposite of what the menu cases expect. For gun 5 that is gun false
    // and bow true, so the test passes only if Next sets the one and clears the other.
    game::session.handover.openGunPanel = menu && !c.gunPanel;
    game::session.handover.openBowPanel = menu && !c.bowPanel;
    Start({{keys::kMode, c.mode}, {levelKey, c.level}, {openKey, c.open}});
    StartPlaying();
    // Taken after the play scene is up, so the difference below covers Next alone.
    int builtBefore = LoadCounter::built;
    InFrame(Manager(), GameManager::kOnTapNext);
    EXPECT_EQ(Key(levelKey), c.levelAfter);
    EXPECT_EQ(Key(openKey), c.openAfter);
    EXPECT_EQ(Scene(), c.scene ? c.scene : "GamePlay 7");
    EXPECT_EQ(LoadCounter::built - builtBefore, c.scene ? 1 : 0) << "one load at most";
    // Whichever way Next goes, time must be running afterwards, or the following scene would start
    // frozen.
    EXPECT_EQ(Scale(), 1);
    if (c.scene) {
      EXPECT_EQ(game::session.handover.openGunPanel, c.gunPanel);
      EXPECT_EQ(game::session.handover.openBowPanel, c.bowPanel);
    }
    // Start builds the new app before its assignment would release the old one. Closing it here
    // keeps two apps from existing at once on the same data directory.
    app.reset();
  }
}

TEST_F(PlayFlowTest, NextFlushesTheProgressBeforeTheFrameEnds) {
  Start({{keys::kMode, 0}, {keys::kCurrentLevel1, 7}, {keys::kLevelOpen1, 7}});
  StartPlaying();
  Frames(1);
  // Between frames the load switches at once, so nothing of the old scene is touched after this.
  Dialogs()->Btn_Next();
  // Checked straight after the call, with no frame run, so the flush has to come from Next itself.
  EXPECT_FALSE(app->store().HasPendingWrites());
  EXPECT_EQ(Key(keys::kLevelOpen1), 8);
  EXPECT_EQ(Scene(), "Mission 2");
}

TEST_F(PlayFlowTest, NextTappedTwiceAdvancesAndLoadsOnce) {
  Start({{keys::kMode, 1}, {keys::kCurrentLevel, 7}, {keys::kLevelOpen, 7}});
  StartPlaying();
  int builtBefore = LoadCounter::built;
  // Both taps run before the load at the frame's end, so the second still reaches the old scene's
  // dialogs. Without a guard the level would go from 7 to 9.
  InFrame(Dialogs(), GameDialogs::kBtnNext, 2);
  EXPECT_EQ(Key(keys::kCurrentLevel), 8);
  EXPECT_EQ(Key(keys::kLevelOpen), 8);
  EXPECT_EQ(LoadCounter::built - builtBefore, 1);
  EXPECT_EQ(LogLines("Next Press"), 1);
  EXPECT_EQ(Scene(), "Mission 1");
}

// Next is tapped on the success dialog, which hides the dialogs' own object: its click still sounds.
TEST_F(PlayFlowTest, NextOnTheSuccessDialogClicks) {
  Start();
  StartPlaying();
  // Passing a bool selects the form that waits one second; with no argument the wait is five. 1.1
  // s is therefore enough for the dialog.
  Manager()->OnSuccessAfter(false);
  Seconds(1.1);
  ASSERT_FALSE(Shown("Dialogs"));
  Dialogs()->Btn_Next();
  // The click comes from the Completion source, because the one on Dialogs is inactive together
  // with its object.
  EXPECT_EQ(PlaysOf("click", "Completion"), 1);
  EXPECT_FALSE(log.Has("inactive or disabled source"));
}

TEST_F(PlayFlowTest, AWinPaysFiftyOnceAndShowsTheSuccessDialogAfterFiveSeconds) {
  Start({{keys::kCashin, 30}, {keys::kInventoryStoredToLoad, 1}});
  StartPlaying();
  // No argument: the five-second form. The clock stops and the pause button goes at once; the
  // payment and the panels are checked after the wait.
  Manager()->OnSuccessAfter();
  EXPECT_TRUE(game::session.level.clockPaused) << "the clock stops at the win";
  EXPECT_FALSE(Shown("Ui/Pause"));
  // 4.9 s is just short of the five-second wait, and the next 0.2 s carries it over.
  Seconds(4.9);
  EXPECT_FALSE(Shown("Ui/Success"));
  Seconds(0.2);
  EXPECT_TRUE(Shown("Ui/Success"));
  EXPECT_TRUE(Shown("Ui/SuccessUi"));
  EXPECT_TRUE(Shown("SuccessCam"));
  EXPECT_FALSE(Shown("Ui/Hud"));
  EXPECT_FALSE(Shown("Ui/Hud1"));
  EXPECT_FALSE(Shown("Dialogs"));
  EXPECT_TRUE(game::session.level.gameOver);
  // 30 stored plus 50 for the win. The inventory mark goes from 1 to 0 along with it.
  EXPECT_EQ(Key(keys::kCashin), 80);
  EXPECT_EQ(Key(keys::kInventoryStoredToLoad), 0);
  EXPECT_EQ(PlaysOf("complete", "Completion"), 1);
  EXPECT_TRUE(log.Has("misionsucess"));
  EXPECT_EQ(LogLines(" 0"), 1);

  // A repeated report, by either path, changes nothing.
  Manager()->OnSuccessAfter();
  // Longer than the five-second wait, so a second dialog would have had time to open. The direct
  // call after it tries the other path to the same result.
  Seconds(5.5);
  Dialogs()->Dia_Success();
  EXPECT_EQ(Key(keys::kCashin), 80);
  EXPECT_EQ(PlaysOf("complete"), 1);
  EXPECT_EQ(LogLines("misionsucess"), 1);

  // The next scene pays again.
  ASSERT_TRUE(app->scenes().Load("GamePlay 7"));
  Frames(1);
  StartPlaying();
  Manager()->OnSuccessAfter(false);
  Seconds(1.1);
  EXPECT_EQ(Key(keys::kCashin), 130);
}

// Counters at the top of their range stay there: a win, a rating put off and Next never wrap them round.
TEST_F(PlayFlowTest, CountersAtTheTopOfTheirRangeStayThere) {
  // Adding to INT_MAX overflows a signed int, which is undefined in C++, so each step has to check
  // the bound before it adds.
  Start({{keys::kCashin, INT_MAX},
         {keys::kRateSeen, INT_MAX},
         {keys::kMode, 1},
         {keys::kCurrentLevel, INT_MAX},
         {keys::kLevelOpen, INT_MAX}});
  StartPlaying();
  Manager()->OnSuccessAfter(false);
  Seconds(1.1);
  EXPECT_EQ(Key(keys::kCashin), INT_MAX);
  Manager()->OnLater();
  EXPECT_EQ(Key(keys::kRateSeen), INT_MAX);
  // The Dialogs object is hidden by the success dialog at this point; the delayed call on it still
  // has to run.
  InFrame(Dialogs(), GameDialogs::kBtnNext);
  // The two level keys are not left at INT_MAX but brought down to their own bounds: the highest
  // level number for the played level, the mode's last level for the open one.
  EXPECT_EQ(Key(keys::kCurrentLevel), kHighestLevelNumber);
  EXPECT_EQ(Key(keys::kLevelOpen), KeysOf(Mode::Bow).lastLevel);
}

TEST_F(PlayFlowTest, TheBoundSuccessFormHidesTheControlsAndWaitsOneSecond) {
  struct Case {
    bool noNext;
    bool continueShown;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.noNext);
    // The session is reset once per test, not once per case. Without this line the first case's
    // paused clock would satisfy the check in the second.
    game::session.level.clockPaused = false;
    Start();
    StartPlaying();
    Manager()->OnSuccessAfter(c.noNext);
    EXPECT_TRUE(game::session.level.clockPaused);
    // The mobile controls and the pause button are hidden by the call itself, a second before the
    // panel appears.
    EXPECT_FALSE(Shown("Ui/Mobile"));
    EXPECT_FALSE(Shown("Ui/Pause"));
    Seconds(0.9);
    EXPECT_FALSE(Shown("Ui/Success"));
    Seconds(0.2);
    EXPECT_TRUE(Shown("Ui/Success"));
    // The argument decides only whether Continue is shown inside the panel: true hides it, false
    // leaves it. The panel opens either way.
    EXPECT_EQ(Shown("Ui/Success/Continue"), c.continueShown);
    app.reset();
  }
}

TEST_F(PlayFlowTest, ASuccessReportedWhileFrozenWaitsForPlay) {
  Start();
  Seconds(0.6);
  ASSERT_EQ(Scale(), 0);
  Manager()->OnSuccessAfter();
  // Six seconds of frames outlast the five-second wait, but at time scale 0 the wait does not
  // advance. After Play the full five seconds still have to pass.
  Seconds(6);
  EXPECT_FALSE(Shown("Ui/Success"));
  Manager()->StartGame();
  Seconds(5.1);
  EXPECT_TRUE(Shown("Ui/Success"));
}

TEST_F(PlayFlowTest, AFailureOpensThePanelOnTheNextFrameAndStopsTime) {
  Start();
  StartPlaying();
  // Resume has the camera's sound playing, as the ASSERT below confirms, so that the failure has
  // something to stop.
  Dialogs()->Btn_Resume();
  auto* music = app->world().FindByPath("Main Camera")->Get<eng::SoundSource>();
  ASSERT_TRUE(music->isPlaying());
  // A delay of zero still waits for the next frame, so the panel must not be open straight after
  // the call.
  Manager()->OnFailAfter(0);
  EXPECT_FALSE(Shown("Ui/Failed"));
  Frames(1);
  EXPECT_TRUE(Shown("Ui/Failed"));
  EXPECT_EQ(Scale(), 0);
  EXPECT_FALSE(Shown("Ui/Pause"));
  EXPECT_FALSE(Shown("Ui/Controls"));
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(game::session.level.gameOver);
  EXPECT_EQ(Key(keys::kOnfail), 1);
  EXPECT_EQ(PlaysOf("fail", "Dialogs"), 1);
}

TEST_F(PlayFlowTest, FailuresCycleTheCountAndCountOncePerScene) {
  struct Case {
    int before, after;
  };
  // The stored count runs from 0 to 4 and then starts over: 3 becomes 4, and 4 becomes 0.
  for (const Case c : {Case{0, 1}, Case{3, 4}, Case{4, 0}}) {
    SCOPED_TRACE(c.before);
    Start({{keys::kOnfail, c.before}});
    StartPlaying();
    // Three reports by two paths, with no frame between them, must count and sound once.
    Manager()->OnFail();
    Manager()->OnFail();
    Dialogs()->Dia_Failed();
    EXPECT_EQ(Key(keys::kOnfail), c.after);
    EXPECT_EQ(PlaysOf("fail"), 1);
    app.reset();
  }
}

TEST_F(PlayFlowTest, RestartReloadsThePlaySceneOnceHoweverOftenItIsTapped) {
  Start();
  StartPlaying();
  // Logged when the play scene becomes active, with its build index; counting these lines counts
  // the loads.
  const std::string activated = "scene: GamePlay 7 (4)";
  ASSERT_EQ(LogLines(activated), 1);
  // Kept so that the flag of the controller that was tapped can be read; Manager() gives the new
  // one after the reload.
  GameManager* old = Manager();
  Manager()->OnTapRestart();
  Manager()->OnTapRestart();
  Frames(1);
  // This tap comes a frame later, still ahead of the reload, and must not ask for another. Had it
  // reached the new scene's controller, that one's restart flag would be set below.
  Manager()->OnTapRestart();
  EXPECT_TRUE(old->restart);
  Frames(5);
  EXPECT_EQ(LogLines(activated), 2);
  EXPECT_EQ(Scene(), "GamePlay 7");
  ASSERT_NE(Manager(), nullptr);
  EXPECT_FALSE(Manager()->restart) << "the new scene's controller";
  // Half a second more, so that a second load still waiting would show as a third log line.
  Frames(30);
  EXPECT_EQ(LogLines(activated), 2);
}

TEST_F(PlayFlowTest, ResetLevelReloadsTheActivePlayScene) {
  Start();
  StartPlaying();
  InFrame(Dialogs(), GameDialogs::kResetLevel);
  EXPECT_TRUE(log.Has("Restet"));
  // One line from Start and one from the reset.
  EXPECT_EQ(LogLines("scene: GamePlay 7 (4)"), 2);
  EXPECT_EQ(Scene(), "GamePlay 7");
}

TEST_F(PlayFlowTest, MainMenuClearsBothPanelFlagsAndLoadsIndexOne) {
  Start();
  StartPlaying();
  // Pausing first puts the time scale at 0, so the final check shows that leaving for the menu
  // sets it back to 1. It also means the zero-delay call in InFrame has to run while time is
  // stopped.
  Manager()->OnTapPause();
  // Both flags are raised beforehand, so finding them false means the menu step cleared them.
  game::session.handover.openGunPanel = game::session.handover.openBowPanel = true;
  InFrame(Manager(), GameManager::kOnTapMain);
  EXPECT_EQ(app->scenes().activeIndex(), 1);
  EXPECT_EQ(Scene(), "MainMenu");
  EXPECT_FALSE(game::session.handover.openGunPanel);
  EXPECT_FALSE(game::session.handover.openBowPanel);
  EXPECT_EQ(Scale(), 1);
}

TEST_F(PlayFlowTest, QuittingDuringPlayMarksTheInventoryToLoad) {
  // Starts at 0, the value a win leaves, so the 1 found after the quit frame was written on the
  // way out.
  Start({{keys::kInventoryStoredToLoad, 0}});
  StartPlaying();
  app->Quit();
  Frames(1);
  EXPECT_EQ(Key(keys::kInventoryStoredToLoad), 1);
}

TEST_F(PlayFlowTest, TheAdvertisementStepChoosesByCountAndRating) {
  struct Case {
    int addcall, rateSeen, rated;
    const char* chosen;
    int addcallAfter;
    bool rateShow;
  };
  // The rating is chosen at a count of 2 or 5, as long as the player has not rated and has put it
  // off fewer than 2 times. It leaves the count alone, while an advertisement adds one: 5 stays 5
  // or becomes 6. "rateShow" is logged only for the rating at 2.
  const Case cases[] = {
      {2, 0, 0, "OnSuccessRate", 2, true},  {2, 0, 1, "ShowAltAdds", 3, false},
      {2, 2, 0, "ShowAltAdds", 3, false},   {5, 1, 0, "OnSuccessRate", 5, false},
      {5, 2, 0, "ShowAltAdds", 6, false},   {5, 0, 1, "ShowAltAdds", 6, false},
      {0, 0, 0, "ShowAltAdds", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.addcall << " " << c.rateSeen << " " << c.rated);
    // The log capture spans the whole test, so a "rateShow" from an earlier case would otherwise
    // count for this one.
    log.lines.clear();
    Start({{keys::kRateSeen, c.rateSeen}, {keys::kRated, c.rated}});
    StartPlaying();
    // Set after the scene has started, because the start step puts the count back to 0.
    Manager()->addcall = c.addcall;
    Manager()->ShowAltAddsAfter();
    // Only queued at this point; the controls are hidden already, but the count changes when the
    // call runs, within the 5.1 s below.
    EXPECT_TRUE(Manager()->IsCallPending(c.chosen));
    EXPECT_FALSE(Shown("Ui/Mobile"));
    EXPECT_FALSE(Shown("Ui/Pause"));
    EXPECT_EQ(log.Has("rateShow"), c.rateShow);
    Seconds(5.1);
    EXPECT_EQ(Manager()->addcall, c.addcallAfter);
    app.reset();
  }
}

TEST_F(PlayFlowTest, TheSmallerBoundOperations) {
  Start();
  StartPlaying();
  Manager()->OnRated();
  EXPECT_TRUE(game::session.level.rated);
  EXPECT_EQ(Key(keys::kRated), 1);
  Manager()->OnLater();
  // Each postponement is counted, unlike wins and failures, which count once per scene.
  Manager()->OnLater();
  EXPECT_EQ(Key(keys::kRateSeen), 2);
  Dialogs()->Dia_CommercialBreak();
  // The session's rated flag, set by OnRated above, is cleared when the commercial break opens.
  EXPECT_FALSE(game::session.level.rated);
  EXPECT_TRUE(Shown("Ui/Commercial"));
  Manager()->HideAttempts();
  EXPECT_FALSE(Shown("Ui/Attempt"));

  // Hides the controls and stops time, so that closing the advertisement has both to restore.
  app->world().FindByPath("Ui/Mobile")->SetActive(false);
  app->world().clock.SetScale(0);
  Manager()->closeCAdds();
  EXPECT_FALSE(Shown("Ui/CAdd"));
  EXPECT_TRUE(Shown("Ui/Mobile")) << "obj1 is active";
  EXPECT_TRUE(Shown("Ui/Pause"));
  EXPECT_EQ(Scale(), 1);

  // Running out of time opens the same panel as a failure and stops time again.
  Dialogs()->Dia_TimesUp();
  EXPECT_TRUE(Shown("Ui/Failed"));
  EXPECT_FALSE(Shown("Ui/Pause"));
  EXPECT_EQ(Scale(), 0);
  EXPECT_EQ(Key(keys::kInventoryStoredToLoad), 0);
}

TEST_F(PlayFlowTest, TheStartStepClearsTheDialogFlags) {
  // Raised after SetUp has reset the session, and Start does not reset it, so the false values
  // below come from the scene's own first steps.
  game::session.level.gameOver = game::session.level.rated = true;
  Start();
  EXPECT_FALSE(game::session.level.gameOver);
  EXPECT_FALSE(game::session.level.rated);
  EXPECT_FALSE(Dialogs()->diaCalled);
  EXPECT_EQ(Manager()->addcall, 0);
}

}  // namespace
}  // namespace game
