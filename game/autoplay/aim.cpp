/*
 * Turns scene objects into the numbers that steer the bot's touches: screen points to tap, world
 * points and angles to aim at, and an arrow's arc. Wanted picks the candidates, AimPoint and
 * HitRadius look for a collider in the same order, and Aimed combines the two into a yes or no for
 * firing. For a bow, MotionAhead and Ballistic feed each other, since the flight time decides how
 * far the target moves. No state is kept between calls.
 */
#include "game/autoplay/aim.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/animation.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/controls.h"
#include "game/level/objective_handler.h"
#include "game/session/session.h"
#include "game/targets/breakable_object.h"

namespace game::bot {

namespace {

float Degrees(float radians) { return radians * 57.2957795f; }

// Half the smallest width of the target's collider, in metres: how far off its middle a shot may land.
float HitRadius(const eng::SceneObject& target) {
  glm::vec3 scale = glm::abs(target.transform().lossyScale());
  if (auto* s = target.Get<eng::SphereCollider>()) return s->radius() * std::max({scale.x, scale.y, scale.z});
  if (auto* b = target.Get<eng::BoxCollider>()) {
    glm::vec3 half = b->size() * scale * 0.5f;
    // Depth counts only above 0.02 m: halves of 0.5, 0.3 and 0.005 give 0.3, not 0.005.
    return std::min({half.x, half.y, half.z > 0.02f ? half.z : 1e9f});  // a flat target is hit face on
  }
  return 0.05f;
}

}  // namespace

glm::vec2 YawPitch(glm::quat facing, glm::vec3 direction) {
  // In the frame of `facing`, +z is straight ahead: (1, 0, 1) gives yaw 45 and pitch 0.
  glm::vec3 d = glm::inverse(facing) * direction;
  return {Degrees(std::atan2(d.x, d.z)), Degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)))};
}

float AngleBetween(glm::vec3 a, glm::vec3 b) {
  // Rounding can push the dot of two parallel unit vectors past 1, where acos gives NaN.
  return Degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

glm::vec2 Centre(const eng::SceneObject& o) {
  auto* rect = o.Get<eng::UiRect>();
  if (!rect) return {-1, -1};
  eng::Rect r = rect->screenRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

glm::vec3 AimPoint(const eng::SceneObject& target) {
  const eng::Transform& t = target.transform();
  if (auto* s = target.Get<eng::SphereCollider>()) return t.TransformPoint(s->center());
  if (auto* b = target.Get<eng::BoxCollider>()) return t.TransformPoint(b->center());
  return t.position();
}

bool Aimed(const eng::SceneObject& camera, glm::vec3 dir, const eng::SceneObject& target) {
  float distance = glm::length(AimPoint(target) - camera.transform().position());
  // Half the hit radius leaves a margin: 0.2 m at 10 m allows atan(0.1 / 10), about 0.57 degrees.
  return AngleBetween(camera.transform().forward(), dir) < Degrees(std::atan2(HitRadius(target) * 0.5f, distance));
}

bool Broken(const eng::Ref<eng::SceneObject>& target) {
  auto* b = target.get() ? target->Get<BreakableObject>() : nullptr;
  // An object without a BreakableObject counts as broken too, so callers stop shooting at it.
  return !b || b->isBroken();
}

glm::vec3 MotionAhead(const eng::SceneObject& target, float ahead) {
  auto* animator = target.Get<eng::Animator>();
  if (!animator) return glm::vec3(0);
  auto now = animator->SampleAhead("", eng::TrackProperty::Position, 0);
  auto later = animator->SampleAhead("", eng::TrackProperty::Position, ahead);
  if (!now || !later) return glm::vec3(0);
  glm::vec3 delta = glm::vec3(*later) - glm::vec3(*now);
  const eng::SceneObject* parent = target.parent();
  // With w = 0 the parent's translation drops out; only its rotation and scale act on the offset.
  return parent ? glm::vec3(parent->transform().localToWorld() * glm::vec4(delta, 0)) : delta;
}

std::optional<std::pair<glm::vec3, float>> Ballistic(glm::vec3 from, glm::vec3 to, float speed, float gravity) {
  glm::vec3 d = to - from;
  float x = std::sqrt(d.x * d.x + d.z * d.z), y = d.y, v2 = speed * speed;
  float root = v2 * v2 - gravity * (gravity * x * x + 2 * y * v2);
  if (root < 0 || x < 1e-4f) return std::nullopt;
  // The minus root gives the lower arc: speed 20, gravity 10, x 20, y 0 makes atan(0.268), 15
  // degrees, and a flight of 1.04 s.
  float angle = std::atan((v2 - std::sqrt(root)) / (gravity * x));
  glm::vec3 flat = glm::vec3(d.x, 0, d.z) / x;
  glm::vec3 dir = flat * std::cos(angle) + glm::vec3(0, std::sin(angle), 0);
  return std::make_pair(dir, x / (speed * std::cos(angle)));
}

std::vector<eng::SceneObject*> Wanted(eng::World& world) {
  std::vector<eng::SceneObject*> out;
  ObjectiveHandler* h = session.scene.objectiveHandler;
  eng::SceneObject* group = world.FindByName("Level Targets");
  if (!h || !group || h->Enemies <= 0) return out;
  for (int k = 1;; ++k) {
    eng::SceneObject* o = group->Find("Target " + std::to_string(k));
    // The first missing number ends the walk, so the names must run without a gap.
    if (!o) break;
    auto* b = o->Get<BreakableObject>();
    if (b && !b->isBroken() && o->activeInHierarchy()) out.push_back(o);
  }
  return out;
}

}  // namespace game::bot
