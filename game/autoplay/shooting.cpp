// The bot's play of a level: the nearest wanted target first; a gun or a bow turns the view with look drags,
// leads a moving target and fires or draws and looses through the fire control; the scoped rifle turns its rig
// through the look pad. Then Next.
#include "game/autoplay/autoplay.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/platform/app.h"
#include "engine/ui/controls.h"
#include "game/autoplay/aim.h"
#include "game/frontend/level_grid.h"
#include "game/input/smooth_mouse_look.h"
#include "game/level/game_manager.h"
#include "game/level/level_manager.h"
#include "game/level/time_controller.h"
#include "game/rifle/rifle_mode.h"
#include "game/rifle/rifle_pads.h"
#include "kits/fps/fps_player.h"
#include "kits/fps/fps_weapon.h"
#include "kits/touchcontrols/touch_controls.h"

namespace game {

using namespace bot;

namespace {

constexpr float kPixelsPerFrame = 240;  // the fastest a finger drags
constexpr double kLevelFrames = 60.0 * 600;  // a level that takes longer than this has hung

}  // namespace

void Autoplay::LookBy(glm::vec2 pixels) {
  eng::Input& input = app().input();
  glm::vec2 screen = app().ui().screenSize();
  glm::vec2 home{screen.x * 0.3f, screen.y * 0.55f};
  if (!lookDown_) {
    lookAt_ = home;
    input.TouchDown(kLookFinger, lookAt_.x, lookAt_.y);
    lookDown_ = true;
    return;  // movement counts from the next frame
  }
  glm::vec2 next = lookAt_ + pixels;
  // A finger near the edge lifts and comes down again at home.
  if (next.x < screen.x * 0.05f || next.x > screen.x * 0.6f || next.y < screen.y * 0.2f || next.y > screen.y * 0.9f) {
    LiftLook();
    return;
  }
  lookAt_ = next;
  input.TouchMove(kLookFinger, lookAt_.x, lookAt_.y);
}

void Autoplay::LiftLook() {
  if (!lookDown_) return;
  app().input().TouchUp(kLookFinger, lookAt_.x, lookAt_.y);
  lookDown_ = false;
}

eng::Routine Autoplay::PlayLevel(bool bow, int level, Step step) {
  Finish finish{this, step};
  (void)level;
  co_await eng::WaitUntil([] { return session.scene.gameManager && eng::ActiveInHierarchy(session.scene.gameManager->PlayButton); });
  co_await Frames(5);
  eng::SceneObject* play = session.scene.gameManager->PlayButton.get();
  {
    Step s = Begin();
    StartRoutine(Tap(Centre(*play), s));
    co_await Until(s);
  }
  playStart_ = world().clock.time;
  uint64_t startFrame = world().clock.frame;
  shots_ = 0;
  auto* mode = world().FindFirst<RifleMode>();
  rifle_ = !bow && mode && mode->rifle();
  if (rifle_) {
    // Behind the scope: a tap on the zoom pad, once the pads take touches.
    co_await eng::WaitUntil([mode] { return mode->controller() && mode->controller()->isActiveAndEnabled(); });
    eng::Rect zoom = mode->controller()->touchZoom.AreaTouch;
    Step s = Begin();
    StartRoutine(Tap({zoom.x + zoom.width / 2, zoom.y + zoom.height / 2}, s));
    co_await Until(s);
  }
  auto over = [] {
    GameDialogs* d = session.scene.gameDialogs;
    return !d || eng::ActiveInHierarchy(d->successPanel) || eng::ActiveInHierarchy(d->failedPanel);
  };
  while (!over()) {
    if (world().clock.frame - startFrame > kLevelFrames) {
      failed_ = true;
      reason_ = "the level did not end";
      co_return;
    }
    std::vector<eng::SceneObject*> wanted = Wanted(world());
    if (wanted.empty()) {
      co_await eng::WaitFrame();
      continue;
    }
    // The nearest turn first.
    eng::SceneObject* camera = Eye();
    glm::vec3 eye = camera->transform().position(), ahead = camera->transform().forward();
    eng::SceneObject* target = *std::min_element(wanted.begin(), wanted.end(), [&](auto* a, auto* b) {
      return AngleBetween(ahead, AimPoint(*a) - eye) < AngleBetween(ahead, AimPoint(*b) - eye);
    });
    {
      Step s = Begin();
      StartRoutine(rifle_ ? RifleShot(target, s) : ShootTarget(target, bow, s));
      co_await Until(s);
    }
  }
  LiftLook();
  GameDialogs* d = session.scene.gameDialogs;
  if (!d || !eng::ActiveInHierarchy(d->successPanel)) {
    failed_ = true;
    reason_ = "the level failed";
    if (d && d->failReasonText) reason_ += ": " + d->failReasonText->text;
    if (plan.keepGoing) {  // through the failure dialog's menu button, so the next level starts from the menu
      eng::Button* menu = nullptr;
      for (eng::Button* b : world().FindAll<eng::Button>())
        if (b->object().name() == "Menu" && b->object().activeInHierarchy()) menu = b;
      if (menu) {
        co_await Frames(30);
        Step s = Begin();
        StartRoutine(Tap(Centre(menu->object()), s));
        co_await Until(s);
        co_await eng::WaitUntil([this] { return app().scenes().activeName() == "MainMenu"; });
      }
    }
    co_return;
  }
  wonAt_ = world().clock.time;
  if (!rifle_)
    if (kit::FpsPlayer* p = kit::FpsPlayer::instance)
      if (kit::FpsWeapon* w = p->activeWeapon()) shots_ = w->shots;
  co_await eng::WaitUntil([] { return !session.scene.starEffects || session.scene.starEffects->isEnd; });
  co_await Frames(30);
  eng::Button* next = FindButton(GameManager::kOnTapNext);
  if (!next) {
    failed_ = true;
    reason_ = "no Next button";
    co_return;
  }
  eng::Scenes& scenes = app().scenes();
  {
    Step s = Begin();
    StartRoutine(Tap(Centre(next->object()), s));
    co_await Until(s);
  }
  co_await eng::WaitUntil([&scenes] { return scenes.activeName() != LevelGrid::kGameplayScene; });
  co_await Frames(2);
}

eng::SceneObject* Autoplay::Eye() {
  if (rifle_)
    if (auto* mode = world().FindFirst<RifleMode>())
      if (RiflePads* c = mode->controller(); c && c->gunHanddle && c->gunHanddle->camera)
        return &c->gunHanddle->camera->object();
  return world().FindByTag("MainCamera");
}

// Where to point for this target now: straight at it for a shot; for an arrow, the sight line whose full
// draw (which the bow itself raises for the drop) flies to where the target will be when the arrow arrives.
std::optional<glm::vec3> Autoplay::AimDirection(const eng::SceneObject& camera, eng::SceneObject& target, bool bow) {
  glm::vec3 eye = camera.transform().position();
  glm::vec3 at = AimPoint(target);
  if (!bow) return glm::normalize(at - eye);
  kit::FpsWeapon* w = kit::FpsPlayer::instance ? kit::FpsPlayer::instance->activeWeapon() : nullptr;
  if (!w) return std::nullopt;
  float gravity = -app().physics().gravity().y;
  float flight = 0;
  std::optional<glm::vec3> dir;
  const float release = 2 * world().clock.delta;  // a lifted finger reaches the bow a frame or two later
  for (int i = 0; i < 4; ++i) {
    glm::vec3 there = at + MotionAhead(target, flight + release);
    auto arc = Ballistic(eye, there, w->arrowSpeed, gravity);
    if (!arc) return std::nullopt;
    dir = arc->first;
    flight = arc->second;
  }
  // The bow lifts a full draw by what its sight covers: lower the sight until the lifted arrow flies `dir`.
  glm::vec3 sight = *dir;
  for (int i = 0; i < 4; ++i) {
    glm::vec3 flies = w->FullDrawDirection(eye, sight);
    sight = glm::normalize(sight + (*dir - flies));
  }
  return sight;
}

// Turns the view to the target, holds the draw for a bow, and fires once aimed; back when the shot is done.
eng::Routine Autoplay::ShootTarget(eng::SceneObject* target, bool bow, Step step) {
  Finish finish{this, step};
  eng::Ref<eng::SceneObject> ref(target);
  LevelManager* level = session.scene.levelManager;
  kit::FpsPlayer* player = kit::FpsPlayer::instance;
  kit::FpsWeapon* weapon = player ? player->activeWeapon() : nullptr;
  eng::SceneObject* camera = world().FindByTag("MainCamera");
  auto* look = camera ? dynamic_cast<SmoothMouseLook*>(camera->Get<kit::FpsCamera>()->look) : nullptr;
  int fireIndex = bow ? 0 : 3;
  eng::SceneObject* fire = level && fireIndex < static_cast<int>(level->gameplayBtns.size())
                               ? level->gameplayBtns[fireIndex].get()
                               : nullptr;
  auto* controls = world().FindFirst<kit::TouchControls>();
  if (!weapon || !look || !fire || !controls) {
    failed_ = true;
    reason_ = "no weapon, look or fire control in the scene";
    co_await Frames(60);
    co_return;
  }
  // Slow motion after an arrow: wait until time runs at full speed again.
  co_await eng::WaitUntil([this] { return FullSpeed(); });
  bool drawing = false;
  glm::vec2 firePoint = Centre(*fire);
  std::optional<glm::vec2> before;  // the last frame's aim, for a target that moves
  for (int frame = 0; frame < 60 * 8; ++frame) {
    if (Broken(ref) || !look->isActiveAndEnabled()) break;
    std::optional<glm::vec3> dir = AimDirection(*camera, *target, bow);
    if (!dir) break;
    // The look's own accounting: the yaw and pitch its target rotation will have. The camera eases toward
    // it, so a moving aim is led by the frames that easing lags behind.
    glm::vec2 want = YawPitch(look->originalRotation, *dir);
    float scale = world().clock.scale;
    float ease = std::clamp(look->smoothSpeed * world().clock.smoothDelta * 60 / std::max(scale, 1e-3f), 0.05f, 1.0f);
    glm::vec2 lead = before ? (want - *before) * ((1 - ease) / ease) : glm::vec2(0);
    before = want;
    float perPixel = controls->touchSensitivity * look->sensitivityAmt;
    glm::vec2 error = want + lead - glm::vec2(look->rotationX + look->recoilX, look->rotationY + look->recoilY);
    glm::vec2 pixels = error / perPixel;
    pixels = glm::clamp(pixels, glm::vec2(-kPixelsPerFrame), glm::vec2(kPixelsPerFrame));
    LookBy({pixels.x, -pixels.y});  // screen y grows downwards
    bool aimed = Aimed(*camera, *dir, *target);
    if (bow) {
      if (!drawing && weapon->ammo >= 1) {
        app().input().TouchDown(kFireFinger, firePoint.x, firePoint.y);
        drawing = true;
      } else if (drawing && aimed && weapon->holdMultiplier >= 1) {
        app().input().TouchUp(kFireFinger, firePoint.x, firePoint.y);
        drawing = false;
        LiftLook();
        // The arrow flies in slow motion: wait for it to land or go.
        int shots = weapon->shots;
        co_await eng::WaitFrame();
        co_await eng::WaitFrame();
        if (weapon->shots == shots) continue;  // the release came too early to loose
        co_await eng::WaitUntil([this, &ref] {
          return Broken(ref) || FullSpeed();
        });
        co_await Frames(10);
        co_return;
      }
    } else if (aimed && world().clock.time - weapon->lastShotTime >= weapon->fireRate && !weapon->reloading) {
      LiftLook();
      {
        Step s = Begin();
        StartRoutine(Tap(firePoint, s));
        co_await Until(s);
      }
      co_await Frames(6);
      co_return;
    }
    co_await eng::WaitFrame();
  }
  if (drawing) app().input().TouchUp(kFireFinger, firePoint.x, firePoint.y);
  LiftLook();
  co_await eng::WaitFrame();
}

eng::Routine Autoplay::RifleShot(eng::SceneObject* target, Step step) {
  Finish finish{this, step};
  eng::Ref<eng::SceneObject> ref(target);
  auto* mode = world().FindFirst<RifleMode>();
  RiflePads* pads = mode ? mode->controller() : nullptr;
  kit::SniperGun* gun = mode ? mode->gun() : nullptr;
  eng::SceneObject* camera = Eye();
  if (!pads || !gun || !pads->FPSmotor || !camera) {
    failed_ = true;
    reason_ = "no rifle, pads or rifle camera in the scene";
    co_await Frames(60);
    co_return;
  }
  // A bullet-time flight, then its slow motion: the shot is decided, wait for time to run again.
  co_await eng::WaitUntil([this] { return FullSpeed(); });
  eng::Rect fireArea = pads->touchShoot.AreaTouch;
  glm::vec2 firePoint{fireArea.x + fireArea.width / 2, fireArea.y + fireArea.height / 2};
  // Degrees the rig turns per pixel a look-pad finger drags.
  const float perPixel = pads->FPSmotor->lookSpeed * eng::Input::kMouseAxisScale;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    if (Broken(ref) || !pads->isActiveAndEnabled()) break;
    glm::vec3 eye = camera->transform().position();
    glm::vec3 dir = glm::normalize(AimPoint(*target) - eye);
    glm::vec2 off = YawPitch(camera->transform().rotation(), dir);
    glm::vec2 pixels = glm::clamp(off / perPixel, glm::vec2(-kPixelsPerFrame), glm::vec2(kPixelsPerFrame));
    bool aimed = Aimed(*camera, dir, *target);
    double now = world().clock.time;
    bool boltBack = now - rifleShotAt_ >= gun->fireRate + 0.05 && gun->bulletsLeft >= 1 && !gun->reloading();
    if (aimed && boltBack) {
      LiftLook();
      int before = gun->bulletsLeft;
      {
        Step s = Begin();
        StartRoutine(Tap(firePoint, s));
        co_await Until(s);
      }
      if (gun->bulletsLeft < before || gun->reloading()) {
        shots_++;
        rifleShotAt_ = world().clock.time;
      }
      co_await Frames(6);
      co_return;
    }
    if (!aimed) LookBy({pixels.x, -pixels.y});  // screen y grows downwards
    co_await eng::WaitFrame();
  }
  LiftLook();
  co_await eng::WaitFrame();
}

}  // namespace game
