// The built-in player of --autoplay.
#include "game/autoplay/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/platform/app.h"
#include "engine/platform/command_line.h"
#include "engine/animation/animation.h"
#include "engine/ui/controls.h"
#include "game/frontend/level_grid.h"
#include "game/frontend/main_menu.h"
#include "game/targets/breakable_object.h"
#include "game/level/game_manager.h"
#include "game/level/time_controller.h"
#include "game/level/level_manager.h"
#include "game/level/objective_handler.h"
#include "game/rifle/rifle_mode.h"
#include "game/weapons/weapon_hooks.h"
#include "game/rifle/rifle_pads.h"
#include "game/input/smooth_mouse_look.h"
#include "game/progress/mode.h"
#include "kits/ads/ads.h"
#include "kits/fps/fps_arrow.h"
#include "kits/fps/fps_player.h"
#include "kits/joystick/virtual_input.h"
#include "kits/touchcontrols/touch_controls.h"

namespace game {

namespace {

constexpr int kLastLevel = 20;
constexpr float kPixelsPerFrame = 240;  // the fastest a finger drags
constexpr double kLevelFrames = 60.0 * 600;  // a level that takes longer than this has hung

float Degrees(float radians) { return radians * 57.2957795f; }

// The direction's yaw and pitch (degrees) in the frame of `facing`, as the look counts them.
glm::vec2 YawPitch(glm::quat facing, glm::vec3 direction) {
  glm::vec3 d = glm::inverse(facing) * direction;
  return {Degrees(std::atan2(d.x, d.z)), Degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)))};
}

float AngleBetween(glm::vec3 a, glm::vec3 b) {
  return Degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

glm::vec2 Centre(const eng::SceneObject& o) {
  auto* rect = o.Get<eng::UiRect>();
  if (!rect) return {-1, -1};
  eng::Rect r = rect->screenRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// Where the target's collider sits in the world: what a shot must meet.
glm::vec3 AimPoint(const eng::SceneObject& target) {
  const eng::Transform& t = target.transform();
  if (auto* s = target.Get<eng::SphereCollider>()) return t.TransformPoint(s->center());
  if (auto* b = target.Get<eng::BoxCollider>()) return t.TransformPoint(b->center());
  return t.position();
}

// Half the smallest width of the target's collider, in metres: how far off its middle a shot may land.
float HitRadius(const eng::SceneObject& target) {
  glm::vec3 scale = glm::abs(target.transform().lossyScale());
  if (auto* s = target.Get<eng::SphereCollider>()) return s->radius() * std::max({scale.x, scale.y, scale.z});
  if (auto* b = target.Get<eng::BoxCollider>()) {
    glm::vec3 half = b->size() * scale * 0.5f;
    return std::min({half.x, half.y, half.z > 0.02f ? half.z : 1e9f});  // a flat target is hit face on
  }
  return 0.05f;
}

// Whether a shot along the camera's axis now meets the target near its middle, `dir` being the way to it.
bool Aimed(const eng::SceneObject& camera, glm::vec3 dir, const eng::SceneObject& target) {
  float distance = glm::length(AimPoint(target) - camera.transform().position());
  return AngleBetween(camera.transform().forward(), dir) < Degrees(std::atan2(HitRadius(target) * 0.5f, distance));
}

// The target is gone or broken: nothing more to shoot at there.
bool Broken(const eng::Ref<eng::SceneObject>& target) {
  auto* b = target.get() ? target->Get<BreakableObject>() : nullptr;
  return !b || b->isBroken();
}

// How far the target will have moved `ahead` seconds of game time from now, when its own animation flies it.
glm::vec3 MotionAhead(const eng::SceneObject& target, float ahead) {
  auto* animator = target.Get<eng::Animator>();
  if (!animator) return glm::vec3(0);
  auto now = animator->SampleAhead("", eng::TrackProperty::Position, 0);
  auto later = animator->SampleAhead("", eng::TrackProperty::Position, ahead);
  if (!now || !later) return glm::vec3(0);
  glm::vec3 delta = glm::vec3(*later) - glm::vec3(*now);
  const eng::SceneObject* parent = target.parent();
  return parent ? glm::vec3(parent->transform().localToWorld() * glm::vec4(delta, 0)) : delta;
}

// The launch direction that brings an arrow of `speed` from `from` to `to` under `gravity` (the lower arc),
// and its flight time; nothing when out of reach.
std::optional<std::pair<glm::vec3, float>> Ballistic(glm::vec3 from, glm::vec3 to, float speed, float gravity) {
  glm::vec3 d = to - from;
  float x = std::sqrt(d.x * d.x + d.z * d.z), y = d.y, v2 = speed * speed;
  float root = v2 * v2 - gravity * (gravity * x * x + 2 * y * v2);
  if (root < 0 || x < 1e-4f) return std::nullopt;
  float angle = std::atan((v2 - std::sqrt(root)) / (gravity * x));
  glm::vec3 flat = glm::vec3(d.x, 0, d.z) / x;
  glm::vec3 dir = flat * std::cos(angle) + glm::vec3(0, std::sin(angle), 0);
  return std::make_pair(dir, x / (speed * std::cos(angle)));
}

void Print(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// The targets still standing that the level asks for: "Target 1".."Target N" of its group, N its count.
std::vector<eng::SceneObject*> Wanted(eng::World& world) {
  std::vector<eng::SceneObject*> out;
  ObjectiveHandler* h = session.scene.objectiveHandler;
  eng::SceneObject* group = world.FindByName("Level Targets");
  if (!h || !group || h->Enemies <= 0) return out;
  for (int k = 1;; ++k) {
    eng::SceneObject* o = group->Find("Target " + std::to_string(k));
    if (!o) break;
    auto* b = o->Get<BreakableObject>();
    if (b && !b->isBroken() && o->activeInHierarchy()) out.push_back(o);
  }
  return out;
}

}  // namespace

eng::Result<AutoplayPlan> ParseAutoplay(const std::string& value) {
  std::string modes = value, level;
  if (auto colon = value.find(':'); colon != std::string::npos) {
    modes = value.substr(0, colon);
    level = value.substr(colon + 1);
  }
  if (modes != "gun" && modes != "bow" && modes != "all")
    return eng::Error{"--autoplay: expected gun, bow or all, optionally :LEVEL, not \"" + value + "\""};
  int only = 0;
  if (!level.empty()) {
    char* end = nullptr;
    long n = std::strtol(level.c_str(), &end, 10);
    if (*end || n < 1 || n > kLastLevel) return eng::Error{"--autoplay: the level must be 1 to 20, not \"" + level + "\""};
    only = static_cast<int>(n);
  }
  AutoplayPlan plan;
  for (bool bow : {false, true}) {
    if ((bow && modes == "gun") || (!bow && modes == "bow")) continue;
    for (int l = only ? only : 1; l <= (only ? only : kLastLevel); ++l) plan.steps.push_back({bow, l});
  }
  return plan;
}

void Autoplay::OnStart() { StartRoutine(Run()); }

bool Autoplay::FullSpeed() const { return world().clock.scale >= 0.999f || world().clock.scale == 0; }

// A shown button bound to `method`.
eng::Button* Autoplay::FindButton(std::string_view method) {
  for (eng::Button* b : world().FindAll<eng::Button>())
    for (const eng::Call& call : b->onClick)
      if (call.method == method && b->interactable) return b;
  return nullptr;
}

eng::WaitAwaiter Autoplay::Frames(int n) {
  uint64_t end = world().clock.frame + static_cast<uint64_t>(n);
  return eng::WaitUntil([this, end] { return world().clock.frame >= end; });
}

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

void Autoplay::Report(bool bow, int level) {
  const char* mode = bow ? "bow" : "gun";
  if (failed_) {
    allWon_ = false;
    Print(fmt::format("autoplay: {} {} failed: {}", mode, level, reason_));
  } else {
    Print(fmt::format("autoplay: {} {} won in {:.1f} s game time, {} shots", mode, level, wonAt_ - playStart_,
                      shots_));
  }
}

Autoplay::Step Autoplay::Begin() {
  running_.insert(++lastStep_);
  return lastStep_;
}

eng::WaitAwaiter Autoplay::Until(Step step) {
  return eng::WaitUntil([this, step] { return !running_.contains(step); });
}

eng::Routine Autoplay::Tap(glm::vec2 at, Step step) {
  Finish finish{this, step};
  app().input().TouchDown(kTapFinger, at.x, at.y);
  co_await eng::WaitFrame();
  app().input().TouchUp(kTapFinger, at.x, at.y);
  co_await eng::WaitFrame();
  co_await eng::WaitFrame();
}

eng::Routine Autoplay::Run() {
  // The splash: answer the consent question if it is asked, then wait for the menu.
  co_await eng::WaitUntil([this] {
    auto* consent = world().FindFirst<kit::ConsentScreen>();
    return app().scenes().activeName() == "MainMenu" || (consent && eng::ActiveInHierarchy(consent->panel));
  });
  if (auto* consent = world().FindFirst<kit::ConsentScreen>(); consent && eng::ActiveInHierarchy(consent->panel)) {
    glm::vec2 at = Centre(consent->acceptButton->object());
    {
      Step s = Begin();
      StartRoutine(Tap(at, s));
      co_await Until(s);
    }
  }
  co_await eng::WaitUntil([this] { return app().scenes().activeName() == "MainMenu"; });

  bool skipGun = false, skipBow = false;
  for (const AutoplayPlan::Step& step : plan.steps) {
    bool& skip = step.bow ? skipBow : skipGun;
    if (skip) continue;
    failed_ = false;
    reason_.clear();
    int open = std::max(1, app().store().GetInt(KeysOf(step.bow ? Mode::Bow : Mode::Gun).levelOpen, 1));
    if (step.level > open) {
      failed_ = true;
      reason_ = fmt::format("level {} is locked", step.level);
    } else {
      {
        Step s = Begin();
        StartRoutine(ToLevel(step.bow, step.level, s));
        co_await Until(s);
      }
      if (!failed_) {
        Step s = Begin();
        StartRoutine(PlayLevel(step.bow, step.level, s));
        co_await Until(s);
      }
    }
    Report(step.bow, step.level);
    if (failed_) skip = true;
  }
  app().exitStatus = allWon_ ? 0 : 1;
  app().Quit();
}

// From the main menu or a grid to the level's gameplay scene, through the real buttons.
eng::Routine Autoplay::ToLevel(bool bow, int level, Step step) {
  Finish finish{this, step};
  eng::Scenes& scenes = app().scenes();
  const char* grid = bow ? MainMenu::kBowGrid : MainMenu::kGunGrid;
  if (scenes.activeName() == "MainMenu") {
    co_await Frames(30);
    MainMenu* menu = session.scene.mainMenu;
    const eng::Ref<eng::SceneObject>& mine = bow ? menu->BowPanel : menu->GunPanel;
    const eng::Ref<eng::SceneObject>& other = bow ? menu->GunPanel : menu->BowPanel;
    if (eng::ActiveInHierarchy(other)) {  // the other mode's weapon panel, opened after a win: back to the menu
      app().input().Key("escape", true);
      co_await eng::WaitFrame();
      app().input().Key("escape", false);
      co_await Frames(60);
    }
    if (!eng::ActiveInHierarchy(mine)) {
      eng::Button* open = nullptr;
      for (eng::Button* b : world().FindAll<eng::Button>())
        for (const eng::Call& c : b->onClick)
          if (c.method == eng::Call::kSetActive && c.target.get() == mine.get() && c.arg == eng::Value{true}) open = b;
      if (!open) {
        failed_ = true;
        reason_ = "no button opens the weapon panel";
        co_return;
      }
      {
        Step s = Begin();
        StartRoutine(Tap(Centre(open->object()), s));
        co_await Until(s);
      }
      co_await Frames(90);
    }
    eng::Button* go = FindButton(bow ? MainMenu::kMode2 : MainMenu::kMode1);
    if (!go) {
      failed_ = true;
      reason_ = "no button loads the level grid";
      co_return;
    }
    {
      Step s = Begin();
      StartRoutine(Tap(Centre(go->object()), s));
      co_await Until(s);
    }
    co_await eng::WaitUntil([&scenes, grid] { return scenes.activeName() == grid; });
  }
  if (scenes.activeName() != grid) {
    failed_ = true;
    reason_ = fmt::format("expected the level grid, found \"{}\"", scenes.activeName());
    co_return;
  }
  LevelGrid* g = world().FindFirst<LevelGrid>();
  if (!g || level > static_cast<int>(g->levelsContent.size())) {
    failed_ = true;
    reason_ = "the grid has no such level";
    co_return;
  }
  co_await Frames(150);  // the buttons slide in
  eng::SceneObject* button = g->levelsContent[level - 1].get();
  glm::vec2 screen = app().ui().screenSize();
  auto onScreen = [button, screen] {
    glm::vec2 c = Centre(*button);
    return button->activeInHierarchy() && c.x > 0 && c.x < screen.x && c.y > 0 && c.y < screen.y;
  };
  // The grid opens on the page of the highest open level: page through to the one that holds this level.
  eng::SceneObject* pager = level <= static_cast<int>(g->levelsContent.size()) / 2 ? g->leftbutton.get()
                                                                                    : g->Rightbutton.get();
  for (int page = 0; page < 2 && !onScreen() && pager && pager->activeInHierarchy(); ++page) {
    Step s = Begin();
    StartRoutine(Tap(Centre(*pager), s));
    co_await Until(s);
    co_await Frames(90);
  }
  if (!onScreen()) {
    failed_ = true;
    reason_ = "the level's button is not on screen";
    co_return;
  }
  {
    Step s = Begin();
    StartRoutine(Tap(Centre(*button), s));
    co_await Until(s);
  }
  co_await eng::WaitUntil([&scenes] { return scenes.activeName() == LevelGrid::kGameplayScene; });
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

void InstallAutoplay(eng::Setup& setup) {
  setup.options.push_back({"--autoplay", true,
                           "gun|bow|all[:LEVEL]: a built-in player plays the levels from the splash on",
                           [](const std::string& value) -> eng::Result<void> {
                             auto plan = ParseAutoplay(value);
                             if (!plan) return eng::Error{plan.error()};
                             Autoplay::plan = std::move(*plan);
                             Autoplay::enabled = true;
                             return {};
                           }});
  setup.onStart = [before = std::move(setup.onStart)](eng::App& app) {
    if (before) before(app);
    if (!Autoplay::enabled) return;
    eng::SceneObject* bot = app.world().Create("Autoplay");
    app.scenes().Keep(*bot);
    bot->Add<Autoplay>();
  };
}

}  // namespace game
