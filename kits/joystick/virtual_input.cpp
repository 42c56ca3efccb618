// Virtual axes and buttons, and the on-screen controls that feed them.
#include "kits/joystick/virtual_input.h"

#include <algorithm>
#include <map>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/app.h"

namespace kit {

namespace {

// Holds named axes and buttons in two process-wide maps that the on-screen controls write and the
// game reads by name. Readers combine the stored state with the platform's input, except on
// Android. Presses and releases are stored as frame numbers, so the down and up queries turn false
// by themselves once the frame advances. Values otherwise stay until written again, which is why
// SimpleButton and Joystick let go of theirs when disabled.
struct ButtonState {
  bool held = false;
  uint64_t downFrame = 0;  // frame it last went down
  uint64_t upFrame = 0;
};

std::map<std::string, float, std::less<>>& Axes() {
  // The transparent comparison lets find take a string_view without building a string.
  static std::map<std::string, float, std::less<>> axes;
  return axes;
}
std::map<std::string, ButtonState, std::less<>>& Buttons() {
  static std::map<std::string, ButtonState, std::less<>> buttons;
  return buttons;
}

// Gives 0 without an active world; the down and up queries read a stamp of 0 as never.
uint64_t CurrentFrame() {
  eng::World* w = eng::World::Active();
  return w ? w->clock.frame : 0;
}

const eng::Input* PlatformInput() {
  eng::World* w = eng::World::Active();
  return w ? w->input : nullptr;
}

const ButtonState* Find(std::string_view name) {
  auto it = Buttons().find(name);
  return it == Buttons().end() ? nullptr : &it->second;
}

}  // namespace

bool VirtualInput::DesktopInput() {
  eng::World* w = eng::World::Active();
  // No world or no app counts as desktop.
  return !(w && w->app && w->app->platform() == eng::PlatformKind::Android);
}

float VirtualInput::GetAxis(std::string_view name) {
  auto it = Axes().find(name);
  float value = it == Axes().end() ? 0 : it->second;
  // The sum is not clamped: a stick at 1 plus a key at 1 gives 2.
  if (const eng::Input* in = PlatformInput(); in && DesktopInput()) value += in->GetAxis(name);
  return value;
}

bool VirtualInput::GetButton(std::string_view name) {
  const ButtonState* b = Find(name);
  if (b && b->held) return true;
  const eng::Input* in = PlatformInput();
  return in && DesktopInput() && in->GetButton(name);
}

bool VirtualInput::GetButtonDown(std::string_view name) {
  const ButtonState* b = Find(name);
  // Nothing is consumed by asking, so every reader in the frame sees the same press.
  if (b && b->downFrame != 0 && b->downFrame == CurrentFrame()) return true;
  const eng::Input* in = PlatformInput();
  return in && DesktopInput() && in->GetButtonDown(name);
}

bool VirtualInput::GetButtonUp(std::string_view name) {
  const ButtonState* b = Find(name);
  if (b && b->upFrame != 0 && b->upFrame == CurrentFrame()) return true;
  const eng::Input* in = PlatformInput();
  return in && DesktopInput() && in->GetButtonUp(name);
}

void VirtualInput::SetAxis(std::string_view name, float value) { Axes()[std::string(name)] = value; }

void VirtualInput::SetButton(std::string_view name, bool held) {
  ButtonState& b = Buttons()[std::string(name)];
  // Repeating the current state must not renew the stamp, or a held button would count as pressed
  // again.
  if (b.held == held) return;
  b.held = held;
  (held ? b.downFrame : b.upFrame) = CurrentFrame();
}

void VirtualInput::Reset() {
  Axes().clear();
  Buttons().clear();
}

// --- SimpleButton ---

void SimpleButton::OnPointerDown(const eng::PointerEvent&) {
  if (!enabled()) return;
  held_ = true;
  VirtualInput::SetButton(buttonName, true);
}

void SimpleButton::OnPointerUp(const eng::PointerEvent&) {
  // Only a press that began here is released, so disabling an idle button does not let go of the
  // same name held by another control.
  if (!held_) return;
  held_ = false;
  VirtualInput::SetButton(buttonName, false);
}

// A button disabled under the finger would otherwise leave its virtual button held.
void SimpleButton::OnDisable() { OnPointerUp({}); }

void SimpleButton::Reflect(eng::ClassBuilder<SimpleButton>& c) { c.Field("buttonName", &SimpleButton::buttonName); }

// --- Joystick ---

void Joystick::OnDrag(const eng::PointerEvent& e) {
  if (!enabled()) return;
  float scale = e.scale > 0 ? e.scale : 1;
  if (lookPad) {
    // Like the mouse: pixels times the platform's axis scale, y upwards.
    VirtualInput::SetAxis(horizontalAxis, e.delta.x * eng::Input::kMouseAxisScale);
    VirtualInput::SetAxis(verticalAxis, -e.delta.y * eng::Input::kMouseAxisScale);
    return;
  }
  // With radius 80 and scale 2, full deflection takes 160 pixels, so 40 pixels to the right give
  // 0.25. Screen y grows downwards, hence the sign change for the vertical axis.
  glm::vec2 offset = (e.position - e.pressPosition) / (radius * scale);
  VirtualInput::SetAxis(horizontalAxis, std::clamp(offset.x, -1.0f, 1.0f));
  VirtualInput::SetAxis(verticalAxis, std::clamp(-offset.y, -1.0f, 1.0f));
}

void Joystick::OnDragEnd(const eng::PointerEvent&) {
  VirtualInput::SetAxis(horizontalAxis, 0);
  VirtualInput::SetAxis(verticalAxis, 0);
}

void Joystick::OnFrameEnd() {
  // Without this a finger resting on the pad would keep turning the view by its last movement. A
  // stick keeps its value until the drag ends.
  if (lookPad) OnDragEnd({});
}

void Joystick::OnDisable() { OnDragEnd({}); }

void Joystick::Reflect(eng::ClassBuilder<Joystick>& c) {
  c.Field("horizontalAxis", &Joystick::horizontalAxis);
  c.Field("verticalAxis", &Joystick::verticalAxis);
  c.Field("radius", &Joystick::radius);
  c.Field("lookPad", &Joystick::lookPad);
}

void RegisterJoystickTypes() {
  eng::Types::Register<SimpleButton>();
  eng::Types::Register<Joystick>();
}

}  // namespace kit
