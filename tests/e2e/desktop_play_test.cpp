// The real gameplay scene played with a desktop's mouse and window: the mouse looks captured during play, by
// the set sensitivity and without an edge; it is released on the pause panel, where reaching for a button
// leaves the view alone; a window in the background pauses the level, stops its clock and mutes the sound.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "game/level/game_manager.h"
#include "game/level/time_controller.h"
#include "game/input/smooth_mouse_look.h"
#include "game/progress/keys.h"
#include "kits/sniper/sniper.h"
#include "tests/common/game_session.h"
#include "tests/e2e/run_game.h"

namespace game {
namespace {

using testing_support::GameSession;

constexpr const char* kPlay = "UiCanvas/Play";
constexpr const char* kPaused = "UiCanvas/Paused";
constexpr const char* kResume = "UiCanvas/Paused/Panel/Resume";

class DesktopPlayTest : public ::testing::Test {
 protected:
  void TearDown() override { session.reset(); }  // its end resets the process's state, the kit's zoom included

  // Gun level 1, frozen behind Play; nothing has touched the screen, so the mouse is the mouse.
  GameSession& Open(int gun = 0) {
    session.emplace(data.path(), "GamePlay 7",
                    testing_support::Prefs{{keys::kMode, "0"}, {keys::kGun, std::to_string(gun)},
                                           {keys::kCurrentLevel1, "1"}, {keys::kLevelOpen1, "1"}});
    GameSession& s = *session;
    s.Until([&] { return s.Shown(kPlay); }, 2);
    look = s.Get<SmoothMouseLook>("Player/Camera");
    return s;
  }

  eng::Input& input() { return session->app().input(); }

  glm::vec2 Centre(const char* path) {
    eng::Rect r = session->Find(path)->Get<eng::UiRect>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  // The pointer travels from `from` to the button in 20 frames, then clicks it.
  void MouseTo(glm::vec2 from, const char* path) {
    glm::vec2 to = Centre(path);
    for (int i = 0; i <= 20; ++i) {
      glm::vec2 p = from + (to - from) * (i / 20.0f);
      input().MouseMove(p.x, p.y);
      session->Frames(1);
    }
    input().MouseButton(eng::Input::kLeftButton, true);
    session->Frames(1);
    input().MouseButton(eng::Input::kLeftButton, false);
    session->Frames(2);
  }

  void Play() {
    MouseTo({100, 600}, kPlay);
    ASSERT_FALSE(session->Shown(kPlay));
    ASSERT_GT(session->world().clock.scale, 0);
    session->Frames(2);
  }

  // The view the look aims at: its yaw and pitch, and the camera's rotation once it has settled.
  struct View {
    float yaw, pitch;
    glm::quat rotation;
  };
  View Settled() {
    session->Frames(60);
    return {look->rotationX, look->rotationY, look->transform().rotation()};
  }

  testing_support::LogCapture log;
  testing_support::TempDir data;
  std::optional<GameSession> session;
  SmoothMouseLook* look = nullptr;
};

TEST_F(DesktopPlayTest, TheCapturedMouseTurnsTheViewBySensitivityWithoutAnEdge) {
  GameSession& s = Open();
  ASSERT_TRUE(look);
  EXPECT_FALSE(input().relativeMouse()) << "the Play button needs the pointer";
  Play();
  EXPECT_TRUE(input().relativeMouse());
  EXPECT_FALSE(input().mouseAsTouch()) << "a click fires, it is no touch";
  for (const char* pad : {"UiCanvas/Controls/Fire", "UiCanvas/Controls/Zoom", "UiCanvas/Controls/Reload"})
    EXPECT_FALSE(s.Shown(pad)) << pad << " shows in mouse mode";

  // 60 frames of 100 px to the right: far past any screen's edge.
  float perPixel = eng::Input::kMouseAxisScale * look->sensitivityAmt;
  float turned = 0;
  for (int i = 0; i < 60; ++i) {
    input().MouseDelta(100, 0);
    s.Frames(1);
    turned += look->horizontalDelta;
  }
  EXPECT_NEAR(turned, 60 * 100 * perPixel, 0.5f);
  float pitch = look->rotationY;
  input().MouseDelta(0, -20);  // up the screen looks up
  s.Frames(1);
  EXPECT_NEAR(look->rotationY - pitch, 20 * perPixel, 1e-3f);
}

TEST_F(DesktopPlayTest, ReachingForTheResumeButtonLeavesTheViewWhereItWas) {
  GameSession& s = Open();
  ASSERT_TRUE(look);
  Play();
  input().MouseDelta(75, -30);
  s.Frames(1);
  View before = Settled();

  // Escape pauses (the pause button's key); the pointer is released on the panel.
  s.Key("escape");
  ASSERT_TRUE(s.Shown(kPaused));
  EXPECT_FALSE(input().relativeMouse());
  EXPECT_TRUE(input().cursorVisible());
  // Across the whole screen and back to RESUME, held down on the way as a drag would be.
  input().MouseMove(0, 0);
  s.Frames(1);
  input().MouseMove(1280, 720);
  s.Frames(1);
  MouseTo({0, 360}, kResume);
  ASSERT_FALSE(s.Shown(kPaused));
  EXPECT_TRUE(input().relativeMouse()) << "captured again on resume";
  View after = Settled();
  EXPECT_NEAR(after.yaw, before.yaw, 1e-4f);
  EXPECT_NEAR(after.pitch, before.pitch, 1e-4f);
  EXPECT_GT(glm::dot(after.rotation, before.rotation), 0.99999f);

  // Eight rounds of pause and resume go nowhere either.
  for (int i = 0; i < 8; ++i) {
    s.Key("escape");
    ASSERT_TRUE(s.Shown(kPaused));
    MouseTo({640, 100}, kResume);
    ASSERT_FALSE(s.Shown(kPaused));
  }
  View last = Settled();
  EXPECT_NEAR(last.yaw, before.yaw, 1e-4f);
  EXPECT_NEAR(last.pitch, before.pitch, 1e-4f);
}

// The rifle's own rig: captured during play, no pads or captions, left fires, right zooms, the wheel steps.
TEST_F(DesktopPlayTest, TheRiflePlaysWithTheCapturedMouseAndNoPads) {
  GameSession& s = Open(keys::kRifle);
  Play();
  EXPECT_TRUE(input().relativeMouse());
  for (const char* caption : {"UiCanvas/Controls/Rifle/Fire Caption", "UiCanvas/Controls/Rifle/Zoom Caption"})
    EXPECT_FALSE(s.Shown(caption)) << caption;
  auto* holder = s.Get<kit::GunHolder>("Player/Sniper Rig");
  ASSERT_TRUE(holder && holder->currentGun.get());
  kit::SniperGun& gun = *holder->currentGun;
  int loaded = gun.bulletsLeft;
  input().MouseButton(eng::Input::kLeftButton, true);
  s.Frames(1);
  input().MouseButton(eng::Input::kLeftButton, false);
  s.Seconds(1);
  EXPECT_EQ(gun.bulletsLeft, loaded - 1) << "the left button fires";
  input().MouseButton(eng::Input::kRightButton, true);
  s.Frames(1);
  input().MouseButton(eng::Input::kRightButton, false);
  s.Frames(2);
  ASSERT_TRUE(kit::GunHolder::zoomed) << "the right button zooms";
  int step = gun.zoomIndex;
  input().MouseWheel(1);
  s.Frames(2);
  EXPECT_EQ(gun.zoomIndex, step + 1) << "the wheel steps the zoom";

  s.Key("escape");
  ASSERT_TRUE(s.Shown(kPaused));
  EXPECT_FALSE(input().relativeMouse());
  MouseTo({0, 0}, kResume);
  s.Frames(2);
  EXPECT_TRUE(input().relativeMouse());
  EXPECT_EQ(gun.bulletsLeft, loaded - 1) << "the click on RESUME fired no shot";
}

TEST_F(DesktopPlayTest, AWindowInTheBackgroundPausesTheLevelStopsTheClockAndMutes) {
  GameSession& s = Open();
  Play();
  s.Frames(30);
  auto* clock = game::session.scene.timeController;
  ASSERT_TRUE(clock);
  float left = clock->timeToCompleteLevel;

  s.app().SetFocused(false);
  s.Seconds(20);  // the player is away
  EXPECT_TRUE(s.Shown(kPaused));
  EXPECT_EQ(s.world().clock.scale, 0);
  EXPECT_NEAR(clock->timeToCompleteLevel, left, 0.05f) << "the clock ran while nobody saw it";
  EXPECT_TRUE(s.app().audio().muted());
  EXPECT_FALSE(input().relativeMouse());

  s.app().SetFocused(true);
  s.Frames(30);
  EXPECT_TRUE(s.Shown(kPaused)) << "the player comes back to the pause panel";
  EXPECT_NEAR(clock->timeToCompleteLevel, left, 0.05f);
  EXPECT_FALSE(s.app().audio().muted());

  MouseTo({640, 100}, kResume);
  s.Seconds(2);
  EXPECT_LT(clock->timeToCompleteLevel, left - 1.5f) << "the clock runs again after resume";
}

// Behind the Play button, and on the menus, a lost focus only waits: nothing opens, nothing runs.
TEST_F(DesktopPlayTest, ALostFocusBeforePlayOnlyWaits) {
  GameSession& s = Open();
  s.app().SetFocused(false);
  s.Frames(30);
  s.app().SetFocused(true);
  s.Frames(2);
  EXPECT_TRUE(s.Shown(kPlay));
  EXPECT_FALSE(s.Shown(kPaused));
}

// The game binary with an input script: the mouse clicks PLAY and looks, then the window loses its focus. The
// dumped scene shows the pause panel, the look where the mouse left it and a clock that stood still.
TEST(DesktopPlayScript, AFocusLineInTheScriptPausesTheRunningLevel) {
  testing_support::TempDir dir;
  std::string script = dir.path() + "/input.txt";
  {
    std::ofstream out(script);
    out << "60 mouse move 640 450\n61 mouse down left\n62 mouse up left\n"  // PLAY
        << "120 mouse move 740 450\n"                                          // 100 px to the right
        << "180 focus lost\n";
  }
  auto dumpAt = [&](int frame) {
    testing_support::TempDir data;
    std::string file = dir.path() + "/scene" + std::to_string(frame) + ".json";
    auto run = testing_support::RunGameIn(
        data.path(), {"--scene", "GamePlay 7", "--set-pref", "Mode=0", "--set-pref", "CurrentLevel1=1", "--set-pref",
                      "LevelOpen1=1", "--input-script", script, "--dump-scene", file, "--at-frame",
                      std::to_string(frame), "--frames", std::to_string(frame)});
    EXPECT_TRUE(run.ExitedWith(0)) << run.Describe();
    std::map<std::string, nlohmann::json> byPath;
    nlohmann::json dump = nlohmann::json::parse(testing_support::ReadWholeFile(file), nullptr, false);
    if (dump.is_object())
      for (auto& o : dump["objects"]) byPath[o["path"].get<std::string>()] = o;
    return byPath;
  };
  auto early = dumpAt(240), late = dumpAt(1200);
  for (auto* dump : {&early, &late}) {
    ASSERT_TRUE(dump->count("UiCanvas/Paused") && dump->count("Player/Camera"));
    EXPECT_TRUE((*dump)["UiCanvas/Paused"]["active"].get<bool>());
    EXPECT_FALSE((*dump)["UiCanvas/Play"]["active"].get<bool>());
    EXPECT_NEAR((*dump)["Player/Camera"]["rotationX"].get<float>(), 100 * eng::Input::kMouseAxisScale * 4, 1e-3);
  }
  EXPECT_EQ(early["UiCanvas/HUD/Clock/Text"]["text"], late["UiCanvas/HUD/Clock/Text"]["text"])
      << "16 s unfocused took no time off the clock";
}

}  // namespace
}  // namespace game
