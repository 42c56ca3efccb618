// The wheel roll of an object.
#include "game/input/cam_look.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace game {

// Sums wheel movement into a clamped roll and writes it over the local z angle each frame, after
// creation has reset the rotation.
void CamLook::OnCreate() { transform().SetRotation(glm::quat(1, 0, 0, 0)); }

void CamLook::OnFrame() {
  float wheel = world().input ? world().input->GetAxis("Mouse ScrollWheel") : 0;
  // A wheel value of 0.1 at sensitivity 5 adds 0.1 * 5 * 10 = 5 degrees.
  rotationZ = std::clamp(rotationZ + wheel * sensitivityZ * 10, -45.0f, 45.0f);
  glm::vec3 e = transform().localEulerAngles();
  transform().SetLocalEulerAngles({e.x, e.y, -rotationZ});
}

void CamLook::Reflect(eng::ClassBuilder<CamLook>& c) {
  c.Field("rotationZ", &CamLook::rotationZ);
  c.Field("sensitivityZ", &CamLook::sensitivityZ);
}

}  // namespace game
