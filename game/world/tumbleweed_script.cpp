// Tumbleweed gusts: each one a single-step shove with an upward half, so it hops as it rolls.
#include "game/world/tumbleweed_script.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/body.h"

namespace game {

void TumbleweedScript::OnCreate() {
  const float x = transform().localScale().x;
  const float scale = std::max(eng::Random::Range(x * (1 - 0.3f * SizeRandomize), x * (1 + SizeRandomize)), kMinScale);
  transform().SetLocalScale(glm::vec3(scale));
  body_ = object().Get<eng::Body>();
  if (!body_) eng::LogWarning("{}: TumbleweedScript: no Body, so it never rolls", object().Path());
  CallLater(kAddForce, 0);
}

void TumbleweedScript::AddForce() {
  if (WindForce == 0) return;
  eng::Body* body = body_.get();
  if (!body) return;  // said once at creation; no more gusts
  const float force = eng::Random::Range(WindForce * (1 - ForceRandomize), WindForce);
  const float angle = eng::Random::Range(WindDirection * (1 - DirectionRandomize), WindDirection);
  const glm::vec3 direction(std::cos(angle), 0.5f, std::sin(angle));
  // A randomize above 1 reaches below zero: such a wait means the next frame.
  interval_ = std::max(eng::Random::Range(ForceInterval * (1 - IntervalRandomize), ForceInterval), 0.0f);
  body->AddForce(direction * force, eng::ForceMode::Acceleration);
  CallLater(kAddForce, interval_);
}

void TumbleweedScript::Reflect(eng::ClassBuilder<TumbleweedScript>& c) {
  c.Field("SizeRandomize", &TumbleweedScript::SizeRandomize);
  c.Field("WindDirection", &TumbleweedScript::WindDirection);
  c.Field("DirectionRandomize", &TumbleweedScript::DirectionRandomize);
  c.Field("WindForce", &TumbleweedScript::WindForce);
  c.Field("ForceRandomize", &TumbleweedScript::ForceRandomize);
  c.Field("ForceInterval", &TumbleweedScript::ForceInterval);
  c.Field("IntervalRandomize", &TumbleweedScript::IntervalRandomize);
  c.Method(kAddForce, &TumbleweedScript::AddForce);
}

}  // namespace game
