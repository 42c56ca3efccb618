// The watermelon aim hint.
#include "game/targets/melon_aim_hint.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/level/level_manager.h"

namespace game {

void MelonAimHint::OnFrame() {
  eng::Camera* cam = fpscam.get();
  eng::Physics* physics = world().physics;
  if (!cam || !physics) return;
  eng::Transform& t = cam->transform();
  hit_ = physics->RayCast(t.position(), t.forward(), kReach).value_or(eng::RayHit{});
  bool onMelon = hit_.object && hit_.object->tag() == "watermelon";
  LevelManager* setup = session.scene.levelManager;
  if (setup && kHintButton < static_cast<int>(setup->gameplayBtns.size())) {
    // The hint names what the cross hair covers, so it goes once the aim moves off.
    eng::SceneObject* hint = setup->gameplayBtns[kHintButton].get();
    if (hint && hint->activeSelf() != onMelon) hint->SetActive(onMelon);
  } else if (onMelon && !missingLogged_) {
    missingLogged_ = true;
    eng::LogWarning("Rayhitcheck: no gameplayBtns[{}] to show", kHintButton);
  }
}

void MelonAimHint::Reflect(eng::ClassBuilder<MelonAimHint>& c) { c.Field("fpscam", &MelonAimHint::fpscam); }

}  // namespace game
