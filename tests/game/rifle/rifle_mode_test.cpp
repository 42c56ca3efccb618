// The scoped rifle in the real gameplay scene: it swaps the first-person kit's input, look, camera and gun
// buttons for the sniper rig, holds its pads off behind dialogs, fails a level once when it runs dry, and
// flies its winning shot in bullet time only with the bullet camera chosen.
#include "game/rifle/rifle_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "game/weapons/action_camera.h"
#include "game/targets/breakable_object.h"
#include "game/level/game_manager.h"
#include "game/level/objective_handler.h"
#include "game/rifle/rifle_pads.h"
#include "game/input/smooth_mouse_look.h"
#include "game/progress/keys.h"
#include "kits/fps/fps_player.h"
#include "kits/fps/fps_weapon.h"
#include "kits/sniper/sniper.h"
#include "kits/touchcontrols/touch_controls.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;

constexpr int kLevel = 16;  // five targets
constexpr const char* kRig = "Player/Sniper Rig";

struct Rifle {
  std::optional<GameSession> session;
  RifleMode* mode = nullptr;

  Rifle(const testing_support::TempDir& data, int gun, bool bulletCam = false) {
    session.emplace(data.path(), "GamePlay 7",
                    testing_support::Prefs{{keys::kMode, "0"},
                                           {keys::kGun, std::to_string(gun)},
                                           {keys::kCurrentLevel1, std::to_string(kLevel)},
                                           {keys::kLevelOpen1, std::to_string(kLevel)},
                                           {keys::kBulletCam, bulletCam ? "1" : "0"}});
    mode = s().world().FindFirst<RifleMode>();
  }
  GameSession& s() { return *session; }

  // PLAY tapped and the intro over: the objective counts.
  void Play() {
    ASSERT_GE(s().Until([this] { return s().Shown("UiCanvas/Play"); }, 15), 0);
    s().Tap("UiCanvas/Play");
    ASSERT_GE(s().Until([] { return game::session.scene.objectiveHandler && game::session.scene.objectiveHandler->started(); }, 5), 0);
  }
  kit::SniperGun* gun() { return mode->gun(); }
  eng::SceneObject* Target(int k) { return s().Find("Level Targets/Target " + std::to_string(k)); }
};

TEST(RifleMode, TheRifleSwapsTheFirstPersonKitForTheSniperRig) {
  for (int gun : {2, keys::kRifle}) {
    SCOPED_TRACE(::testing::Message() << "Gun " << gun);
    bool rifle = gun == keys::kRifle;
    testing_support::TempDir data;
    Rifle r(data, gun);
    ASSERT_TRUE(r.mode);
    r.Play();
    GameSession& s = r.s();
    EXPECT_EQ(r.mode->rifle(), rifle);
    EXPECT_EQ(s.Shown(kRig), rifle);
    EXPECT_EQ(s.Shown("UiCanvas/Rifle View"), rifle);
    EXPECT_EQ(s.Shown("UiCanvas/Controls/Rifle"), rifle);
    for (const char* button : {"UiCanvas/Controls/Fire", "UiCanvas/Controls/Reload", "UiCanvas/Controls/Zoom"})
      EXPECT_EQ(s.Shown(button), !rifle) << button;
    EXPECT_EQ(s.Get<kit::TouchControls>("UiCanvas/Controls")->enabled(), !rifle);
    EXPECT_EQ(s.Get<SmoothMouseLook>("Player/Camera")->enabled(), !rifle);
    EXPECT_EQ(s.Get<eng::Camera>("Player/Camera")->enabled(), !rifle);
    if (!rifle) continue;
    // The counter starts from the rifle's loaded and reserve rounds.
    kit::SniperGun* g = r.gun();
    ASSERT_TRUE(g);
    EXPECT_EQ(game::session.level.rifleBullets, g->bulletsLeft + g->bulletsReserve);
    EXPECT_EQ(s.Get<eng::Label>("UiCanvas/Controls/Rifle/Rounds/Count")->text,
              std::to_string(g->bulletsLeft + g->bulletsReserve));
    // The pads only while the level plays: a pause dialog hands the pointer back to the interface.
    RiflePads* pads = r.mode->controller();
    EXPECT_TRUE(pads->isActiveAndEnabled());
    s.Tap("UiCanvas/HUD/Pause");
    s.Frames(2);
    EXPECT_FALSE(pads->enabled());
    EXPECT_EQ(pads->FPSmotor->inputLook, glm::vec2(0));
    s.Tap("UiCanvas/Paused/Panel/Resume");
    s.Frames(2);
    EXPECT_TRUE(pads->isActiveAndEnabled());
  }
}

// On the desktop the mouse plays the rifle alone: it turns the rig, and a click is one rifle round, never a
// first-person gun shot as well.
TEST(RifleMode, TheMouseTurnsAndFiresTheRifleOnly) {
  testing_support::TempDir data;
  Rifle r(data, keys::kRifle);
  r.Play();
  GameSession& s = r.s();
  eng::Input& input = s.app().input();
  eng::SceneObject* rig = s.Find(kRig);
  float yaw = rig->transform().eulerAngles().y;
  input.MouseMove(600, 300);
  s.Frames(1);
  input.MouseMove(650, 300);
  s.Frames(2);
  EXPECT_NEAR(eng::DeltaAngle(yaw, rig->transform().eulerAngles().y), 50 * eng::Input::kMouseAxisScale * 2, 0.01);

  kit::SniperGun* g = r.gun();
  int loaded = g->bulletsLeft, counted = game::session.level.rifleBullets;
  s.app().audio().ClearPlays();
  input.MouseButton(eng::Input::kLeftButton, true);
  s.Frames(2);
  input.MouseButton(eng::Input::kLeftButton, false);
  s.Frames(2);
  EXPECT_EQ(g->bulletsLeft, loaded - 1);
  EXPECT_EQ(game::session.level.rifleBullets, counted - 1);
  EXPECT_EQ(kit::FpsPlayer::instance->activeWeapon()->shots, 0);
  int shotSounds = 0;
  for (auto& p : s.app().audio().plays()) shotSounds += p.clip == "rifle_shot";
  EXPECT_EQ(shotSounds, 1);
}

TEST(RifleMode, RunningDryWithTargetsLeftFailsOnceAndAReloadDoesNot) {
  for (int reserve : {0, 3}) {
    SCOPED_TRACE(::testing::Message() << "reserve " << reserve);
    testing_support::TempDir data;
    Rifle r(data, keys::kRifle);
    r.Play();
    GameSession& s = r.s();
    kit::SniperGun* g = r.gun();
    ASSERT_TRUE(g);
    // The last loaded round, shot into the ground far below the range.
    g->bulletsLeft = 1;
    g->bulletsReserve = reserve;
    ASSERT_TRUE(g->Fire(glm::vec3(0, -100, 0), glm::vec3(0, -1, 0)));
    s.Seconds(3);
    GameDialogs* d = game::session.scene.gameDialogs;
    ASSERT_TRUE(d);
    bool fails = reserve == 0;
    EXPECT_EQ(s.Shown("UiCanvas/Failed"), fails);
    EXPECT_EQ(s.store().GetInt(keys::kOnfail, 0), fails ? 1 : 0);
    if (!fails) {
      EXPECT_EQ(g->bulletsLeft, reserve);
      continue;
    }
    // Time stands still behind the dialog: nothing waits to fail the level again.
    EXPECT_EQ(s.world().clock.scale, 0);
    s.Frames(120);
    EXPECT_FALSE(r.mode->IsCallPending(RifleMode::kRifleDry));
    EXPECT_EQ(s.store().GetInt(keys::kOnfail, 0), 1);
  }
}

glm::vec3 AimPoint(const eng::SceneObject& target) {
  const eng::Transform& t = target.transform();
  if (auto* c = target.Get<eng::SphereCollider>()) return t.TransformPoint(c->center());
  if (auto* c = target.Get<eng::BoxCollider>()) return t.TransformPoint(c->center());
  return t.position();
}

TEST(RifleMode, TheWinningShotFliesInBulletTimeOnlyWithTheBulletCamera) {
  for (bool bulletCam : {false, true}) {
    SCOPED_TRACE(bulletCam ? "bullet camera on" : "bullet camera off");
    testing_support::LogCapture log;
    testing_support::TempDir data;
    Rifle r(data, keys::kRifle, bulletCam);
    r.Play();
    GameSession& s = r.s();
    for (int k = 1; k < 5; ++k) r.Target(k)->Get<BreakableObject>()->ApplyDamage(100);
    s.Frames(2);
    ASSERT_EQ(game::session.scene.objectiveHandler->Enemies, 1);
    eng::SceneObject* last = r.Target(5);
    auto* holder = s.Get<kit::GunHolder>(kRig);
    holder->camera->transform().LookAt(AimPoint(*last));
    holder->Shoot();
    auto* cam = s.world().FindFirst<ActionCamera>();
    ASSERT_TRUE(cam);
    bool broken = last->Get<BreakableObject>()->isBroken();
    if (!bulletCam) {
      s.Frames(2);
      EXPECT_TRUE(broken || last->Get<BreakableObject>()->isBroken());
      EXPECT_FALSE(cam->shoot);
      EXPECT_FALSE(log.Has("Bullet"));
      continue;
    }
    // The hit waits for the bullet; the kit's recovery leaves the frozen time alone meanwhile.
    EXPECT_FALSE(broken);
    ASSERT_TRUE(cam->shoot);
    int frames = 0;
    while (cam->Onetime && frames < 600) {
      EXPECT_TRUE(kit::FpsPlayer::instance->bulletTimeRunning);
      EXPECT_LE(s.world().clock.scale, 0.0001f);
      EXPECT_FALSE(last->Get<BreakableObject>()->isBroken());
      s.Frames(1);
      ++frames;
    }
    double seconds = frames * GameSession::kFrame;
    EXPECT_NEAR(seconds, cam->flightTime, 0.1) << frames << " frames";
    EXPECT_TRUE(last->Get<BreakableObject>()->isBroken());
    EXPECT_EQ(game::session.scene.objectiveHandler->Enemies, 0);
    // The flight's camera has the screen to itself until `back`.
    EXPECT_FALSE(s.Shown("UiCanvas/Rifle View"));
    EXPECT_FALSE(s.Shown("UiCanvas/Controls/Rifle"));
    EXPECT_FALSE(r.mode->controller()->enabled());
    ASSERT_GE(s.Until([cam] { return !cam->shoot; }, 12), 0);
    s.Frames(1);
    EXPECT_TRUE(s.Shown("UiCanvas/Rifle View"));
    EXPECT_FALSE(kit::FpsPlayer::instance->bulletTimeRunning);
    EXPECT_EQ(s.world().clock.scale, 1);
    ASSERT_GE(s.Until([&s] { return s.Shown("UiCanvas/Success"); }, 10), 0);
  }
}

// The whole bullet-camera win, from the shot to the success dialog, takes at most 5 s of real time
// (headless frames are 1/60 s each); a tap or a key mid-flight lands the shot and brings the dialog at once.
// The banner springs up from small while the break plays.
TEST(RifleMode, ABulletCameraWinReachesItsDialogSoonOrAtATapOrKey) {
  enum class Skip { None, Tap, Key };
  struct Case {
    const char* what;
    Skip skip;
    double most;  // real seconds from the shot to the dialog
  };
  constexpr double kSkipAt = 0.5;
  const Case cases[] = {{"watched", Skip::None, 5}, {"tap", Skip::Tap, kSkipAt + 0.1}, {"key", Skip::Key, kSkipAt + 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir data;
    Rifle r(data, keys::kRifle, true);
    r.Play();
    GameSession& s = r.s();
    for (int k = 1; k < 5; ++k) r.Target(k)->Get<BreakableObject>()->ApplyDamage(100);
    s.Frames(2);
    eng::SceneObject* last = r.Target(5);
    auto* holder = s.Get<kit::GunHolder>(kRig);
    holder->camera->transform().LookAt(AimPoint(*last));
    holder->Shoot();
    auto* cam = s.world().FindFirst<ActionCamera>();
    ASSERT_TRUE(cam && cam->shoot);
    auto* banner = s.Get<eng::UiRect>("UiCanvas/Shot Banners/Body Shot");
    const glm::vec2 full = banner->sizeDelta;
    int frames = 0;
    bool sprang = false;
    while (!s.Shown("UiCanvas/Success") && frames < 1200) {
      if (c.skip != Skip::None && frames == static_cast<int>(kSkipAt * 60)) {
        EXPECT_TRUE(cam->Onetime) << "still in flight";
        if (c.skip == Skip::Tap) {
          s.app().input().TouchDown(3, 640, 300);
          s.Frames(1);
          s.app().input().TouchUp(3, 640, 300);
        } else {
          s.app().input().Key("space", true);
          s.Frames(1);
          s.app().input().Key("space", false);
        }
        ++frames;
        continue;
      }
      if (s.Shown("UiCanvas/Shot Banners/Body Shot") && banner->sizeDelta.x < full.x * 0.9f) sprang = true;
      s.Frames(1);
      ++frames;
    }
    double seconds = frames * GameSession::kFrame;
    EXPECT_LE(seconds, c.most) << frames << " frames";
    EXPECT_TRUE(s.Shown("UiCanvas/Success"));
    EXPECT_TRUE(last->Get<BreakableObject>()->isBroken());
    EXPECT_EQ(game::session.scene.objectiveHandler->Enemies, 0);
    EXPECT_FALSE(cam->shoot);
    EXPECT_FALSE(s.Shown("UiCanvas/Shot Banners/Body Shot"));
    EXPECT_EQ(banner->sizeDelta, full) << "back at rest for the next flight";
    EXPECT_EQ(s.world().clock.fixedStep, ActionCamera::kNormalFixedStep);
    if (c.skip == Skip::None) {
      EXPECT_TRUE(sprang) << "the banner springs up";
    }
    // The dialog came early; the usual wait does not bring it again.
    s.Seconds(6);
    EXPECT_TRUE(s.Shown("UiCanvas/Success"));
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A headless window resized: the picture and the interface both follow.
void Resize(GameSession& s, glm::ivec2 size) {
  s.app().renderer().SetOutputSize(size);
  s.app().ui().SetScreenSize(glm::vec2(size));
}

// The fire and zoom pads sit right under their captions at every window size, as the canvas scales them,
// and a window too small for the canvas's size still gets pads a fingertip wide.
TEST(RifleMode, ThePadsSitUnderTheirCaptionsAtEveryWindowSize) {
  testing_support::TempDir data;
  Rifle r(data, keys::kRifle);
  r.Play();
  GameSession& s = r.s();
  RiflePads* pads = r.mode->controller();
  ASSERT_TRUE(pads && pads->isActiveAndEnabled());
  struct Size {
    int w, h;
  };
  for (Size size : {Size{960, 540}, Size{1280, 720}, Size{1920, 1080}, Size{2400, 1080}}) {
    SCOPED_TRACE(::testing::Message() << size.w << "x" << size.h);
    Resize(s, {size.w, size.h});
    s.Frames(2);
    const eng::Canvas* canvas = s.Get<eng::Canvas>("UiCanvas");
    float scale = canvas->scale();
    EXPECT_FLOAT_EQ(scale, canvas->ScaleAt({size.w, size.h}));
    struct Pad {
      const char* caption;
      const TouchPad& pad;
    };
    for (const Pad& p : {Pad{"Fire Caption", pads->touchShoot}, Pad{"Zoom Caption", pads->touchZoom}}) {
      SCOPED_TRACE(p.caption);
      eng::Rect area = p.pad.AreaTouch;
      eng::Rect caption = s.Get<eng::UiRect>(std::string("UiCanvas/Controls/Rifle/") + p.caption)->screenRect();
      EXPECT_NEAR(area.width, p.pad.ButtonArea.width * scale, 0.01);
      EXPECT_NEAR(area.height, p.pad.ButtonArea.height * scale, 0.01);
      EXPECT_NEAR(area.x + area.width / 2, caption.x + caption.width / 2, 1) << "centred under it";
      EXPECT_NEAR(area.width, caption.width, 1) << "as wide";
      float gap = area.y - (caption.y + caption.height);
      EXPECT_GE(gap, 0) << "the caption is not on the pad";
      EXPECT_LE(gap, 10 * scale) << "the caption is right over it";
      EXPECT_GE(area.x, 0);
      EXPECT_LE(area.x + area.width, size.w);
      EXPECT_LE(area.y + area.height, size.h);
    }
  }
  Resize(s, {480, 270});
  s.Frames(2);
  for (const TouchPad* p : {&pads->touchShoot, &pads->touchZoom}) {
    EXPECT_GE(std::min(p->AreaTouch.width, p->AreaTouch.height), RiflePads::kMinimumPadPoints);
    EXPECT_GE(p->AreaTouch.x, 0);
    EXPECT_LE(p->AreaTouch.x + p->AreaTouch.width, 480);
    EXPECT_LE(p->AreaTouch.y + p->AreaTouch.height, 270);
  }
  Resize(s, {1280, 720});  // the surface size is process-wide
}

}  // namespace
}  // namespace game
