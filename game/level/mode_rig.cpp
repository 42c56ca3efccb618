// A rig of the other weapon mode switches itself off.
#include "game/level/mode_rig.h"

#include "engine/platform/app.h"
#include "game/progress/mode.h"

namespace game {

void ModeRig::OnStart() {
  bool bowMode = PlayedMode(app().store()) == Mode::Bow;
  if (bowMode != bow) object().SetActive(false);
}

void ModeRig::Reflect(eng::ClassBuilder<ModeRig>& c) { c.Field("bow", &ModeRig::bow); }

}  // namespace game
