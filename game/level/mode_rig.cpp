// A rig of the other weapon mode switches itself off.
#include "game/level/mode_rig.h"

#include "engine/platform/app.h"
#include "game/progress/keys.h"

namespace game {

void ModeRig::OnStart() {
  bool bowMode = app().store().GetInt(keys::kMode, 0) != keys::kGunMode;
  if (bowMode != bow) object().SetActive(false);
}

void ModeRig::Reflect(eng::ClassBuilder<ModeRig>& c) { c.Field("bow", &ModeRig::bow); }

}  // namespace game
