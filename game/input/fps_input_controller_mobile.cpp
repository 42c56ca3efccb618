// The sniper rig's touch controller and the game's edits inside the rifle's shot.
#include "game/input/fps_input_controller_mobile.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "game/gameplay/action_camra_control.h"
#include "kits/joystick/virtual_input.h"

namespace game {

// Turns pads and virtual axes into look, movement, jump, fire and zoom calls on the gun holder and
// player controller, which are looked up once at creation. The static bullet count is filled from
// the current gun, lowered by the bolt shot edit and printed by ShowCount, so it falls only once
// InstallSniperEdits has run. A refused shot swaps the counter for a sign, and a delayed SetFalse
// swaps them back. The zoom flag shadows the holder's toggles and decides whether the slider
// shows.
void InstallSniperEdits() {
  kit::SniperEdits& edits = kit::SniperEdits::Get();
  edits.shotBegin = [](kit::SniperGun&) { eng::Log("this one"); };
  edits.fireAllowed = [](kit::SniperGun&) { eng::Log("this one"); };
  edits.boltShot = [](kit::SniperGun&) { FPSInputControllerMobile::bulletCount--; };
  // With the bullet camera switched on, the level's winning shot flies in bullet time.
  edits.takeShot = [](kit::SniperGun& gun, glm::vec3 origin, glm::vec3 direction) {
    eng::World& w = gun.world();
    // The stored setting defaults to 0, so the bullet camera is off until chosen, and the search
    // through the world is made only when it is on.
    if (!w.app || w.app->store().GetInt(ActionCamraControl::kBulletCamKey, 0) != 1) return false;
    auto* cam = w.FindFirst<ActionCamraControl>();
    return cam && cam->TakeWinningShot(origin, direction, gun.damage);
  };
}

void FPSInputControllerMobile::OnCreate() {
  // Either lookup may give null, which is why later uses test the pointers.
  gunHanddle = object().Get<kit::GunHolder>();
  FPSmotor = object().Get<kit::SniperPlayer>();
}

// A click on the desktop would otherwise be a pad press and "Fire1" at once.
void FPSInputControllerMobile::OnEnable() {
  wasCaptured_ = false;
  if (eng::Input* in = world().input) in->SetMouseAsTouch(false);
}

// The player controller keeps its last input otherwise, and would go on turning.
void FPSInputControllerMobile::OnDisable() {
  if (eng::Input* in = world().input) in->SetMouseAsTouch(true);
  if (FPSmotor) {
    FPSmotor->inputLook = {0, 0};
    FPSmotor->Move({0, 0, 0});
    FPSmotor->motor.inputJump = false;
  }
}

void FPSInputControllerMobile::OnStart() {
  zoom = false;
  if (eng::Slider* s = slider.get()) s->object().SetActive(false);
  if (world().app) world().app->targetFrameRate = 60;
  FillBulletCount();
}

void FPSInputControllerMobile::FillBulletCount() {
  kit::SniperGun* gun = gunHanddle ? gunHanddle->currentGun.get() : nullptr;
  // With 5 rounds loaded and 20 in reserve the count becomes 25. Without a gun the static keeps
  // its earlier value, even one from a previous level.
  if (gun) bulletCount = gun->bulletsLeft + gun->bulletsReserve;
  ShowCount();
}

// The counter as the player sees it: never below 0.
void FPSInputControllerMobile::ShowCount() {
  if (eng::Label* label = showBullet.get()) label->SetText(std::to_string(std::max(bulletCount, 0)));
}

void FPSInputControllerMobile::OnFrame() {
  // A mouse looks once captured, from the frame after: the capture's own frame still holds the pointer's
  // way to the button that resumed.
  bool captured = world().input && world().input->relativeMouse();
  bool look = !eng::MouseMode(world()) || (captured && wasCaptured_);
  wasCaptured_ = captured;
  if (FPSmotor) {
    FPSmotor->inputLook = look ? glm::vec2{kit::VirtualInput::GetAxis("Mouse X"), kit::VirtualInput::GetAxis("Mouse Y")}
                               : glm::vec2{0, 0};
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
    zoom = !zoom;
  }
  if (eng::Slider* s = slider.get()) s->object().SetActive(zoom);

  if (look && kit::VirtualInput::GetButtonDown("Fire1")) {
    eng::Log("this one");
    if (bulletCount < 1) {
      eng::Log("Dont shoot ");
      if (eng::Label* label = showBullet.get()) label->object().SetActive(false);
      eng::SetActive(NoBullet, true);
      CallLater("SetFalse", 2);
    } else {
      if (gunHanddle) gunHanddle->Shoot();
      ShowCount();
    }
  }
  if (look && kit::VirtualInput::GetButtonDown("Fire2")) {
    if (gunHanddle) gunHanddle->ZoomToggle();
    zoom = !zoom;
  }
  // The wheel steps the scope as the slider does, and moves the slider with it.
  float wheel = world().input ? world().input->GetAxis("Mouse ScrollWheel") : 0;
  if (eng::Slider* s = slider.get(); s && look && zoom && wheel != 0) s->SetValue(s->value + (wheel > 0 ? 1.0f : -1.0f));
}

// On the canvas's scale, as their captions are, and never smaller than a fingertip; they follow a change
// of window size.
void FPSInputControllerMobile::LayOutPads() {
  glm::ivec2 screen = eng::SurfaceSize();
  float scale = 1;
  if (const eng::Canvas* c = canvas.get()) scale = c->ScaleAt(screen);
  eng::Window* window = world().app ? world().app->window() : nullptr;
  float minimum = kMinimumPadPoints * (window ? window->pixelRatio() : 1.0f);
  if (screen == laidOutFor_ && scale == laidOutScale_ && minimum == laidOutMinimum_) return;
  laidOutFor_ = screen;
  laidOutScale_ = scale;
  laidOutMinimum_ = minimum;
  for (TouchScreenVal1* pad : {&touchMove, &touchAim, &touchShoot, &touchZoom, &touchJump}) {
    pad->layoutScale = scale;
    pad->minimumSide = minimum;
    pad->Initial(screen);
  }
}

// A desktop's mouse plays without pads: left fires, right zooms, the wheel steps the zoom.
void FPSInputControllerMobile::OnImmediateGui() {
  if (eng::MouseMode(world())) return;
  for (TouchScreenVal1* pad : {&touchMove, &touchAim, &touchShoot, &touchZoom}) pad->Draw();
}

void FPSInputControllerMobile::changeZoom() {
  eng::Slider* s = slider.get();
  if (!s) return;
  int v = static_cast<int>(s->value);  // toward zero
  if (gunHanddle) {
    // The slider's change is replayed as single steps. From 2, a value of 5.7 becomes 5 and gives
    // three steps in; going on to 3 gives two steps out, and an equal value gives none.
    if (v < lastvalue)
      for (int i = 0; i < lastvalue - v; ++i) gunHanddle->ZoomStep(-1);
    else
      for (int i = 0; i < v - lastvalue; ++i) gunHanddle->ZoomStep(1);
  }
  // Stored even without a gun holder, so steps missed then are not made up later.
  lastvalue = v;
}

void FPSInputControllerMobile::ActiveButton() {
  // Enables the button component and leaves the object's own active state alone.
  if (eng::SceneObject* o = bulletButton.get())
    if (auto* button = o->Get<kit::SimpleButton>()) button->SetEnabled(true);
}

// The counter comes back with the sign's end, so one refusal does not hide it for good.
void FPSInputControllerMobile::SetFalse() {
  eng::SetActive(NoBullet, false);
  if (eng::Label* label = showBullet.get()) label->object().SetActive(true);
}

void FPSInputControllerMobile::Reflect(eng::ClassBuilder<FPSInputControllerMobile>& c) {
  c.Field("touchMove", &FPSInputControllerMobile::touchMove);
  c.Field("touchAim", &FPSInputControllerMobile::touchAim);
  c.Field("touchShoot", &FPSInputControllerMobile::touchShoot);
  c.Field("touchZoom", &FPSInputControllerMobile::touchZoom);
  c.Field("touchJump", &FPSInputControllerMobile::touchJump);
  c.Field("slider", &FPSInputControllerMobile::slider);
  c.Field("bulletButton", &FPSInputControllerMobile::bulletButton);
  c.Field("NoBullet", &FPSInputControllerMobile::NoBullet);
  c.Field("showBullet", &FPSInputControllerMobile::showBullet);
  c.Field("canvas", &FPSInputControllerMobile::canvas);
  c.Method("changeZoom", &FPSInputControllerMobile::changeZoom);
  c.Method("ActiveButton", &FPSInputControllerMobile::ActiveButton);
  c.Method("SetFalse", &FPSInputControllerMobile::SetFalse);
}

}  // namespace game
