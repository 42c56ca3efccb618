// Space conventions and helpers: left-handed, X right, Y up, Z forward; euler angles in degrees,
// applied Z, then X, then Y; a positive yaw turns +Z towards +X.
#pragma once
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

inline constexpr glm::vec3 kRight{1, 0, 0};
inline constexpr glm::vec3 kUp{0, 1, 0};
inline constexpr glm::vec3 kForward{0, 0, 1};

glm::quat Euler(glm::vec3 degrees);
// Degrees, each in [0, 360).
glm::vec3 EulerAngles(const glm::quat& q);
// Rotation whose +Z points along `direction`, with +Y as close to `up` as possible.
glm::quat LookRotation(glm::vec3 direction, glm::vec3 up = kUp);

float Repeat(float t, float length);
float DeltaAngle(float current, float target);
// Interpolates angles in degrees along the short way round.
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);

// Critically damped spring towards target; `velocity` carries state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime, float deltaTime,
                     float maxSpeed = std::numeric_limits<float>::infinity());

// a + b, stopping at the ends of the int range instead of overflowing.
inline int SaturatingAdd(int a, int b) {
  int sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace eng
