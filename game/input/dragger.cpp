// The object that follows the first touch in viewport space.
#include "game/input/dragger.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace game {

void Dragger::OnFrame() {
  eng::Input* input = world().input;
  if (!input || input->touchCount() < 1) return;
  eng::Log("I am running ");
  eng::Camera* cam = eng::Camera::Main(world());
  if (!cam) return;
  glm::vec3 v = cam->ScreenToViewport(glm::vec3(input->GetTouch(0).position, 0));
  transform().SetPosition({v.x, v.y, 0});
}

}  // namespace game
