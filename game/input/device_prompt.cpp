// Swaps a label's text for the controller's while the controller is in use.
#include "game/input/device_prompt.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"

namespace game {

void DevicePrompt::OnStart() {
  if (auto* label = object().Get<eng::Label>()) ownText_ = label->text;
}

void DevicePrompt::OnFrame() {
  auto* label = object().Get<eng::Label>();
  if (!label) return;
  bool pad = world().input && world().input->lastDevice() == eng::InputDevice::Pad;
  label->SetText(pad && !padText.empty() ? padText : ownText_);
}

void DevicePrompt::Reflect(eng::ClassBuilder<DevicePrompt>& c) { c.Field("padText", &DevicePrompt::padText); }

}  // namespace game
