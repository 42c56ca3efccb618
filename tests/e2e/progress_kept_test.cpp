// The store as the player meets it: a damaged store falls back to the last level won, a store that cannot
// be written says so once on screen and in the exit status, and a second game on the folder is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/app.h"
#include "game/frontend/level_grid.h"
#include "game/level/game_manager.h"
#include "game/level/objective_handler.h"
#include "game/progress/keys.h"
#include "tests/common/break_targets.h"
#include "tests/common/game_session.h"
#include "tests/common/unwritable.h"
#include "tests/e2e/run_game.h"

namespace game {
namespace {

using testing_support::GameRun;
using testing_support::GameSession;

// Checks what the player is told, and what survives, when the progress store is damaged, cannot be
// written or is already in use. The damaged store and the full disk are played inside the test
// process through GameSession, where the note and the store can be read directly. The read-only
// store and the shared folder run the game as a child process, judged by its exit status, its
// stderr and a dump of its prefs or scene. Both ways find the on-screen note by the one path built
// here.
const std::string kNoteText = std::string(eng::StoreSaver::kNoteObject) + "/Panel/Text";

int LinesWith(const std::string& text, const std::string& part) {
  int n = 0;
  // Each comparison adds 0 or 1, so a line that holds the part twice still counts once.
  for (auto& line : testing_support::SplitLines(text)) n += line.find(part) != std::string::npos;
  return n;
}

// The note as the screen shows it, or empty.
std::string Note(GameSession& s) {
  eng::SceneObject* o = s.Find(kNoteText);
  // A missing note object and a hidden one both read as empty, so callers need not tell them
  // apart.
  return o && o->activeInHierarchy() ? o->Get<eng::Label>()->text : "";
}

// Every target of the level broken, then Next on the success panel, as a player taps it.
void WinAndTapNext(GameSession& s) {
  s.Seconds(0.6);
  s.Tap("UiCanvas/Play");
  ObjectiveHandler& h = *game::session.scene.objectiveHandler;
  ASSERT_GE(s.Until([&] { return h.started(); }, 3), 0);
  testing_support::BreakEveryTarget(s);
  // A fatal failure inside BreakEveryTarget returns only from that function, so it has to be
  // looked for here before waiting on a panel that may not come.
  if (testing::Test::HasFatalFailure()) return;
  ASSERT_GE(s.Until([&] { return s.Shown("UiCanvas/Success/Panel"); }, 6), 0);
  s.Seconds(2);
  // The button is found by the call it makes, not by its place in the scene.
  eng::Button* next = s.ButtonCalling(GameManager::kOnTapNext);
  ASSERT_TRUE(next);
  s.Tap(next->object());
  s.Seconds(1);
}

TEST(ProgressKept, ADamagedStoreFallsBackToTheLastLevelWon) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  {
    // The inner scope ends this session before the files are touched, so the damage is not done
    // under an open store.
    GameSession s(data.path(), "GamePlay 7",
                  {{keys::kMode, "0"}, {keys::kCurrentLevel1, "6"}, {keys::kLevelOpen1, "6"}});
    WinAndTapNext(s);
    EXPECT_EQ(s.store().GetInt(keys::kLevelOpen1), 7);
    // This key is the witness: it is in the live store but not in the copy, so its absence later
    // proves which of the two was read.
    s.store().SetFloat(keys::kSound, 0.25f);  // a change after the last good copy
  }
  ASSERT_TRUE(std::filesystem::exists(data.File("prefs.db.backup")));
  std::ofstream(data.File("prefs.db"), std::ios::trunc) << "a disk error wrote this";
  // SQLite could otherwise replay pages from a leftover write-ahead log. Removing a file that is
  // not there is no error.
  std::filesystem::remove(data.File("prefs.db-wal"));

  GameSession grid(data.path(), "Mission 2");
  grid.Seconds(3);
  auto* gridBehaviour = grid.world().FindFirst<LevelGrid>();
  ASSERT_TRUE(gridBehaviour);
  EXPECT_EQ(gridBehaviour->levelOpen, 7) << "the level won before the damage is still open";
  for (int level = 1; level <= 8; ++level) {
    eng::SceneObject& b = *gridBehaviour->levelsContent.at(level - 1).get();
    // An open tile needs both a button that can be tapped and a hidden first child. With levelOpen
    // at 7, tiles 1 to 7 must meet both and tile 8 must fail at least one.
    EXPECT_EQ(b.Get<eng::Button>()->interactable && !b.Child(0)->activeSelf(), level <= 7) << "level " << level;
  }
  EXPECT_FALSE(grid.store().Has(keys::kSound)) << "only what came after the last good copy is gone";
  EXPECT_TRUE(log.Has("restored the last good copy from " + data.File("prefs.db.backup")));
}

TEST(ProgressKept, AFullDiskIsToldOnceOnScreenOverEveryScene) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "MainMenu");
  EXPECT_EQ(Note(s), "") << "nothing to tell";
  s.store().SimulateFullDisk(true);
  // The full disk shows only when something is written, so this change is what brings up the note.
  s.store().SetFloat(keys::kQuality, 2);
  s.Frames(1);
  const std::string told = "progress cannot be saved: database or disk is full";
  EXPECT_EQ(Note(s), told);
  eng::Rect box = s.Find(std::string(eng::StoreSaver::kNoteObject) + "/Panel")->Get<eng::UiRect>()->screenRect();
  glm::vec2 screen = s.app().ui().screenSize();
  EXPECT_LT(box.y + box.height, screen.y / 4) << "a strip at the top, not over the play";
  EXPECT_LT(box.width, screen.x * 0.8f);

  s.Load("Mission 2");
  EXPECT_EQ(Note(s), told) << "the note stays over the next scene";
  s.Seconds(eng::StoreSaver::kNoteSeconds);
  EXPECT_EQ(Note(s), "");
  // Long enough for further retries while the disk is still full; neither the note nor the log
  // line may come back.
  s.Seconds(30);
  EXPECT_EQ(Note(s), "") << "told once, not again at each retry";
  int lines = 0;
  for (auto& l : log.lines) lines += l.find("progress cannot be saved") != std::string::npos;
  EXPECT_EQ(lines, 1);

  s.store().SimulateFullDisk(false);
  // The next retry can be as far off as the longest retry interval, so the wait is that plus a
  // second.
  EXPECT_GE(s.Until([&] { return !s.store().HasPendingWrites(); }, eng::StoreSaver::kLongestRetrySeconds + 1), 0)
      << "what waited is written once there is room";
  EXPECT_EQ(s.app().exitStatus, 0);
}

TEST(ProgressKept, AReadOnlyStoreEndsTheGameWithTheUnsavedStatus) {
  testing_support::TempDir data;
  // A first, writable run creates prefs.db with quality 1, which gives the test a file to lock and
  // a value to find again.
  ASSERT_TRUE(testing_support::RunGameIn(data.path(), {"--set-pref", "quality=1", "--frames", "1"}).ExitedWith(0));
  testing_support::Unwritable readOnly(data.File("prefs.db"));
  if (!readOnly.ok()) GTEST_SKIP() << "cannot make a file read-only here";

  GameRun run = testing_support::RunGameIn(data.path(), {"--set-pref", "quality=2", "--frames", "120"});
  EXPECT_TRUE(run.ExitedWith(eng::App::kUnsavedExitStatus)) << run.Describe();
  EXPECT_EQ(LinesWith(run.err, "progress cannot be saved: attempt to write a readonly database"), 1) << run.err;
  EXPECT_EQ(LinesWith(run.err, "progress not saved at quit"), 1) << run.err;

  // Write access comes back before the dump, so that run opens the store under normal conditions.
  readOnly.Undo();
  GameRun dump = testing_support::RunGameIn(data.path(), {"--dump-prefs"});
  EXPECT_TRUE(testing_support::HasLine(dump.out, "quality=1.0")) << "the file is as it was: " << dump.out;
}

TEST(ProgressKept, ASecondGameOnTheFolderIsToldOnScreen) {
  testing_support::TempDir data;
  // Held until the test ends, so the folder is in use for the child's whole run.
  auto first = eng::Store::Open(data.path());  // the first game, still running
  ASSERT_TRUE(first.ok());
  std::string dumpFile = data.File("scene.json");
  // The scene is dumped at frame 3 of 5, so the note must be up within the first few frames.
  GameRun run = testing_support::RunGameIn(data.path(), {"--frames", "5", "--dump-scene", dumpFile, "--at-frame", "3"});
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe();
  EXPECT_EQ(LinesWith(run.err, "another game is using " + data.path()), 1) << run.err;
  std::string text;
  // With exceptions switched off, bad JSON gives a discarded value instead of a throw from parse.
  nlohmann::json dump = nlohmann::json::parse(testing_support::ReadWholeFile(dumpFile), nullptr, false);
  for (auto& o : dump["objects"])
    if (o["path"] == kNoteText && o["active"] == true) text = o.value("text", "");
  // The text stays empty unless an active object has the note's path, so a hidden note fails here
  // like a missing one.
  EXPECT_EQ(text, eng::StoreSaver::kSharedNote);
}

}  // namespace
}  // namespace game
