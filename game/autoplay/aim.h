// What the bot measures: where to touch a widget, where a target sits and how wide it is, the yaw and pitch
// of a direction, the arc of an arrow, and the targets a level still asks for.
#pragma once
#include <optional>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/reflection.h"

namespace game::bot {

// The middle of a widget on screen; (-1, -1) for an object without a rect.
glm::vec2 Centre(const eng::SceneObject& o);
// The direction's yaw and pitch (degrees) in the frame of `facing`, as the look counts them.
glm::vec2 YawPitch(glm::quat facing, glm::vec3 direction);
float AngleBetween(glm::vec3 a, glm::vec3 b);  // degrees
// Where the target's collider sits in the world: what a shot must meet.
glm::vec3 AimPoint(const eng::SceneObject& target);
// Whether a shot along the camera's axis now meets the target near its middle, `dir` being the way to it.
bool Aimed(const eng::SceneObject& camera, glm::vec3 dir, const eng::SceneObject& target);
// The target is gone or broken: nothing more to shoot at there.
bool Broken(const eng::Ref<eng::SceneObject>& target);
// How far the target will have moved `ahead` seconds of game time from now, when its own animation flies it.
glm::vec3 MotionAhead(const eng::SceneObject& target, float ahead);
// The launch direction that brings an arrow of `speed` from `from` to `to` under `gravity` (the lower arc),
// and its flight time; nothing when out of reach.
std::optional<std::pair<glm::vec3, float>> Ballistic(glm::vec3 from, glm::vec3 to, float speed, float gravity);
// The targets still standing that the level asks for: "Target 1".."Target N" of its group, N its count.
std::vector<eng::SceneObject*> Wanted(eng::World& world);

}  // namespace game::bot
