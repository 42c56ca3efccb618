// The cannonball launcher.
#include "game/weapons/projectile.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/body.h"
#include "engine/render/camera.h"

namespace game {

// Polls the button and, on a press, spawns the ball one step along the main camera's forward from
// this object, then gives it a velocity in that same direction.
void Projectile::OnFrame() {
  if (!world().input || !world().input->GetButtonDown("Fire1")) return;
  eng::Camera* cam = eng::Camera::Main(world());
  if (!Cannonball || !cam) return;
  glm::vec3 aim = cam->transform().forward();
  // The ball starts at this object, not at the camera, so it flies parallel to the view line.
  eng::SceneObject* ball = Spawn(*Cannonball, transform().position() + aim, glm::quat(1, 0, 0, 0));
  if (!ball) return;
  if (auto* body = ball->Get<eng::Body>())
    body->SetVelocity(aim * kSpeed);
  else
    eng::LogWarning("Projectile: {} has no rigid body; it stays where it was spawned", Cannonball->name);
}

void Projectile::Reflect(eng::ClassBuilder<Projectile>& c) { c.Field("Cannonball", &Projectile::Cannonball); }

}  // namespace game
