// The wind zone's push: an acceleration, so light sand and heavy crates drift alike.
#include "game/world/sandstorm.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/body.h"

namespace game {

void Sandstorm::OnCreate() { WindDirection = transform().forward(); }

// The physics reports each object pair once per step, however many of its colliders overlap the
// volume, so a body is pushed once per step. Static colliders have no body and stay where they are.
void Sandstorm::OnTriggerInside(eng::SceneObject& other) {
  eng::Body* body = other.Get<eng::Body>();
  if (!body || !body->isActiveAndEnabled()) return;
  body->AddForce(WindDirection * WindForce, eng::ForceMode::Acceleration);
}

void Sandstorm::Reflect(eng::ClassBuilder<Sandstorm>& c) {
  c.Field("WindForce", &Sandstorm::WindForce);
}

}  // namespace game
