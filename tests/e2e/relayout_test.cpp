// The real screens are laid out again only when something on them changes: the grid's slide is laid out
// frame by frame and then rests, a resting menu stays still until the window changes, and a level's
// ticking clock draws its new text without moving a rect.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "game/frontend/level_grid.h"
#include "game/level/objective_handler.h"
#include "game/level/time_controller.h"
#include "game/progress/keys.h"
#include "game/session/session.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;

uint64_t Layouts(GameSession& s) { return s.app().ui().layoutCount(); }

TEST(Relayout, TheGridsSlideIsLaidOutEveryFrameAndThenTheGridRests) {
  testing_support::TempDir data;
  GameSession s(data.path(), "Mission 1");
  LevelGrid* grid = s.world().FindFirst<LevelGrid>();
  ASSERT_TRUE(grid && !grid->levelsContent.empty() && grid->levelsContent[0]);
  eng::UiRect* button = grid->levelsContent[0]->Get<eng::UiRect>();
  ASSERT_TRUE(button);
  float scale = button->object().Get<eng::Button>()->scale();
  // The tween writes the button's place; the rect drawn in the same frame follows it.
  std::set<float> places;
  for (int frame = 0; frame < 120; ++frame) {
    s.Frames(1);
    eng::Rect r = button->screenRect();
    places.insert(r.x);
    const eng::UiRect* parent = button->object().parent()->Get<eng::UiRect>();
    ASSERT_TRUE(parent);
    eng::Rect want = button->Place(parent->screenRect(), scale);
    EXPECT_FLOAT_EQ(r.x, want.x) << "frame " << frame;
    EXPECT_FLOAT_EQ(r.y, want.y) << "frame " << frame;
  }
  EXPECT_GT(places.size(), 10u) << "the slide moved the button";
  uint64_t settled = Layouts(s);
  s.Seconds(2);
  EXPECT_EQ(Layouts(s), settled) << "a grid at rest is not laid out again";
}

TEST(Relayout, ARestingMenuIsLaidOutAgainWhenTheWindowChanges) {
  testing_support::TempDir data;
  GameSession s(data.path(), "MainMenu");
  s.Seconds(2);
  uint64_t settled = Layouts(s);
  s.Seconds(2);
  EXPECT_EQ(Layouts(s), settled);

  eng::UiRect* gun = s.Get<eng::UiRect>("Canvas/Main/Modes/Gun");
  eng::Rect before = gun->screenRect();
  s.app().renderer().SetOutputSize({1920, 1080});
  s.app().ui().SetScreenSize({1920, 1080});
  s.Frames(1);
  EXPECT_EQ(Layouts(s), settled + 1);
  EXPECT_NEAR(gun->screenRect().width, before.width * 1.5f, 0.01f);
  s.Seconds(1);
  EXPECT_EQ(Layouts(s), settled + 1);
}

TEST(Relayout, ALevelsClockTicksWithoutLayingOutTheScreen) {
  testing_support::TempDir data;
  GameSession s(data.path(), "GamePlay 7",
                {{keys::kMode, "0"}, {keys::kCurrentLevel1, "3"}, {keys::kLevelOpen1, "3"}});
  s.Seconds(0.6);
  s.Tap("UiCanvas/Play");
  ObjectiveHandler& h = *game::session.scene.objectiveHandler;
  ASSERT_GE(s.Until([&] { return h.started(); }, 3), 0);
  s.Seconds(1);
  eng::Label* clock = game::session.scene.timeController->timeCounterText.get();
  ASSERT_TRUE(clock);
  uint64_t settled = Layouts(s);
  std::set<std::string> shown;
  uint32_t glyphLayouts = clock->layoutCount();
  for (int i = 0; i < 3; ++i) {
    s.Seconds(1);
    shown.insert(clock->text);
    s.app().ui().Draw();  // a headless run lays the screen out but draws nothing
  }
  EXPECT_EQ(shown.size(), 3u) << "the clock counts down";
  EXPECT_GE(clock->layoutCount(), glyphLayouts + 3) << "each new time is drawn";
  EXPECT_EQ(Layouts(s), settled);
}

}  // namespace
}  // namespace game
