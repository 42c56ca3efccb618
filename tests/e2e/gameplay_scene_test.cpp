// The real gameplay scene: every level of both modes builds its place, sky, targets and goal; a level is
// won target by target (hits simulated through the damage message) and Next saves and leaves; the clock
// fails a level.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "game/targets/breakable_object.h"
#include "game/level/game_manager.h"
#include "game/level/level_manager.h"
#include "game/level/objective_handler.h"
#include "game/level/time_controller.h"
#include "game/progress/keys.h"
#include "kits/bulletcam/bullet.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;

// The level counts from 1, while the run's index set by Play is one less.
struct LevelChoice {
  bool bow;
  int level;
};

// The game as a level grid leaves it: the mode, the level key and the run's index.
void Play(std::optional<GameSession>& s, const testing_support::TempDir& data, LevelChoice c) {
  s.emplace(data.path(), "GamePlay 7",
            testing_support::Prefs{{keys::kMode, c.bow ? "1" : "0"},
                                   {c.bow ? keys::kCurrentLevel : keys::kCurrentLevel1, std::to_string(c.level)},
                                   {c.bow ? keys::kLevelOpen : keys::kLevelOpen1, std::to_string(c.level)}});
}

// Reads the first run of digits and ignores what follows: "Hit 12 in 60 s" gives 12, and a text
// without digits gives -1. The cast is needed because isdigit is undefined for negative char
// values.
int NumberIn(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (std::isdigit(static_cast<unsigned char>(text[i]))) return std::atoi(text.c_str() + i);
  return -1;
}

// Templates are built on their first spawn, so a fault in one a level rarely spawns would show only then.
TEST(GameplayScene, EveryTemplateOfTheGameBuilds) {
  testing_support::TempDir data;
  GameSession s(data.path(), "GamePlay 7");
  std::filesystem::path folder = std::filesystem::path(s.app().options().assetsDir) / "templates";
  int built = 0;
  for (auto& file : std::filesystem::directory_iterator(folder)) {
    if (file.path().extension() != ".json") continue;
    auto t = s.app().scenes().GetTemplate(file.path().stem().string());
    ASSERT_TRUE(t.ok()) << file.path() << ": " << t.error();
    ASSERT_TRUE(t.value()->Prototype()) << file.path();
    ++built;
  }
  EXPECT_GT(built, 0) << "no templates in " << folder;
}

TEST(GameplayScene, EveryLevelBuildsItsPlaceAndItsGoal) {
  testing_support::LogCapture log;
  for (bool bow : {false, true})
    for (int level = 1; level <= 20; ++level) {
      SCOPED_TRACE(::testing::Message() << (bow ? "bow " : "gun ") << level);
      testing_support::TempDir data;
      std::optional<GameSession> session;
      Play(session, data, {bow, level});
      GameSession& s = *session;
      const LevelManager::Row* row = LevelManager::FindRow(bow, level);
      ASSERT_TRUE(row);
      LevelManager* setup = game::session.scene.levelManager;
      ASSERT_TRUE(setup);
      EXPECT_EQ(setup->statementText->text, row->text);
      int env = LevelManager::EnvironmentFor(bow, level);
      EXPECT_TRUE(s.world().FindByName("Environment " + std::to_string(env)));
      for (int sky = 0; sky < 5; ++sky) EXPECT_EQ(s.Shown("Skies/Sky " + std::to_string(sky)), sky == row->sky);
      eng::SceneObject* group = s.world().FindByName("Level Targets");
      ASSERT_TRUE(group);
      ObjectiveHandler* h = game::session.scene.objectiveHandler;
      ASSERT_TRUE(h);
      ASSERT_LT(h->currentLevel, static_cast<int>(h->AllObjectives.size()));
      const Objective& first = h->AllObjectives[h->currentLevel].All.at(0);
      EXPECT_EQ(first.type, ObjectiveTypes::Kill);
      int wanted = NumberIn(row->text);
      EXPECT_EQ(static_cast<int>(first.associatedObjects.size()), wanted);
      for (int k = 1; k <= wanted; ++k) {
        eng::SceneObject* t = group->Find("Target " + std::to_string(k));
        ASSERT_TRUE(t) << "Target " << k;
        EXPECT_TRUE(t->Get<BreakableObject>()) << "Target " << k;
        EXPECT_EQ(first.associatedObjects[k - 1].AObject.get(), t);
      }
    }
}

// A level to win, and the grid scene that Next should lead to.
struct WinCase {
  LevelChoice choice;
  const char* grid;
};

class GameplayWinTest : public ::testing::TestWithParam<WinCase> {};

// Frozen behind Play, then every target broken by the damage message; the success dialog 5 s after the
// last, 50 more "cashin", and Next opens the next level and goes to the grid.
TEST_P(GameplayWinTest, ALevelIsWonTargetByTargetAndNextSaves) {
  const WinCase& c = GetParam();
  testing_support::TempDir data;
  testing_support::LogCapture log;
  std::optional<GameSession> session;
  Play(session, data, c.choice);
  GameSession& s = *session;
  ObjectiveHandler& h = *game::session.scene.objectiveHandler;
  const std::string& hudCount = s.Get<eng::Label>("UiCanvas/HUD/Targets/Count")->text;
  EXPECT_EQ(hudCount, std::to_string(h.AllObjectives.at(h.currentLevel).All.at(0).associatedObjects.size()))
      << "the goal shows from the first frame";
  s.Seconds(0.6);
  EXPECT_EQ(s.world().clock.scale, 0) << "frozen behind Play";
  EXPECT_THAT(s.Get<eng::Label>("UiCanvas/Play/Star Times/Text")->text, ::testing::HasSubstr("left"));
  ASSERT_TRUE(s.Shown("UiCanvas/Play"));
  s.Tap("UiCanvas/Play");
  EXPECT_EQ(s.world().clock.scale, 1);
  s.Seconds(2);  // the intro
  ASSERT_TRUE(h.started());
  int wanted = h.Enemies;
  ASSERT_GT(wanted, 0);
  eng::SceneObject* group = s.world().FindByName("Level Targets");
  for (int k = 1; k <= wanted; ++k) {
    eng::SceneObject* t = group->Find("Target " + std::to_string(k));
    ASSERT_TRUE(t);
    s.world().Notify(*t, kit::Bullet::kApplyDamage, eng::Value{1.0f});
    s.Frames(10);
    EXPECT_EQ(h.Enemies, wanted - k);
  }
  EXPECT_TRUE(s.Shown("Celebration"));
  EXPECT_FALSE(s.Shown("UiCanvas/Success/Panel"));
  EXPECT_EQ(hudCount, "0");
  s.Seconds(5.2);
  EXPECT_TRUE(s.Shown("UiCanvas/Success/Panel"));
  EXPECT_EQ(s.store().GetInt(keys::kCashin, 0), 50);
  // The dialog as the player reads it: the heading, this win's coins and the total, all three stars of a fast
  // win shown one after another, the first at once.
  auto shownText = [&](const char* path) { return s.Shown(path) ? s.Get<eng::Label>(path)->text : "(hidden)"; };
  EXPECT_EQ(shownText("UiCanvas/Success/Panel/Title"), "LEVEL COMPLETE");
  EXPECT_EQ(shownText("UiCanvas/Success/Panel/Coins"), "+50");
  EXPECT_EQ(shownText("UiCanvas/Success/Panel/Total"), "TOTAL 50");
  auto starsShown = [&] {
    int n = 0;
    for (int i = 1; i <= 3; ++i) n += s.Shown("UiCanvas/Success/Panel/Stars/Star " + std::to_string(i));
    return n;
  };
  EXPECT_GE(starsShown(), 1);
  s.Seconds(1.2);
  EXPECT_EQ(starsShown(), 3);
  EXPECT_EQ(shownText("UiCanvas/Success/Panel/Title"), "LEVEL COMPLETE") << "nothing rewrites the heading";
  s.Tap("UiCanvas/Success/Panel/Next");
  s.Frames(2);
  EXPECT_EQ(s.scene(), c.grid);
  const char* levelKey = c.choice.bow ? keys::kCurrentLevel : keys::kCurrentLevel1;
  const char* openKey = c.choice.bow ? keys::kLevelOpen : keys::kLevelOpen1;
  EXPECT_EQ(s.store().GetInt(levelKey, 0), c.choice.level + 1);
  EXPECT_EQ(s.store().GetInt(openKey, 0), c.choice.level + 1);
}

// Neither case is level 20, the last one the test above builds, so there is a next level to open.
INSTANTIATE_TEST_SUITE_P(OneOfEachMode, GameplayWinTest,
                         ::testing::Values(WinCase{{false, 7}, "Mission 2"}, WinCase{{true, 3}, "Mission 1"}));

TEST(GameplayScene, TheClockRunningOutFailsTheLevelAndStopsTime) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  std::optional<GameSession> session;
  Play(session, data, {false, 1});
  GameSession& s = *session;
  s.Seconds(0.6);
  s.Tap("UiCanvas/Play");
  TimeController* clock = game::session.scene.timeController;
  ASSERT_TRUE(clock);
  float limit = clock->timeToCompleteLevel;
  EXPECT_LT(limit, 600);
  s.Seconds(limit + 1);
  EXPECT_TRUE(s.Shown("UiCanvas/Failed"));
  EXPECT_EQ(s.world().clock.scale, 0);
  EXPECT_EQ(s.store().GetInt(keys::kOnfail, -1), 1);
  EXPECT_EQ(clock->timeCounterText->text, "00:00");
  EXPECT_EQ(s.Get<eng::Label>("UiCanvas/Failed/Panel/Reason")->text, GameDialogs::FailText(FailReason::Time));
  // The time-up banner is drawn after the dialog (over it) and clear of its panel.
  ASSERT_TRUE(s.Shown("UiCanvas/TimeUp"));
  eng::SceneObject* canvas = s.Find("UiCanvas");
  auto order = [&](const char* name) {
    for (size_t i = 0; i < canvas->ChildCount(); ++i)
      if (canvas->Child(i)->name() == name) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GT(order("TimeUp"), order("Failed"));
  eng::Rect banner = s.Get<eng::UiRect>("UiCanvas/TimeUp")->screenRect();
  eng::Rect panel = s.Get<eng::UiRect>("UiCanvas/Failed/Panel")->screenRect();
  EXPECT_LE(banner.y + banner.height, panel.y);
  eng::Rect hud = s.Get<eng::UiRect>("UiCanvas/HUD/Top")->screenRect();
  EXPECT_GE(banner.y, hud.y + hud.height) << "below the HUD's top row";
}

// Running dry says so, in the weapon's own word; a reason told before the dialog wins.
TEST(GameplayScene, TheFailureDialogSaysWhyTheLevelFailed) {
  struct Case {
    bool bow;
    std::optional<FailReason> told;
    FailReason shown;
  };
  for (const Case& c : {Case{false, {}, FailReason::Shots}, Case{true, {}, FailReason::Arrows},
                        Case{true, FailReason::Time, FailReason::Time}}) {
    SCOPED_TRACE(::testing::Message() << (c.bow ? "bow" : "gun") << (c.told ? ", told" : ""));
    testing_support::TempDir data;
    testing_support::LogCapture log;
    std::optional<GameSession> session;
    Play(session, data, {c.bow, 2});
    GameSession& s = *session;
    s.Seconds(0.6);
    s.Tap("UiCanvas/Play");
    s.Seconds(3);
    ASSERT_TRUE(game::session.scene.gameDialogs);
    if (c.told) game::session.scene.gameDialogs->SetFailReason(*c.told);
    game::session.scene.gameDialogs->Dia_Failed();
    s.Frames(1);
    EXPECT_TRUE(s.Shown("UiCanvas/Failed/Panel/Reason"));
    EXPECT_EQ(s.Get<eng::Label>("UiCanvas/Failed/Panel/Reason")->text, GameDialogs::FailText(c.shown));
    EXPECT_FALSE(s.Shown("UiCanvas/TimeUp")) << "only the clock shows the time-up banner";
  }
}

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The bow's hint while "GET READY" shows, behind Play and once play has begun (when the shots-left box and
// the objective's highlight are up too): one line inside its box, clear of every other shown label and panel,
// at phone and desktop window sizes.
TEST(GameplayScene, TheBowHintFitsOneLineClearOfTheOtherLabelsAtEverySize) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  std::optional<GameSession> session;
  Play(session, data, {true, 2});
  GameSession& s = *session;
  s.Seconds(0.6);
  eng::Label* hint = s.Get<eng::Label>("UiCanvas/Guide/Text");
  eng::SceneObject* guide = s.Find("UiCanvas/Guide");
  auto check = [&] {
    ASSERT_TRUE(s.Shown("UiCanvas/Guide"));
    for (glm::ivec2 size : {glm::ivec2{960, 540}, {1280, 720}, {1920, 1080}, {2400, 1080}}) {
      SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
      s.app().renderer().SetOutputSize(size);
      s.app().ui().SetScreenSize(glm::vec2(size));
      s.Frames(1);
      const eng::TextLayout& layout = hint->Glyphs(s.app().ui().fonts());
      eng::Rect box = hint->object().Get<eng::UiRect>()->screenRect();
      EXPECT_EQ(layout.lines, 1);
      EXPECT_LE(layout.size.x, box.width);
      eng::Rect panel = guide->Get<eng::UiRect>()->screenRect();
      for (eng::Label* other : s.world().FindAll<eng::Label>()) {
        eng::SceneObject& o = other->object();
        auto* rect = o.Get<eng::UiRect>();
        if (!rect || !o.activeInHierarchy() || other->text.empty() || o.IsChildOf(*guide)) continue;
        EXPECT_FALSE(Overlap(panel, rect->screenRect())) << o.Path() << " \"" << other->text << "\"";
      }
      for (const char* box : {"UiCanvas/Controls/Ammo", "UiCanvas/Highlight"}) {
        eng::SceneObject* o = s.Find(box);
        if (o && o->activeInHierarchy()) {
          EXPECT_FALSE(Overlap(panel, o->Get<eng::UiRect>()->screenRect())) << box;
        }
      }
    }
  };
  {
    SCOPED_TRACE("behind Play");
    ASSERT_TRUE(s.Shown("UiCanvas/Intro"));
    check();
  }
  s.Tap("UiCanvas/Play");
  s.Frames(2);
  {
    SCOPED_TRACE("in play");
    ASSERT_TRUE(s.Shown("UiCanvas/Controls/Ammo"));
    check();
  }
}

}  // namespace
}  // namespace game
