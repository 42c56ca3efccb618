// Touches and the desktop mouse turned into the player's fire, zoom, reload and look input.
#include "kits/touchcontrols/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/app.h"
#include "engine/ui/ui.h"
#include "kits/fps/fps_input.h"

namespace kit {

namespace {

bool Shown(const eng::Ref<eng::SceneObject>& button, glm::vec2 p) {
  eng::SceneObject* o = button.get();
  if (!o || !o->activeInHierarchy()) return false;
  eng::UiRect* rect = o->Get<eng::UiRect>();
  return rect && rect->screenRect().Contains(p);
}

bool AnyShown(const std::vector<eng::Ref<eng::SceneObject>>& buttons, glm::vec2 p) {
  for (auto& b : buttons)
    if (Shown(b, p)) return true;
  return false;
}

}  // namespace

void TouchControls::OnEnable() {
  if (FpsInput* in = input.get()) {
    in->source = [this](FpsInput& i) { Fill(i); };
    installed_ = true;
  }
}

void TouchControls::OnFrame() {
  bool pad = world().input && world().input->lastDevice() == eng::InputDevice::Pad;
  ShowButtons(!(mouseLook && eng::MouseMode(world())) && !pad);
  // Fills the input even in frames no weapon reads it (a dialog over a frozen game), so fingers stay
  // tracked and the cursor is freed as soon as the game disallows the look.
  if (FpsInput* in = input.get(); in && installed_) in->Refresh();
}

// Hidden rather than left to the level set-up: it shows the weapon's buttons once, and a touch screen
// touched later brings back just those.
void TouchControls::ShowButtons(bool shown) {
  if (shown) {
    for (auto& b : hidden_) eng::SetActive(b, true);
    hidden_.clear();
    return;
  }
  auto hide = [&](const eng::Ref<eng::SceneObject>& b) {
    if (eng::SceneObject* o = b.get(); o && o->activeSelf()) {
      o->SetActive(false);
      hidden_.push_back(b);
    }
  };
  for (auto& b : fireButtons) hide(b);
  for (auto& b : zoomButtons) hide(b);
  hide(reloadButton);
}

void TouchControls::OnDisable() {
  if (FpsInput* in = input.get(); in && installed_) in->source = nullptr;
  installed_ = false;
  fingers_.clear();
  if (relative_) SetMouseMode(false);
  capture_.Reset();
}

void TouchControls::SetMouseMode(bool relative) {
  relative_ = relative;
  if (eng::Input* in = world().input) {
    in->SetCursorLocked(relative);
    in->SetRelativeMouse(relative);
    in->SetMouseAsTouch(!relative);
    in->SetCursorVisible(true);
  }
}

TouchControls::Role TouchControls::Classify(glm::vec2 p) const {
  if (AnyShown(fireButtons, p)) return Role::Fire;
  if (AnyShown(zoomButtons, p)) return Role::Zoom;
  if (Shown(reloadButton, p)) return Role::Reload;
  // Another element that takes the pointer (a pause button, a dialog) keeps the touch; our own canvas
  // does not.
  if (eng::Ui* ui = eng::Ui::Of(world()))
    if (eng::SceneObject* hit = ui->HitTest(p); hit && hit != &object() && !hit->IsChildOf(object()))
      return Role::None;
  return Role::Look;
}

void TouchControls::Fill(FpsInput& in) {
  eng::Input* device = world().input;
  if (!device) return;

  bool mouseMode = mouseLook && eng::MouseMode(world());
  bool mouse = mouseMode && lookAllowed && clock().scale > 0;
  if (mouse != relative_) SetMouseMode(mouse);
  bool look = capture_.Step(mouse);
  bool left = capture_.Held(device->GetMouseButton(eng::Input::kLeftButton));

  bool fire = false, zoom = false, reload = false;
  if (look) {
    in.lookX += device->GetAxis("Mouse X");
    in.lookY += device->GetAxis("Mouse Y");
    fire = left;
    zoom = device->GetMouseButton(eng::Input::kRightButton);
    reload = device->GetKeyDown("r");
  }

  std::map<int, Role> seen;
  // In mouse mode a touch is the released mouse on the interface: it neither looks nor fires.
  static const std::vector<eng::Touch> kNone;
  for (const eng::Touch& t : mouseMode ? kNone : device->touches()) {
    auto known = fingers_.find(t.fingerId);
    Role role = known != fingers_.end() && t.phase != eng::TouchPhase::Began ? known->second : Classify(t.position);
    bool down = t.phase != eng::TouchPhase::Ended && t.phase != eng::TouchPhase::Canceled;
    if (down) seen[t.fingerId] = role;
    switch (role) {
      case Role::Fire: fire |= down; break;
      case Role::Zoom: zoom |= down; break;
      case Role::Reload: reload |= t.phase == eng::TouchPhase::Began; break;
      case Role::Look:
        in.lookX += t.deltaPosition.x * touchSensitivity;
        in.lookY -= t.deltaPosition.y * touchSensitivity;  // screen y grows downwards
        break;
      case Role::None: break;
    }
  }
  fingers_ = std::move(seen);

  if (lookAllowed && clock().scale > 0) {
    using eng::PadAxis;
    using eng::PadButton;
    // Squared, so a small push aims finely and a full one turns fast; real time, as fingers are.
    auto curve = [](float v) { return v * std::abs(v); };
    float dt = clock().unscaledDelta;
    float x = device->GetPadAxis(PadAxis::RightX) + device->GetPadAxis(PadAxis::LeftX);
    float y = device->GetPadAxis(PadAxis::RightY) + device->GetPadAxis(PadAxis::LeftY);
    in.lookX += curve(std::clamp(x, -1.0f, 1.0f)) * padLookSpeed * dt;
    in.lookY -= curve(std::clamp(y, -1.0f, 1.0f)) * padLookSpeed * dt;  // the stick's y grows downwards
    fire |= std::max(device->GetPadAxis(PadAxis::RightTrigger), device->GetPadAxis(PadAxis::LeftTrigger)) > kTriggerHeld;
    zoom |= device->GetPadButton(PadButton::LeftShoulder);
    reload |= device->GetPadButtonDown(PadButton::RightShoulder);
  }

  in.SetFire(fire);
  in.zoomHold = zoom;
  if (reload) in.reloadPress = true;
}

void TouchControls::Reflect(eng::ClassBuilder<TouchControls>& c) {
  c.Field("input", &TouchControls::input);
  c.Field("fireButtons", &TouchControls::fireButtons);
  c.Field("zoomButtons", &TouchControls::zoomButtons);
  c.Field("reloadButton", &TouchControls::reloadButton);
  c.Field("touchSensitivity", &TouchControls::touchSensitivity);
  c.Field("mouseLook", &TouchControls::mouseLook);
  c.Field("padLookSpeed", &TouchControls::padLookSpeed);
}

void RegisterTouchControlsTypes() { eng::Types::Register<TouchControls>(); }

}  // namespace kit
