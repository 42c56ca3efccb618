// The object dragged under the finger.
#include "game/input/finger_drag.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/input/finger.h"

namespace game {

// Takes hold of the finger whose press hits this object's own collider, keeps its id, and moves
// the object beneath it each frame until HeldFinger no longer finds it down.
void FingerDrag::OnFrame() {
  eng::Input* input = world().input;
  eng::Camera* cam = eng::Camera::Main(world());
  if (!input || !cam) return;
  // Let go before the search below, so a new press in this same frame can take hold at once.
  if (fingerId_ >= 0 && !HeldFinger(*input, fingerId_)) fingerId_ = -1;
  if (fingerId_ < 0 && world().physics)
    for (const eng::Touch& t : input->touches()) {
      if (t.phase != eng::TouchPhase::Began) continue;
      eng::Ray ray = cam->ScreenPointToRay(t.position);
      auto hit = world().physics->RayCast(ray.origin, ray.direction, cam->farClip);
      if (hit && hit->object == &object()) {
        fingerId_ = t.fingerId;
        break;
      }
    }
  const eng::Touch* held = fingerId_ >= 0 ? HeldFinger(*input, fingerId_) : nullptr;
  if (!held) return;
  transform().SetPosition(cam->ScreenToWorldPoint({held->position.x, held->position.y, 50}));
}

}  // namespace game
