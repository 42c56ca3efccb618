// The watermelon aim hint.
#include "game/gameplay/rayhitcheck.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/gameplay/level_manger.h"

namespace game {

void Rayhitcheck::OnFrame() {
  eng::Camera* cam = fpscam.get();
  eng::Physics* physics = world().physics;
  if (!cam || !physics) return;
  eng::Transform& t = cam->transform();
  hit = physics->RayCast(t.position(), t.forward(), kReach).value_or(eng::RayHit{});
  bool onMelon = hit.object && hit.object->tag() == "watermelon";
  LevelManger* setup = LevelManger::Inatance;
  if (setup && kHintButton < static_cast<int>(setup->gameplayBtns.size())) {
    // The hint names what the cross hair covers, so it goes once the aim moves off.
    eng::SceneObject* hint = setup->gameplayBtns[kHintButton].get();
    if (hint && hint->activeSelf() != onMelon) hint->SetActive(onMelon);
  } else if (onMelon && !missingLogged_) {
    missingLogged_ = true;
    eng::LogWarning("Rayhitcheck: no gameplayBtns[{}] to show", kHintButton);
  }
}

void Rayhitcheck::Reflect(eng::ClassBuilder<Rayhitcheck>& c) { c.Field("fpscam", &Rayhitcheck::fpscam); }

}  // namespace game
