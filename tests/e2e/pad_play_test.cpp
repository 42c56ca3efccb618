// The real game played with a game controller through input-script lines: the menus walked with the stick
// and A, B going back, a gun level and a bow level won with the sticks and the right trigger, Start pausing,
// and the on-screen buttons out of the way while the controller is what the player holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/input/input_script.h"
#include "engine/ui/ui.h"
#include "game/autoplay/aim.h"
#include "game/frontend/main_menu.h"
#include "game/input/smooth_mouse_look.h"
#include "game/level/game_manager.h"
#include "game/level/time_controller.h"
#include "game/progress/keys.h"
#include "game/level/objective_handler.h"
#include "game/rifle/rifle_mode.h"
#include "engine/core/math.h"
#include "kits/sniper/sniper.h"
#include "kits/fps/fps_player.h"
#include "kits/fps/fps_weapon.h"
#include "kits/touchcontrols/touch_controls.h"
#include "tests/common/game_session.h"
#include "tests/e2e/run_game.h"

namespace game {
namespace {

using testing_support::GameSession;
using testing_support::Prefs;

// Feeds controller lines at the coming frame, as --input-script does, then runs that frame.
void Pad(GameSession& s, const std::vector<std::string>& lines) {
  // Frames(1) below runs the frame after the current one, so the lines are stamped with that
  // number and Apply is given the same one. A line stamped with the current frame would not match
  // it.
  uint64_t frame = s.world().clock.frame + 1;
  std::string text;
  for (const std::string& l : lines) text += fmt::format("{} pad {}\n", frame, l);
  auto script = eng::ParseInputScript(text);
  // The assertion leaves only this helper: on a bad line the failure is recorded, no frame is run,
  // and the calling test carries on.
  ASSERT_TRUE(script) << script.error();
  script->Apply(s.app().input(), frame);
  s.Frames(1);
}
// A button pressed for a frame and let go.
void Press(GameSession& s, const std::string& button) {
  // Down and up go in separate calls, so a press takes two frames and the game gets a whole frame
  // with the button held.
  Pad(s, {"button " + button + " down"});
  Pad(s, {"button " + button + " up"});
}
// The left stick pushed one way for a frame and let go.
void Push(GameSession& s, const std::string& axis, float value) {
  Pad(s, {fmt::format("axis {} {}", axis, value)});
  // The axis goes back to 0 so that no push is still held when the test takes its next step.
  Pad(s, {fmt::format("axis {} 0", axis)});
}

// The path tells apart buttons that share a name in different panels. "(none)" stands for no
// highlight, so a comparison fails with readable text instead of following a null pointer.
std::string Highlighted(GameSession& s) {
  eng::Button* b = eng::Ui::Of(s.world())->HighlightedButton();
  return b ? b->object().Path() : "(none)";
}

TEST(PadPlay, TheMenusWalkToALevelWithTheStickAButtonAndB) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "MainMenu");
  Pad(s, {"added"});
  s.Seconds(0.5);
  EXPECT_EQ(Highlighted(s), "Canvas/Main/Modes/Gun");
  Push(s, "leftx", 1);
  EXPECT_EQ(Highlighted(s), "Canvas/Main/Modes/Bow") << "the stick moves the highlight";
  Press(s, "dpleft");
  EXPECT_EQ(Highlighted(s), "Canvas/Main/Modes/Gun") << "so does the d-pad";
  Press(s, "a");
  // Until gives a frame count of 0 or more once the condition holds and a negative number when the
  // time runs out, so each wait here is also a check.
  ASSERT_GE(s.Until([&] { return s.Shown("Canvas/GunPanel"); }, 2), 0) << "A pressed GUN";
  s.Seconds(1.5);
  Press(s, "b");
  ASSERT_GE(s.Until([&] { return !s.Shown("Canvas/GunPanel"); }, 2), 0) << "B went back";
  s.Seconds(1);
  Press(s, "start");
  ASSERT_GE(s.Until([&] { return s.Shown("Canvas/GunPanel"); }, 2), 0) << "on a menu Start presses as A does";
  s.Seconds(1.5);
  EXPECT_EQ(Highlighted(s), "Canvas/GunPanel/Bottom/Select");
  Press(s, "a");
  ASSERT_GE(s.Until([&] { return s.scene() == MainMenu::kGunGrid; }, 8), 0);
  s.Seconds(2.5);
  EXPECT_EQ(Highlighted(s), "Canvas/Grid/Level 1");
  Press(s, "a");
  ASSERT_GE(s.Until([&] { return s.scene() == "GamePlay 7"; }, 12), 0);
  // The default of 0 makes a key that was never written fail as well as a wrong level.
  EXPECT_EQ(s.store().GetInt(keys::kCurrentLevel1, 0), 1);
}

// `bow` has to agree with the kMode value in `prefs`: it picks how PadLevel works the trigger,
// which fireOnRelease is expected and which key holds the opened level.
struct Level {
  const char* name;
  bool bow;
  Prefs prefs;
};

// Plays the level with the controller alone: the right stick turns to the nearest target, the right trigger
// fires once aimed (a gun) or is held for a full draw and let go once aimed (a bow).
class PadLevel {
 public:
  PadLevel(GameSession& s, bool bow) : s_(s), bow_(bow) {}

  // Each Step runs one frame, so the limit is counted at 60 frames a second: 90 seconds allow 5400
  // steps. Only the success panel gives true; the failed panel, the limit or missing dialogs give
  // false.
  bool Win(double limitSeconds) {
    // The dialogs are looked up afresh on each call, and a level that has none counts as still
    // running.
    auto over = [] {
      GameDialogs* d = session.scene.gameDialogs;
      return d && (eng::ActiveInHierarchy(d->successPanel) || eng::ActiveInHierarchy(d->failedPanel));
    };
    for (int frame = 0; frame < limitSeconds * 60 && !over(); ++frame) Step();
    // Sticks and trigger are let go before the result is read, so nothing held carries over into
    // the dialog the test presses next. This runs one more frame.
    Pad(s_, {"axis rightx 0", "axis righty 0", "axis righttrigger 0"});
    GameDialogs* d = session.scene.gameDialogs;
    return d && eng::ActiveInHierarchy(d->successPanel);
  }

 private:
  // Reads the state left by the last frame, works out the sticks and trigger from it, and sends
  // them in one Pad call that runs the next frame. Both ways out go through Pad, which is what
  // keeps Win's count of frames right.
  void Step() {
    kit::FpsWeapon* w = kit::FpsPlayer::instance ? kit::FpsPlayer::instance->activeWeapon() : nullptr;
    eng::SceneObject* camera = s_.world().FindByTag("MainCamera");
    auto* look = camera ? dynamic_cast<SmoothMouseLook*>(camera->Get<kit::FpsCamera>()->look) : nullptr;
    std::vector<eng::SceneObject*> wanted = bot::Wanted(s_.world());
    float scale = s_.world().clock.scale;
    if (!w || !look || wanted.empty() || (scale < 0.999f && scale > 0)) {  // an arrow's slow motion
      // Only the look stick is centred while there is nothing to aim with or at, or while time
      // runs slowly. The trigger is not mentioned, so a bow being drawn stays drawn. A scale of
      // exactly 0 does not count as slow motion.
      Pad(s_, {"axis rightx 0", "axis righty 0"});
      return;
    }
    glm::vec3 eye = camera->transform().position(), ahead = camera->transform().forward();
    // Nearest means the smallest angle from the view direction, not the shortest distance. The
    // choice is made anew each frame, so no pointer to a target is kept after it may have broken.
    eng::SceneObject* target = *std::min_element(wanted.begin(), wanted.end(), [&](auto* a, auto* b) {
      return bot::AngleBetween(ahead, bot::AimPoint(*a) - eye) < bot::AngleBetween(ahead, bot::AimPoint(*b) - eye);
    });
    glm::vec3 dir = glm::normalize(bot::AimPoint(*target) - eye);
    // Degrees still to turn, yaw in x and pitch in y. Recoil is added to the current rotation
    // because it moves the view too; without it the stick would settle off the target after a
    // shot.
    glm::vec2 error = bot::YawPitch(look->originalRotation, dir) -
                      glm::vec2(look->rotationX + look->recoilX, look->rotationY + look->recoilY);
    // Full stick turns this many degrees a frame; the stick's push is squared on the way in.
    auto* controls = s_.world().FindFirst<kit::TouchControls>();
    float full = controls->padLookSpeed * look->sensitivityAmt / 60;
    auto stick = [&](float degrees) {
      // Aims to close half the error each frame, which slows the turn near the target. With full =
      // 2 and an error of 1 degree, want is 0.25 and the push its root, 0.5; squared on the way
      // in, that turns 0.5 degrees. From 4 degrees up the stick is at its stop.
      float want = std::clamp(degrees * 0.5f / full, -1.0f, 1.0f);
      float v = std::sqrt(std::abs(want));
      // Close enough to stop. Without this the minimum push below would keep nudging the view back
      // and forth across the target.
      if (std::abs(degrees) < 0.05f) return 0.0f;
      // A push inside the dead zone would count as none, so small corrections are raised to just
      // above it. The sign comes from `want`, since the root was taken of its absolute value.
      return std::copysign(std::max(v, eng::Input::kPadDeadZone + 0.01f), want);
    };
    std::vector<std::string> lines = {fmt::format("axis rightx {}", stick(error.x)),
                                      fmt::format("axis righty {}", -stick(error.y))};  // the stick's y points down
    // Both tests must pass: the aim check on the target itself and less than half a degree left to
    // turn. The error is the one from before this frame's stick movement.
    bool aimed = bot::Aimed(*camera, dir, *target) && glm::length(error) < 0.5f;
    if (bow_) {
      if (!drawing_ && w->ammo >= 1) {
        // The draw starts before the aim is right, so drawing and turning overlap. The string is
        // then held for as long as it takes until the aim is good and holdMultiplier has reached
        // 1.
        lines.push_back("axis righttrigger 1");
        drawing_ = true;
      } else if (drawing_ && aimed && w->holdMultiplier >= 1) {
        lines.push_back("axis righttrigger 0");
        drawing_ = false;
      }
    } else if (trigger_) {
      // The trigger is let go on the step after a pull, so each shot comes from a fresh pull even
      // if the weapon would not repeat while it is held.
      lines.push_back("axis righttrigger 0");
      trigger_ = false;
    } else if (aimed && s_.world().clock.time - w->lastShotTime >= w->fireRate && !w->reloading) {
      // Reached only when aimed, not reloading and at least fireRate has passed on the game clock
      // since the last shot, so a pull is not wasted on a weapon that is not ready.
      lines.push_back("axis righttrigger 1");
      trigger_ = true;
    }
    // Stick and trigger lines share one call, so they take effect on the same frame.
    Pad(s_, lines);
  }

  GameSession& s_;
  bool bow_;
  // These two flags mirror the trigger state last sent, for the bow and the gun in turn. They must
  // change together with the line that moves the trigger, or Step would wait for a release that
  // never comes.
  bool drawing_ = false;
  bool trigger_ = false;
};

TEST(PadPlay, TheControllerWinsAGunLevelAndABowLevel) {
  const Level levels[] = {
      {"gun 1", false, {{keys::kMode, "0"}, {keys::kCurrentLevel1, "1"}, {keys::kLevelOpen1, "1"}}},
      {"bow 1", true, {{keys::kMode, "1"}, {keys::kCurrentLevel, "1"}, {keys::kLevelOpen, "1"}}},
  };
  for (const Level& level : levels) {
    SCOPED_TRACE(level.name);
    testing_support::TempDir data;
    testing_support::LogCapture log;
    GameSession s(data.path(), "GamePlay 7", level.prefs);
    Pad(s, {"added"});
    ASSERT_GE(s.Until([&] { return s.Shown("UiCanvas/Play"); }, 2), 0);
    s.Seconds(0.3);
    Press(s, "a");
    ASSERT_FALSE(s.Shown("UiCanvas/Play")) << "A pressed PLAY";
    s.Seconds(2);
    kit::FpsWeapon* w = kit::FpsPlayer::instance ? kit::FpsPlayer::instance->activeWeapon() : nullptr;
    ASSERT_TRUE(w);
    // PadLevel picks its way of firing from level.bow, so the weapon in hand must really be of
    // that kind before the level is played.
    EXPECT_EQ(w->fireOnRelease, level.bow);
    PadLevel play(s, level.bow);
    ASSERT_TRUE(play.Win(90)) << "the level was won";
    EXPECT_GT(w->shots, 0);
    // The success panel is already up when Win returns, but the star effects are waited out before
    // the highlight is checked and A is pressed.
    ASSERT_GE(s.Until([] { return session.scene.starEffects && session.scene.starEffects->isEnd; }, 10), 0);
    s.Seconds(0.5);
    EXPECT_EQ(Highlighted(s), "UiCanvas/Success/Panel/Next");
    Press(s, "a");
    const char* open = level.bow ? keys::kLevelOpen : keys::kLevelOpen1;
    EXPECT_GE(s.Until([&] { return s.scene() != "GamePlay 7"; }, 5), 0) << "A pressed NEXT";
    // Winning level 1 opens level 2 under the key of the mode that was played.
    EXPECT_EQ(s.store().GetInt(open, 0), 2);
  }
}

TEST(PadPlay, StartPausesAndResumesAndTheOnScreenButtonsGiveWayToTheController) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  // A touch screen, so the on-screen buttons show until the controller is used.
  GameSession s(data.path(), "GamePlay 7", {{keys::kMode, "0"}, {keys::kCurrentLevel1, "1"}, {keys::kLevelOpen1, "1"}});
  s.Seconds(0.6);
  s.Tap("UiCanvas/Play");
  s.Seconds(1);
  ASSERT_TRUE(s.Shown("UiCanvas/Controls/Fire")) << "a touch screen shows its FIRE button";
  Pad(s, {"added"});
  // Plugging in is followed by a real push, because it is use of the controller that the check
  // below is about.
  Push(s, "rightx", 1);
  s.Frames(1);
  EXPECT_FALSE(s.Shown("UiCanvas/Controls/Fire")) << "the controller in use: no button to reach for";
  Press(s, "start");
  EXPECT_TRUE(s.Shown("UiCanvas/Paused"));
  // A pause is a clock scale of 0, and resuming must bring it back to 1.
  EXPECT_EQ(s.world().clock.scale, 0);
  Press(s, "start");
  EXPECT_FALSE(s.Shown("UiCanvas/Paused")) << "Start again resumes";
  EXPECT_EQ(s.world().clock.scale, 1);
  s.Tap("UiCanvas/HUD/Pause");
  EXPECT_TRUE(s.Shown("UiCanvas/Paused"));
  Press(s, "b");
  EXPECT_FALSE(s.Shown("UiCanvas/Paused")) << "B is back, as Escape";
  s.Frames(1);
  EXPECT_FALSE(s.Shown("UiCanvas/Controls/Fire"));
  s.app().input().TouchDown(1, 400, 400);  // a look drag on the free part of the screen
  s.Frames(2);
  s.app().input().TouchUp(1, 420, 400);
  s.Frames(1);
  EXPECT_TRUE(s.Shown("UiCanvas/Controls/Fire")) << "a touch brought the buttons back";
  // The controller is used again and then unplugged with the shoulder button still down. The touch
  // buttons must show without a new touch.
  Pad(s, {"button rightshoulder down"});
  Pad(s, {"removed"});
  s.Frames(1);
  EXPECT_TRUE(s.Shown("UiCanvas/Controls/Fire"));
}

TEST(PadPlay, TheBowsGuideNamesTheButtonOfTheDeviceInUse) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "GamePlay 7", {{keys::kMode, "1"}, {keys::kCurrentLevel, "1"}, {keys::kLevelOpen, "1"}});
  s.Seconds(0.6);
  s.Key("return");  // the keys start it, so the game still plays with the mouse
  s.Seconds(1);
  ASSERT_TRUE(s.Shown("UiCanvas/Guide"));
  // The same label is read after each change of device, so the guide must rewrite its text in
  // place while it is showing.
  auto* line = s.Get<eng::Label>("UiCanvas/Guide/Text");
  ASSERT_TRUE(line);
  // A desktop game starts with the mouse; the guide names the button it has, not the touch screen's.
  EXPECT_EQ(line->text, "Hold left click, let go to fire");
  Press(s, "x");
  EXPECT_EQ(line->text, "Hold RT, let go to fire");
  s.app().input().TouchDown(1, 400, 400);
  s.Frames(1);
  s.app().input().TouchUp(1, 400, 400);
  s.Frames(1);
  EXPECT_EQ(line->text, "Hold SHOOT, let go to fire");
}

TEST(PadPlay, TheSticksTurnTheViewInRealTimeAndNotWhilePaused) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "GamePlay 7", {{keys::kMode, "0"}, {keys::kCurrentLevel1, "1"}, {keys::kLevelOpen1, "1"}});
  s.Seconds(0.6);
  s.Tap("UiCanvas/Play");
  s.Seconds(1);
  auto* look = s.Get<SmoothMouseLook>("Player/Camera");
  ASSERT_TRUE(look);
  float yaw = look->rotationX, pitch = look->rotationY;
  Pad(s, {"axis rightx 1", "axis righty -0.5"});
  s.Seconds(0.5);
  Pad(s, {"axis rightx 0", "axis righty 0"});
  auto* controls = s.world().FindFirst<kit::TouchControls>();
  float full = controls->padLookSpeed * look->sensitivityAmt;  // degrees a second at full push
  // The stick is held for half a second, hence the 0.5. If full were 100, yaw should grow by 50
  // and pitch, at a quarter of the speed, by 12.5, each within 5. The margin also covers the extra
  // frame that Pad runs.
  EXPECT_NEAR(look->rotationX - yaw, full * 0.5f, full * 0.05f) << "right, at full speed";
  EXPECT_NEAR(look->rotationY - pitch, full * 0.25f * 0.5f, full * 0.05f) << "up, a quarter as fast for half a push";
  Press(s, "start");
  // The yaw is read again because the view has turned since the first reading. After this it must
  // not change at all, so the comparison is exact.
  yaw = look->rotationX;
  Pad(s, {"axis leftx -1"});
  s.Seconds(0.5);
  EXPECT_EQ(look->rotationX, yaw) << "a paused level does not look around";
}

TEST(PadPlay, TheScopedRifleTurnsAndFiresWithTheControllerAndHidesItsPads) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "GamePlay 7",
                {{keys::kMode, "0"}, {keys::kGun, std::to_string(keys::kRifle)}, {keys::kCurrentLevel1, "16"},
                 {keys::kLevelOpen1, "16"}});
  ASSERT_GE(s.Until([&] { return s.Shown("UiCanvas/Play"); }, 15), 0);
  Pad(s, {"added"});
  Press(s, "a");
  // The view and the ammunition are measured only once the objectives have started, so the level's
  // opening does not count towards either.
  ASSERT_GE(s.Until([] { return session.scene.objectiveHandler && session.scene.objectiveHandler->started(); }, 5), 0);
  auto* mode = s.world().FindFirst<RifleMode>();
  ASSERT_TRUE(mode && mode->rifle() && mode->gun());
  eng::SceneObject* rig = s.Find("Player/Sniper Rig");
  ASSERT_TRUE(rig);
  float yaw = rig->transform().eulerAngles().y;
  Pad(s, {"axis rightx 1"});
  s.Seconds(0.25);
  Pad(s, {"axis rightx 0"});
  // DeltaAngle takes the short way round, so a turn from 350 to 10 degrees counts as 20 and not as
  // -340.
  float turned = eng::DeltaAngle(yaw, rig->transform().eulerAngles().y);
  EXPECT_GT(turned, 5) << "right";
  kit::SniperGun* gun = mode->gun();
  int loaded = gun->bulletsLeft;
  Pad(s, {"axis righttrigger 1"});
  s.Seconds(0.5);
  EXPECT_EQ(gun->bulletsLeft, loaded - 1) << "one shot a pull, however long it is held";
  Pad(s, {"axis righttrigger 0"});
  EXPECT_EQ(s.app().input().lastDevice(), eng::InputDevice::Pad) << "so the touch pads are not drawn";
}

// The same lines through the game binary's --input-script.
TEST(PadPlay, ScriptedControllerLinesPlayTheGameBinary) {
  testing_support::TempDir dir;
  std::string script = dir.File("pad.txt");
  // Whether PLAY still shows at frame 60 of a run of these lines.
  auto playShown = [&](const std::string& lines) -> std::optional<bool> {
    // The temporary stream is closed at the end of this statement, so the script is fully written
    // before the game starts. Opening it also empties the file, so lines from an earlier run do
    // not remain.
    std::ofstream(script) << lines;
    testing_support::GameRun run = testing_support::RunGameIn(
        dir.path(), {"--scene", "GamePlay 7", "--set-pref", "Mode=0", "--set-pref", "CurrentLevel1=1", "--set-pref",
                     "LevelOpen1=1", "--frames", "61", "--input-script", script, "--dump-scene", dir.File("at.json"),
                     "--at-frame", "60"});
    EXPECT_TRUE(run.ExitedWith(0)) << run.Describe();
    // With exceptions off, a missing or broken dump becomes a discarded value instead of a throw
    // that would end the test.
    auto dump = nlohmann::json::parse(testing_support::ReadWholeFile(dir.File("at.json")), nullptr, false);
    if (!dump.is_discarded())
      for (auto& o : dump["objects"])
        if (o["path"] == "UiCanvas/Play") return o["active"].get<bool>();
    // An empty result equals neither true nor false, so a missing dump or object fails whichever
    // answer the caller expects.
    return std::nullopt;
  };
  // The run without a press shows that PLAY is still up at frame 60 by itself, so its absence in
  // the next run is due to A.
  EXPECT_EQ(playShown("1 pad added\n"), true);
  EXPECT_EQ(playShown("1 pad added\n50 pad button a down\n51 pad button a up\n"), false) << "A pressed PLAY";

  std::ofstream(script) << "1 pad added\n2 pad axis rightx 2\n";
  testing_support::GameRun bad = testing_support::RunGameIn(dir.path(), {"--frames", "3", "--input-script", script});
  EXPECT_TRUE(bad.ExitedWith(1)) << bad.Describe();
  EXPECT_NE(bad.err.find("line 2: bad pad axis value"), std::string::npos) << bad.Describe();
}

}  // namespace
}  // namespace game
