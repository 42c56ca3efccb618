// The sound board: which source each operation uses, the cheer pick, loops, and missing pieces.
#include "game/level/sound_board.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/platform/app.h"
#include "game/register.h"
#include "tests/common/support.h"

namespace game {
namespace {

class SoundBoardTest : public ::testing::Test {
 protected:
  // Builds the world by hand, with a sound source on each of three objects, so that a test can
  // tell from the object's name which source a sound came from.
  void SetUp() override {
    RegisterTypes();
    app = std::make_unique<eng::App>(eng::AppOptions{.headless = true, .dataDir = dir.path()});
    ASSERT_TRUE(app->Start());
    eng::World& w = app->world();
    canvas = w.Create("UiCanvas")->Add<eng::SoundSource>();
    player = w.Create("Player")->Add<eng::SoundSource>();
    eng::SceneObject* o = w.Create("Sounds");
    own = o->Add<eng::SoundSource>();
    board = o->Add<SoundBoard>();
    // The board is handed objects, not sources, so an object may turn out to have no source; the
    // last test relies on that.
    board->ShootingPlayer = &player->object();
    board->CanvasAudioSource = &canvas->object();
    board->BreathSound = {"menu_music"};
    board->WindSound = {"menu_music"};
    // Two different clips, so the pick can be seen to vary.
    board->AppreciationSoundAry = {{"click"}, {"menu_music"}};
    board->clapSound = {"click"};
    board->GirlKilled = {"click"};
    app->RunFrame();
  }
  // Plays recorded from the object at `path`, one-shots or not.
  int PlaysFrom(const std::string& path, bool oneShot) {
    int n = 0;
    // Each match adds 1, and both the object and the kind of play must fit. The recorded list is
    // not cleared between calls, so the result counts from the start of the app.
    for (auto& p : app->audio().plays()) n += p.object == path && p.oneShot == oneShot;
    return n;
  }

  // Declared before the app and therefore destroyed after it, so the data directory outlives the
  // app that uses it.
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  std::unique_ptr<eng::App> app;
  // This pointer and those below do not own what they point at; the world does. After a test
  // removes the object, they must not be used.
  eng::SoundSource* canvas = nullptr;
  eng::SoundSource* player = nullptr;
  eng::SoundSource* own = nullptr;
  SoundBoard* board = nullptr;
};

TEST_F(SoundBoardTest, TheBoardIsTheScenesInstanceUntilItGoes) {
  EXPECT_EQ(game::session.scene.soundBoard, board);
  EXPECT_EQ(board->AddAudio(true, 0.3f), own);
  // The frame that follows the removal is part of the check: the session's pointer must be cleared
  // by the time it has run.
  app->world().Remove(board->object());
  app->RunFrame();
  EXPECT_EQ(game::session.scene.soundBoard, nullptr);
}

TEST_F(SoundBoardTest, EachBrokenTargetCheersOnTheCanvasWithAPickFromTheList) {
  board->AppreciataSound();
  board->AppreciataSound();  // two targets in one frame: two cheers
  EXPECT_EQ(PlaysFrom("UiCanvas", true), 2);
  std::set<std::string> picked;
  // With two clips and an even pick, a hundred tries missing one of them is practically
  // impossible, so the exact set can be compared.
  for (int i = 0; i < 100; ++i) {
    board->AppreciataSound();
    picked.insert(board->appreciationSound.name);
    EXPECT_EQ(canvas->clip.name, board->appreciationSound.name);
  }
  EXPECT_EQ(picked, (std::set<std::string>{"click", "menu_music"}));
}

TEST_F(SoundBoardTest, LoopsStartOnTheirSources) {
  struct Case {
    const char* what;
    const char* method;  // called by name, as a button or an animation event does
    bool enabled;
    bool onPlayer;  // else on the canvas
    bool loops;
  };
  // The last two rows call the same method: it loops with the board enabled and plays once without
  // looping when disabled.
  const Case cases[] = {
      {"breath", SoundBoard::kPlayPlayerBreathSound, true, true, true},
      {"wind", SoundBoard::kPlayWindSound, true, false, true},
      {"breath on \"Player\"", SoundBoard::kApplySoundClipOnPlayer, true, true, true},
      {"breath on \"Player\", board disabled", SoundBoard::kApplySoundClipOnPlayer, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::SoundSource* s = c.onPlayer ? player : canvas;
    s->Stop();
    // Sets the opposite of what is expected, and the source is stopped above, so leftovers from
    // the previous case cannot make the checks pass.
    s->SetLoop(!c.loops);
    board->SetEnabled(c.enabled);
    EXPECT_TRUE(board->Call(c.method));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->loop, c.loops);
    EXPECT_EQ(s->clip.name, "menu_music");
  }
  EXPECT_TRUE(log.Has("Breath Audio Should Play"));
}

TEST_F(SoundBoardTest, ClapAndScreamPlayOnceOnTheBoardsOwnSource) {
  board->ClapFunction();
  board->GirlKilledFunction();
  // The canvas and the player have sources too, so counting on "Sounds" proves that the board's
  // own one was used.
  EXPECT_EQ(PlaysFrom("Sounds", true), 2);
}

TEST_F(SoundBoardTest, MissingPiecesAreSkippedWithALine) {
  board->AppreciationSoundAry.clear();
  board->AppreciataSound();
  EXPECT_TRUE(log.Has("no cheers to pick from"));
  // The list is filled again so that the missing source, not the empty list, is what stops the
  // next cheer.
  board->AppreciationSoundAry = {{"click"}};
  app->world().Remove(canvas->object());
  app->RunFrame();
  board->AppreciataSound();
  EXPECT_TRUE(log.Has("\"UiCanvas\" has no audio source"));
  board->ShootingPlayer = nullptr;
  board->PlayPlayerBreathSound();
  EXPECT_TRUE(log.Has("the shooting player has no audio source"));
  // Covers the whole test: neither the empty list nor the removed canvas let a cheer through.
  EXPECT_EQ(PlaysFrom("UiCanvas", true), 0);
}

}  // namespace
}  // namespace game
