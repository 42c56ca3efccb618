// The sniper rig's touch controller and the game's edits inside the rifle's shot.
#include "game/rifle/rifle_pads.h"

#include <algorithm>
#include <cmath>

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "game/progress/comfort.h"
#include "game/weapons/action_camera.h"
#include "kits/joystick/virtual_input.h"

namespace game {

const kit::SniperEdits& SniperKitEdits() {
  static const kit::SniperEdits edits{
      .shotBegin = [](kit::SniperGun&) { eng::Log("this one"); },
      .fireAllowed = [](kit::SniperGun&) { eng::Log("this one"); },
      .boltShot = [](kit::SniperGun&) { session.level.rifleBullets--; },
      // With the bullet camera switched on, the level's winning shot flies in bullet time.
      .takeShot =
          [](kit::SniperGun& gun, glm::vec3 origin, glm::vec3 direction) {
            eng::World& w = gun.world();
            if (!w.app || w.app->store().GetInt(ActionCamera::kBulletCamKey, 0) != 1) return false;
            auto* cam = w.FindFirst<ActionCamera>();
            return cam && cam->TakeWinningShot(origin, direction, gun.damage);
          },
  };
  return edits;
}

void RiflePads::OnCreate() {
  gunHanddle = object().Get<kit::GunHolder>();
  FPSmotor = object().Get<kit::SniperPlayer>();
  for (kit::SniperGun* gun : object().GetAllInChildren<kit::SniperGun>(true)) gun->edits = &SniperKitEdits();
}

// A click on the desktop would otherwise be a pad press and "Fire1" at once.
void RiflePads::OnEnable() {
  capture_.Reset();
  if (eng::Input* in = world().input) in->SetMouseAsTouch(false);
}

// The player controller keeps its last input otherwise, and would go on turning.
void RiflePads::OnDisable() {
  if (eng::Input* in = world().input) in->SetMouseAsTouch(true);
  if (FPSmotor) {
    FPSmotor->inputLook = {0, 0};
    FPSmotor->Move({0, 0, 0});
    FPSmotor->motor.inputJump = false;
  }
}

void RiflePads::OnStart() {
  zoom_ = false;
  if (eng::Slider* s = slider.get()) s->object().SetActive(false);
  if (world().app) world().app->targetFrameRate = 60;
  FillBulletCount();
}

void RiflePads::FillBulletCount() {
  kit::SniperGun* gun = gunHanddle ? gunHanddle->currentGun.get() : nullptr;
  if (gun) session.level.rifleBullets = gun->bulletsLeft + gun->bulletsReserve;
  ShowCount();
}

// The counter as the player sees it: never below 0.
void RiflePads::ShowCount() {
  if (eng::Label* label = showBullet.get()) label->SetText(std::to_string(std::max(session.level.rifleBullets, 0)));
}

void RiflePads::OnFrame() {
  bool captured = world().input && world().input->relativeMouse();
  bool settled = capture_.Step(captured);
  bool look = !eng::MouseMode(world()) || settled;
  if (FPSmotor) {
    Comfort comfort = ReadComfort(world());
    glm::vec2 amount = look ? glm::vec2{kit::VirtualInput::GetAxis("Mouse X"), kit::VirtualInput::GetAxis("Mouse Y")}
                            : glm::vec2{0, 0};
    amount += PadLook();
    if (comfort.invertLook) amount.y = -amount.y;
    FPSmotor->inputLook = amount * comfort.lookSpeed;
    FPSmotor->Move({kit::VirtualInput::GetAxis("Horizontal"), 0, kit::VirtualInput::GetAxis("Vertical")});
  }
  LayOutPads();
  touchAim.OnDragDirection(true);
  touchMove.OnTouchDirection(false);
  if (FPSmotor) FPSmotor->motor.inputJump = world().input && world().input->GetButton("Jump");

  if (touchShoot.OnTouchPress() && gunHanddle) {
    gunHanddle->Shoot();
    ShowCount();
  }
  if (touchZoom.OnTouchRelease()) {
    if (gunHanddle) gunHanddle->ZoomToggle();
    zoom_ = !zoom_;
  }
  if (eng::Slider* s = slider.get()) s->object().SetActive(zoom_);

  bool padFire = PadTriggerPulled();
  if ((look && kit::VirtualInput::GetButtonDown("Fire1")) || padFire) {
    eng::Log("this one");
    if (session.level.rifleBullets < 1) {
      eng::Log("Dont shoot ");
      if (eng::Label* label = showBullet.get()) label->object().SetActive(false);
      eng::SetActive(NoBullet, true);
      CallLater(kSetFalse, 2);
    } else {
      if (gunHanddle) gunHanddle->Shoot();
      ShowCount();
    }
  }
  bool padZoom = world().input && world().input->GetPadButtonDown(eng::PadButton::LeftShoulder);
  if ((look && kit::VirtualInput::GetButtonDown("Fire2")) || padZoom) {
    if (gunHanddle) gunHanddle->ZoomToggle();
    zoom_ = !zoom_;
  }
  // The wheel steps the scope as the slider does, and moves the slider with it.
  float wheel = world().input ? world().input->GetAxis("Mouse ScrollWheel") : 0;
  if (eng::Slider* s = slider.get(); s && look && zoom_ && wheel != 0) s->SetValue(s->value + (wheel > 0 ? 1.0f : -1.0f));
}

// On the canvas's scale, as their captions are, and never smaller than a fingertip; they follow a change
// of window size.
void RiflePads::LayOutPads() {
  glm::ivec2 screen = eng::SurfaceSize();
  eng::Window* window = world().app ? world().app->window() : nullptr;
  eng::PadScale layout = eng::PadScaleFor(canvas.get(), screen, window ? window->pixelRatio() : 1.0f);
  float scale = layout.scale, minimum = layout.minimumSide;
  bool mirrored = ReadComfort(world()).leftHanded;
  if (screen == laidOutFor_ && scale == laidOutScale_ && minimum == laidOutMinimum_ && mirrored == laidOutMirrored_)
    return;
  laidOutFor_ = screen;
  laidOutScale_ = scale;
  laidOutMinimum_ = minimum;
  laidOutMirrored_ = mirrored;
  for (TouchPad* pad : {&touchMove, &touchAim, &touchShoot, &touchZoom, &touchJump}) {
    pad->layoutScale = scale;
    pad->minimumSide = minimum;
    pad->mirrored = mirrored;
    pad->Initial(screen);
  }
}

// A controller's sticks aim in real time, squared for fine aim; nothing while the game stands still.
glm::vec2 RiflePads::PadLook() const {
  eng::Input* in = world().input;
  if (!in || clock().scale <= 0) return {0, 0};
  auto curve = [](float v) { return v * std::abs(v); };
  float x = std::clamp(in->GetPadAxis(eng::PadAxis::RightX) + in->GetPadAxis(eng::PadAxis::LeftX), -1.0f, 1.0f);
  float y = std::clamp(in->GetPadAxis(eng::PadAxis::RightY) + in->GetPadAxis(eng::PadAxis::LeftY), -1.0f, 1.0f);
  float step = kPadLookSpeed * clock().unscaledDelta;
  return {curve(x) * step, -curve(y) * step};  // the stick's y grows downwards
}

// Either trigger pulled past half way this frame, once per pull.
bool RiflePads::PadTriggerPulled() {
  eng::Input* in = world().input;
  bool held = in && clock().scale > 0 &&
              std::max(in->GetPadAxis(eng::PadAxis::RightTrigger), in->GetPadAxis(eng::PadAxis::LeftTrigger)) > 0.5f;
  bool pulled = held && !triggerHeld_;
  triggerHeld_ = held;
  return pulled;
}

// A desktop's mouse plays without pads: left fires, right zooms, the wheel steps the zoom; so does a
// controller while it is what the player last used.
void RiflePads::OnImmediateGui() {
  if (eng::MouseMode(world())) return;
  if (world().input && world().input->lastDevice() == eng::InputDevice::Pad) return;
  for (TouchPad* pad : {&touchMove, &touchAim, &touchShoot, &touchZoom}) pad->Draw();
}

void RiflePads::changeZoom() {
  eng::Slider* s = slider.get();
  if (!s) return;
  int v = static_cast<int>(s->value);  // toward zero
  if (gunHanddle) {
    if (v < lastValue_)
      for (int i = 0; i < lastValue_ - v; ++i) gunHanddle->ZoomStep(-1);
    else
      for (int i = 0; i < v - lastValue_; ++i) gunHanddle->ZoomStep(1);
  }
  lastValue_ = v;
}

void RiflePads::ActiveButton() {
  if (eng::SceneObject* o = bulletButton.get())
    if (auto* button = o->Get<kit::SimpleButton>()) button->SetEnabled(true);
}

// The counter comes back with the sign's end, so one refusal does not hide it for good.
void RiflePads::SetFalse() {
  eng::SetActive(NoBullet, false);
  if (eng::Label* label = showBullet.get()) label->object().SetActive(true);
}

void RiflePads::Reflect(eng::ClassBuilder<RiflePads>& c) {
  c.Field("touchMove", &RiflePads::touchMove);
  c.Field("touchAim", &RiflePads::touchAim);
  c.Field("touchShoot", &RiflePads::touchShoot);
  c.Field("touchZoom", &RiflePads::touchZoom);
  c.Field("touchJump", &RiflePads::touchJump);
  c.Field("slider", &RiflePads::slider);
  c.Field("bulletButton", &RiflePads::bulletButton);
  c.Field("NoBullet", &RiflePads::NoBullet);
  c.Field("showBullet", &RiflePads::showBullet);
  c.Field("canvas", &RiflePads::canvas);
  c.Method("changeZoom", &RiflePads::changeZoom);
  c.Method("ActiveButton", &RiflePads::ActiveButton);
  c.Method(kSetFalse, &RiflePads::SetFalse);
}

}  // namespace game
