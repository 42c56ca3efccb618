// The practice range on the real scenes: from a grid with PRACTICE on, an open level plays without the
// countdown; its win stores nothing at all, says it was practice, and leads back to the grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "game/frontend/level_grid.h"
#include "game/level/objective_handler.h"
#include "game/level/time_controller.h"
#include "game/progress/keys.h"
#include "tests/common/break_targets.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;

// Drives real scenes through a GameSession and compares a practice win with a win played for real.
// Dump flattens the whole store to text, so a single string comparison shows whether a practice
// run changed, added or removed a key. BreakEveryTargetOnceCounting waits for the objective to
// start before it breaks the targets, and both tests win through it. The tests reach level objects
// through the global session and the store, UI and time through their own GameSession.
std::string Dump(const eng::Store& store) {
  std::string out;
  // All three value fields go into the line, so a change of type shows as well as a change of
  // value. Floats are printed with six decimals, so a smaller difference would not show.
  for (const eng::Store::Entry& e : store.All())
    out += e.key + "=" + std::to_string(e.intValue) + "/" + std::to_string(e.floatValue) + "/" + e.stringValue + "\n";
  return out;
}

// Once the level counts, every target the objective asks for.
void BreakEveryTargetOnceCounting(GameSession& s) {
  ObjectiveHandler& h = *session.scene.objectiveHandler;
  // Until gives a negative number when the condition stays false for the whole time allowed. A
  // failed ASSERT here leaves only this helper, and the calling test runs on to its own wait for
  // the success panel.
  ASSERT_GE(s.Until([&] { return h.started(); }, 3), 0);
  testing_support::BreakEveryTarget(s);
}

TEST(Practice, AWonPracticeLevelLeavesEveryStoredKeyAsItWas) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  for (bool bow : {false, true}) {
    SCOPED_TRACE(bow ? "bow" : "gun");
    const char* grid = bow ? "Mission 1" : "Mission 2";
    // The stored mode is seeded as the opposite of the grid's, and the current level as 3 or 4
    // while tile 2 gets tapped. The checks on level and mode below therefore cannot pass on the
    // seeded values alone.
    GameSession s(data.path(), grid,
                  {{keys::kMode, bow ? "0" : "1"}, {keys::kLevelOpen1, "3"}, {keys::kCurrentLevel1, "3"},
                   {keys::kLevelOpen, "4"}, {keys::kCurrentLevel, "4"}, {keys::kCashin, "100"},
                   {keys::kStarsGun, "21"}, {keys::kStarsBow, "111"}, {keys::kOnfail, "2"}});
    s.Seconds(2.5);  // the tiles slide in
    // Taken after the grid has settled but before the toggle is tapped, so switching practice on
    // must not leave a stored change either.
    const std::string before = Dump(s.store());

    s.Tap("Canvas/Practice");
    ASSERT_TRUE(s.Get<eng::Toggle>("Canvas/Practice")->isOn);
    s.Tap("Canvas/Grid/Level 2");
    ASSERT_GE(s.Until([&] { return s.scene() == "GamePlay 7"; }, 12), 0);
    EXPECT_EQ(CurrentLevel(s.store()), 2) << "the tile's level plays";
    EXPECT_EQ(StoredMode(s.store()), bow ? Mode::Bow : Mode::Gun) << "in the grid's mode";
    s.Seconds(0.6);
    EXPECT_EQ(s.Get<eng::Label>("UiCanvas/Play/Star Times/Text")->text, "PRACTICE: no clock, nothing saved");
    s.Tap("UiCanvas/Play");

    TimeController& clock = *session.scene.timeController;
    // The same float is read twice with no arithmetic between, so exact equality is the right test
    // for a clock that stands still.
    float left = clock.timeToCompleteLevel;
    s.Seconds(3);
    EXPECT_EQ(clock.timeToCompleteLevel, left) << "no countdown";
    // The first four characters cover 00:00 to 00:09, which leaves room for a few frames beyond
    // the three seconds.
    EXPECT_EQ(s.Get<eng::Label>("UiCanvas/HUD/Clock/Text")->text.substr(0, 4), "00:0") << "the time played";
    EXPECT_GE(clock.secondsPlayed(), 3);

    BreakEveryTargetOnceCounting(s);
    ASSERT_GE(s.Until([&] { return s.Shown("UiCanvas/Success/Panel"); }, 8), 0);
    s.Seconds(2);
    EXPECT_EQ(s.Get<eng::Label>("UiCanvas/Success/Panel/Coins")->text, "PRACTICE");
    std::string stats = s.Get<eng::Label>("UiCanvas/Success/Panel/Stats")->text;
    EXPECT_NE(stats.find("TIME 0:"), std::string::npos) << stats;
    // A real win writes "TIME LEFT" in this line, as the next test checks; practice has only the
    // time played.
    EXPECT_EQ(stats.find("LEFT"), std::string::npos) << stats;
    for (int i = 1; i <= 3; ++i)
      EXPECT_FALSE(s.Shown("UiCanvas/Success/Panel/Stars/Star " + std::to_string(i))) << "practice wins no stars";

    s.Tap("UiCanvas/Success/Panel/Next");
    ASSERT_GE(s.Until([&] { return s.scene() == grid; }, 3), 0) << "back to the grid it came from";
    s.Seconds(1);
    EXPECT_TRUE(s.Get<eng::Toggle>("Canvas/Practice")->isOn) << "ready for the next practice";
    // The toggle and the handover flag are separate state: the toggle stays on for the next tap
    // while the flag of the finished run is already cleared.
    EXPECT_FALSE(session.handover.practice.on);
    EXPECT_EQ(Dump(s.store()), before);
  }
}

// The same level played for real afterwards counts as ever: the practice run left no trace in the flow.
TEST(Practice, TheToggleOffPlaysForRealAgain) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "Mission 2", {{keys::kLevelOpen1, "2"}, {keys::kCashin, "0"}});
  s.Seconds(2.5);
  s.Tap("Canvas/Grid/Level 2");
  ASSERT_GE(s.Until([&] { return s.scene() == "GamePlay 7"; }, 12), 0);
  EXPECT_FALSE(session.handover.practice.on);
  // Unlike in practice, the tapped level must reach the store.
  EXPECT_EQ(s.store().GetInt(keys::kCurrentLevel1, 0), 2);
  s.Seconds(0.6);
  s.Tap("UiCanvas/Play");
  s.Seconds(1);
  TimeController& clock = *session.scene.timeController;
  EXPECT_LT(clock.timeToCompleteLevel, clock.timeToCompleteLevels.at(clock.tableRow())) << "the clock counts down";
  // Two shots from the Fire button give the stats line a known count. The targets broken
  // afterwards must not add to it, since the line has to start with "SHOTS 2".
  for (int shot = 0; shot < 2; ++shot) {
    s.Tap("UiCanvas/Controls/Fire");
    s.Seconds(0.5);
  }
  BreakEveryTargetOnceCounting(s);
  ASSERT_GE(s.Until([&] { return s.Shown("UiCanvas/Success/Panel"); }, 8), 0);
  s.Frames(2);
  EXPECT_EQ(s.store().GetInt(keys::kCashin, 0), 50);
  std::string stats = s.Get<eng::Label>("UiCanvas/Success/Panel/Stats")->text;
  EXPECT_EQ(stats.rfind("SHOTS 2   HITS ", 0), 0u) << stats;
  auto* label = s.Get<eng::Label>("UiCanvas/Success/Panel/Stats");
  eng::Rect box = label->screenRect();
  float px = label->scale();
  // Font size is multiplied by the label's scale so the text is measured in the same screen pixels
  // as the box: size 20 at scale 1.5 is laid out at 30.
  eng::TextLayout laid = eng::LayOutText(eng::Ui::Of(s.world())->fonts(), stats,
                                         {label->fontSize * px, px, label->bold, label->alignment, label->wrap});
  EXPECT_LE(laid.size.x, box.width) << "the line fits the panel";
  EXPECT_NE(stats.find("ACCURACY "), std::string::npos) << stats;
  // The expected time is read after the panel was filled, so the clock must still show the second
  // at which the level was won.
  EXPECT_NE(stats.find("TIME LEFT " + MinutesSeconds(clock.secondsLeft())), std::string::npos) << stats;
}

}  // namespace
}  // namespace game
