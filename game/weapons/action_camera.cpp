// The bullet-follow camera's follow step and its staged bullet-time flight.
#include "game/weapons/action_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "game/targets/breakable_object.h"
#include "game/level/game_manager.h"
#include "game/level/objective_handler.h"
#include "kits/bulletcam/bullet.h"
#include "kits/fps/fps_player.h"

namespace game {

namespace {

constexpr float kLaunchScale = 0.00002f;
constexpr float kFlightScale = 0.0001f;
constexpr float kArrivalScale = 0.2f;
constexpr float kFarShot = 40;       // metres: longer shots start with a swing round the bullet
constexpr float kNear = 7;           // metres from the hit point where the near-approach swing starts
constexpr float kArrived = 1;
constexpr float kSkipAfter = 0.2f;    // real seconds: the press that fired is not a skip
constexpr float kBannerPop = 0.35f;   // real seconds of the banner's spring to full size
constexpr float kBannerStart = 0.3f;  // of its size, where the spring starts
constexpr float kBannerRise = 60;     // reference pixels it rises into place

// The first-person kit's slow-motion recovery would ease the flight's frozen time back to 1.
void HoldRecovery(bool held) {
  if (kit::FpsPlayer* p = kit::FpsPlayer::instance) p->bulletTimeRunning = held;
}

// Physics keeps pace with the slowed time, so a frame never needs more steps than the engine runs.
void SlowPhysics(eng::Clock& clock, float scale) { clock.SetFixedStep(ActionCamera::kNormalFixedStep * scale); }

}  // namespace

void ActionCamera::OnCreate() {
  if (!mainCam)
    if (eng::SceneObject* main = world().FindByTag("MainCamera")) mainCam = main->Get<eng::Camera>();
  if (!Actioncam) {
    Actioncam = object().Get<eng::Camera>();
    if (Actioncam) Actioncam->SetEnabled(false);
  }
  followMark_ = world().Create("temptargrt");
  for (auto [banner, rest] : {std::pair{headshot.get(), &headRest_}, std::pair{bodyshot.get(), &bodyRest_}})
    if (eng::UiRect* r = banner ? banner->Get<eng::UiRect>() : nullptr) *rest = {r->anchoredPosition, r->sizeDelta};
}

// The banner springs up from small and a little below, on real time, as the break plays slowed.
void ActionCamera::ShowBanner(eng::SceneObject* banner) {
  if (!banner) return;
  RestBanner(banner);
  banner->SetActive(true);
  eng::UiRect* r = banner->Get<eng::UiRect>();
  if (!r) return;
  const Rest& rest = banner == headshot.get() ? headRest_ : bodyRest_;
  r->sizeDelta = rest.size * kBannerStart;
  r->anchoredPosition = rest.position + glm::vec2(0, kBannerRise);
  popSize_ = kit::Tween::MoveSize(*r, rest.size, kBannerPop, kit::Ease::Spring);
  popMove_ = kit::Tween::Move(*r, rest.position, kBannerPop, kit::Ease::OutQuad);
}

// Back to the scene's rect, tweens stopped, hidden.
void ActionCamera::RestBanner(eng::SceneObject* banner) {
  if (!banner) return;
  popSize_.Cancel();
  popMove_.Cancel();
  if (eng::UiRect* r = banner->Get<eng::UiRect>()) {
    const Rest& rest = banner == headshot.get() ? headRest_ : bodyRest_;
    r->anchoredPosition = rest.position;
    r->sizeDelta = rest.size;
  }
  banner->SetActive(false);
}

void ActionCamera::setbullet(eng::SceneObject*, glm::vec3 origin, const eng::RayHit& hit,
                                   glm::vec3 directionArg, bool headshotArg) {
  hit_ = hit;
  end_ = hit.point;
  direction_ = directionArg;
  headShot_ = headshotArg;
  eng::Log("Bullet");
  eng::Clock& c = world().clock;
  c.SetScale(kLaunchScale);

  glm::quat rotation = eng::Euler(directionArg);
  eng::SceneObject* spawned = nullptr;
  if (!bullets.empty() && bullets[0]) spawned = Spawn(*bullets[0], origin, rotation);
  if (!spawned) {
    eng::LogWarning("{}: ActionCamraControl: no bullet template; the flight uses a bare bullet", object().Path());
    spawned = world().Create("Bullet");
    spawned->transform().SetPosition(origin);
    spawned->transform().SetRotation(rotation);
    spawned->Add<kit::Bullet>();
  }
  // The flight steers the bullet; its own flying would deliver the hit before the camera gets there.
  if (auto* own = spawned->Get<kit::Bullet>()) own->SetEnabled(false);
  bullet = spawned;

  if (eng::SceneObject* t = followMark_.get()) {
    t->transform().SetPosition(end_);
    t->transform().SetRotation(rotation);
  }
  spawned->transform().LookAt(end_);
  flightLength_ = glm::distance(end_, spawned->transform().position());
  target = spawned;
  distance = 0.3f;
  height = 0.03f;
  transform().SetPosition(spawned->transform().position());
  if (Actioncam) Actioncam->SetEnabled(true);
  shoot = Onetime = nearSwingDue_ = true;
  held_ = 0;
  sinceShot_ = 0;
  HoldRecovery(true);
  SlowPhysics(c, kFlightScale);
  X = flightLength_ > kFarShot ? 80 : 0;
  // The remaining way shrinks by e^-closing per second: down to the arrival distance in flightTime.
  closing_ = std::log(std::max(flightLength_ / kArrived, 2.0f)) / std::max(flightTime, 0.1f);
}

bool ActionCamera::TakeWinningShot(glm::vec3 origin, glm::vec3 direction, float damage) {
  ObjectiveHandler* objectives = session.scene.objectiveHandler;
  if (shoot || !objectives || objectives->Enemies != 1 || !world().physics) return false;
  const int level = objectives->currentLevel;
  if (level < 0 || level >= static_cast<int>(objectives->AllObjectives.size()) ||
      objectives->Progress != static_cast<int>(objectives->AllObjectives[level].All.size()) - 1)
    return false;
  auto hit = world().physics->RayCast(origin, direction, eng::Physics::kMaxRayDistance, kit::Bullet::kLayerMask);
  if (!hit) return false;
  BreakableObject* targetHit = nullptr;
  for (eng::SceneObject* o = hit->object; o && !targetHit; o = o->parent()) targetHit = o->Get<BreakableObject>();
  if (!targetHit || targetHit->isBroken() || targetHit->hitPoints - damage > 0) return false;
  setbullet(nullptr, origin, *hit, eng::EulerAngles(eng::LookRotation(direction)),
            hit->object->Get<kit::HeadHitReceiver>() != nullptr);
  if (auto* own = bullet ? bullet->Get<kit::Bullet>() : nullptr) own->damage = damage;
  return true;
}

void ActionCamera::CameraSwitch(eng::SceneObject* setcam, float setdistance, float setheight) {
  target = setcam;
  distance = setdistance;
  height = setheight;
}

bool ActionCamera::SkipAsked() const {
  const eng::Input* in = world().input;
  if (!in || sinceShot_ < kSkipAfter) return false;
  for (const eng::Touch& t : in->touches())
    if (t.phase == eng::TouchPhase::Began) return true;
  for (int b = 0; b < eng::Input::kMouseButtons; ++b)
    if (in->GetMouseButtonDown(b)) return true;
  for (int k = 0; k < eng::kKeyCount; ++k)
    if (auto code = static_cast<eng::KeyCode>(k); code != eng::KeyCode::Escape && in->GetKeyDown(code)) return true;
  return false;
}

void ActionCamera::Skip() {
  if (!shoot) return;
  if (Onetime && bullet) Arrive();
  back();
}

void ActionCamera::OnFrame() {
  if (!shoot) return;
  // A dialog that stopped time (the pause) holds the flight where it is.
  if (clock().scale <= 0) return;
  sinceShot_ += clock().unscaledDelta;
  if (SkipAsked()) {
    Skip();
    return;
  }
  if (!Onetime) {
    held_ += clock().unscaledDelta;
    if (held_ >= holdTime) back();
    return;
  }
  eng::SceneObject* b = bullet.get();
  if (!b || b->removed()) {
    // A bullet gone before it arrived would leave time frozen with nothing to bring it back.
    back();
    return;
  }
  eng::Transform& bt = b->transform();
  if (target) {
    world().clock.SetScale(kFlightScale);
    bt.LookAt(end_);
    float share = std::min(1.0f, closing_ * clock().unscaledDelta);
    bt.SetPosition(glm::mix(bt.position(), end_, share));
  }
  // The launch swing goes its five frames whatever the flight's pace: a quick flight covers the first
  // metres in fewer.
  if (flightLength_ > kFarShot && nearSwingDue_ && X >= 0) X -= 20;
  float left = glm::distance(bt.position(), end_);
  if (left >= kArrived && left <= kNear && nearSwingDue_) {
    nearSwingDue_ = false;
    X = flightLength_ > kFarShot ? 0 : 40;
  }
  if (left <= kArrived) Arrive();
}

void ActionCamera::Arrive() {
  if (eng::SceneObject* t = followMark_.get()) {
    t->transform().LookAt(end_);
    target = t;
  }
  distance = 1;
  if (!Onetime) return;
  ShowBanner(headShot_ ? headshot.get() : bodyshot.get());
  if (particle) Spawn(*particle, hit_.point, eng::Euler(direction_));
  eng::SceneObject* b = bullet.get();
  auto* own = b ? b->Get<kit::Bullet>() : nullptr;
  if (own) eng::SetActive(own->pointLight, false);
  session.level.bulletCamPlaying = true;
  eng::Clock& c = world().clock;
  c.SetScale(kArrivalScale);
  SlowPhysics(c, kArrivalScale);
  Onetime = false;
  session.level.bulletCamBroke = true;
  eng::Log("Bottle = {}", session.level.bulletCamBroke ? "True" : "False");
  // The shot lands now, and the bullet goes: a bullet left at the hit point would hold time frozen.
  if (own)
    own->Arrive(end_);
  else if (b)
    world().Remove(*b);
}

void ActionCamera::OnFrameEnd() {
  eng::SceneObject* t = target.get();
  if (!t) return;
  eng::Transform& tt = t->transform();
  // Real frame time: in bullet time the scaled one would hold the camera still.
  float dt = clock().unscaledDelta;
  float wantedYaw = tt.eulerAngles().y + X;
  float wantedHeight = tt.position().y + height;
  float yaw = eng::LerpAngle(transform().eulerAngles().y, wantedYaw, rotationDamping * dt);
  float y = glm::mix(transform().position().y, wantedHeight, heightDamping * dt);
  glm::vec3 p = tt.position() - eng::Euler({0, yaw, 0}) * eng::kForward * distance;
  p.y = y;
  transform().SetPosition(p);
  transform().LookAt(tt.position());
}

void ActionCamera::back() {
  shoot = false;
  HoldRecovery(false);
  RestBanner(headshot.get());
  RestBanner(bodyshot.get());
  if (Actioncam) Actioncam->SetEnabled(false);
  eng::Clock& c = world().clock;
  c.SetFixedStep(kNormalFixedStep);
  // A dialog that stopped time meanwhile keeps it stopped.
  if (c.scale > 0) c.SetScale(1);
  // A winning flight has shown the win: its dialog comes now, not after the usual wait.
  if (GameManager* gm = session.scene.gameManager; gm && gm->IsCallPending(GameManager::kOnSuccess)) {
    gm->CancelCalls(GameManager::kOnSuccess);
    gm->OnSuccess();
  }
}

// Leaving the scene mid-flight must not leave the next one with a physics step slowed to a crawl.
void ActionCamera::OnDestroy() {
  if (!shoot) return;
  world().clock.SetFixedStep(kNormalFixedStep);
  HoldRecovery(false);
}

void ActionCamera::Reflect(eng::ClassBuilder<ActionCamera>& c) {
  c.Field("Maincam", &ActionCamera::mainCam);
  c.Field("Actioncam", &ActionCamera::Actioncam);
  c.Field("Partical", &ActionCamera::particle);
  c.Field("headshot", &ActionCamera::headshot);
  c.Field("bodyshot", &ActionCamera::bodyshot);
  c.Field("bullets", &ActionCamera::bullets);
  c.Field("target", &ActionCamera::target);
  c.Field("distance", &ActionCamera::distance);
  c.Field("height", &ActionCamera::height);
  c.Field("heightDamping", &ActionCamera::heightDamping);
  c.Field("rotationDamping", &ActionCamera::rotationDamping);
  c.Field("X", &ActionCamera::X);
  c.Field("flightTime", &ActionCamera::flightTime);
  c.Field("holdTime", &ActionCamera::holdTime);
  c.Method("back", &ActionCamera::back);
}

}  // namespace game
