// Tests for saving the store from the frame loop: a failure is told once, retried with back-off, and a
// note on screen says what the player must know.
#include "engine/platform/store_saver.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/widgets.h"
#include "tests/common/support.h"

namespace eng {
namespace {

using testing_support::LogCapture;
using testing_support::TempDir;

// Time reaches the world only as this step, so a minute of play is 3600 quick loop turns, not a
// minute of waiting.
constexpr double kFrame = 1.0 / 60.0;

// Counts the lines that contain the part, so a line that holds it twice still counts once.
int Count(const LogCapture& log, const std::string& part) {
  int n = 0;
  for (const auto& line : log.lines) n += line.find(part) != std::string::npos;
  return n;
}

// The note's label as the screen shows it: its text while its object is up, else empty.
std::string NoteOnScreen(const World& world) {
  // The lookup may find nothing, for instance before a note was made, and that reads the same as a
  // hidden note.
  SceneObject* text = world.FindByPath(std::string(StoreSaver::kNoteObject) + "/Panel/Text");
  if (!text || !text->activeInHierarchy()) return "";
  auto* label = text->Get<Label>();
  return label ? label->text : "";
}

TEST(StoreSaverTest, AFullDiskIsToldOnceRetriedRarelyAndSavedWhenThereIsRoom) {
  TempDir dir;
  auto opened = Store::Open(dir.path());
  ASSERT_TRUE(opened.ok()) << opened.error();
  Store& store = **opened;
  World world;
  StoreSaver saver;
  LogCapture log;

  // Set before the first value is written, so the very first Save already meets the full disk.
  store.SimulateFullDisk(true);
  store.SetInt("LevelOpen1", 4);
  const std::string told = "progress cannot be saved: database or disk is full";
  for (int frame = 0; frame < 60 * 60; ++frame) {
    world.BeginFrame(kFrame);
    saver.Save(world, store);
    if (frame == 0) {
      EXPECT_EQ(saver.note(), told);
      EXPECT_EQ(NoteOnScreen(world), told);
    }
    // The cast rounds down, so one more frame makes sure the note's time is over. The check is
    // reached only while that frame is below the loop's 3600.
    if (frame == static_cast<int>(StoreSaver::kNoteSeconds / kFrame) + 1) {
      EXPECT_EQ(NoteOnScreen(world), "") << "a short note, not one that stays";
    }
  }
  EXPECT_TRUE(store.HasPendingWrites());
  EXPECT_TRUE(saver.failing());
  EXPECT_EQ(Count(log, "progress cannot be saved"), 1) << "one line, not one a frame";
  int retries = Count(log, "still unsaved");
  // The lower bound shows that it keeps trying, the upper one that the pauses between tries hold
  // it back.
  EXPECT_GE(retries, 3);
  EXPECT_LE(retries, 8) << "a minute of frames makes a handful of tries";
  EXPECT_EQ(NoteOnScreen(world), "") << "told once";

  EXPECT_FALSE(saver.SaveAtQuit(world, store));
  EXPECT_EQ(Count(log, "progress not saved at quit: database or disk is full"), 1);

  store.SimulateFullDisk(false);
  // Allows up to 40 s of game time, since the next try may still be waiting out its pause when
  // room returns, and stops as soon as nothing is pending.
  for (int frame = 0; frame < 40 * 60 && store.HasPendingWrites(); ++frame) {
    world.BeginFrame(kFrame);
    saver.Save(world, store);
  }
  EXPECT_FALSE(store.HasPendingWrites()) << "written once the disk has room";
  EXPECT_FALSE(saver.failing());
  EXPECT_EQ(Count(log, "progress saved again"), 1);
  EXPECT_TRUE(saver.SaveAtQuit(world, store));

  // Closes the store, so the value read below must come from the folder. The reference store must
  // not be used after this.
  opened.value().reset();
  auto reopened = Store::Open(dir.path());
  ASSERT_TRUE(reopened.ok());
  EXPECT_EQ((*reopened)->GetInt("LevelOpen1"), 4);
}

TEST(StoreSaverTest, ASecondGameOnTheFolderIsToldAtStart) {
  TempDir dir;
  auto first = Store::Open(dir.path());
  ASSERT_TRUE(first.ok());
  World world;
  {
    StoreSaver saver;
    saver.Started(world, **first);
    EXPECT_EQ(saver.note(), "") << "alone on the folder";
  }
  // Starts after the first saver has finished, so the count below covers the second game alone.
  LogCapture log;
  // The first store is still open here, and that is what makes the folder shared.
  auto second = Store::Open(dir.path());
  ASSERT_TRUE(second.ok());
  StoreSaver saver;
  saver.Started(world, **second);
  EXPECT_EQ(NoteOnScreen(world), StoreSaver::kSharedNote);
  EXPECT_EQ(Count(log, "another game is using " + dir.path()), 1);
}

}  // namespace
}  // namespace eng
