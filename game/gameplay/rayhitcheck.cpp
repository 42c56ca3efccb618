// The watermelon aim hint.
#include "game/gameplay/rayhitcheck.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/gameplay/level_manger.h"

namespace game {

// Casts a ray along the camera's aim each frame and switches the hint button on when it meets a
// watermelon; nothing here switches it off again.
void Rayhitcheck::OnFrame() {
  eng::Camera* cam = fpscam.get();
  eng::Physics* physics = world().physics;
  if (!cam || !physics) return;
  eng::Transform& t = cam->transform();
  // A miss stores an empty RayHit, so hit does not keep the previous frame's object.
  hit = physics->RayCast(t.position(), t.forward(), kReach).value_or(eng::RayHit{});
  if (!hit.object || hit.object->tag() != "watermelon") return;
  LevelManger* setup = LevelManger::Inatance;
  if (setup && kHintButton < static_cast<int>(setup->gameplayBtns.size())) {
    eng::SetActive(setup->gameplayBtns[kHintButton], true);
  } else if (!missingLogged_) {
    // Logged once, as this branch could otherwise repeat every frame.
    missingLogged_ = true;
    eng::Log("Rayhitcheck: no gameplayBtns[{}] to show", kHintButton);
  }
}

void Rayhitcheck::Reflect(eng::ClassBuilder<Rayhitcheck>& c) { c.Field("fpscam", &Rayhitcheck::fpscam); }

}  // namespace game
