// Swaps a label's text for the controller's or the mouse's while that is what the player uses.
#include "game/input/device_prompt.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/app.h"
#include "engine/ui/widgets.h"

namespace game {

void DevicePrompt::OnStart() {
  if (auto* label = object().Get<eng::Label>()) ownText_ = label->text;
}

void DevicePrompt::OnFrame() {
  auto* label = object().Get<eng::Label>();
  if (!label) return;
  bool pad = world().input && world().input->lastDevice() == eng::InputDevice::Pad;
  if (pad && !padText.empty())
    label->SetText(padText);
  else if (!pad && !mouseText.empty() && eng::MouseMode(world()))
    label->SetText(mouseText);
  else
    label->SetText(ownText_);
}

void DevicePrompt::Reflect(eng::ClassBuilder<DevicePrompt>& c) {
  c.Field("padText", &DevicePrompt::padText);
  c.Field("mouseText", &DevicePrompt::mouseText);
}

}  // namespace game
