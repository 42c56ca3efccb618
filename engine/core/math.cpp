// Rotation and interpolation helpers.
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace eng {

glm::quat Euler(glm::vec3 d) {
  glm::vec3 r = glm::radians(d);
  // The rightmost factor acts first, which gives the order Z, X, Y; EulerAngles takes apart
  // exactly this product.
  return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

glm::vec3 EulerAngles(const glm::quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[col][row]
  // m[2] is the rotated forward axis, whose y is -sin(pitch). Rounding can push it just past 1,
  // where asin would give NaN, hence the clamp.
  float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold the roll into the yaw
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  // asin gives a pitch from -90 to 90, so a pitch of -30 comes out as 330.
  return {Repeat(deg.x, 360), Repeat(deg.y, 360), Repeat(deg.z, 360)};
}

glm::quat LookRotation(glm::vec3 direction, glm::vec3 up) {
  float len = glm::length(direction);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  glm::vec3 z = direction / len;
  glm::vec3 x = glm::cross(up, z);
  // An up vector parallel to the direction leaves no side axis, so another one stands in: kUp, or
  // kRight when the direction is itself nearly vertical.
  if (glm::length(x) < 1e-6f) x = glm::cross(std::abs(z.y) < 0.9f ? kUp : kRight, z);
  x = glm::normalize(x);
  glm::vec3 y = glm::cross(z, x);
  return glm::quat_cast(glm::mat3(x, y, z));
}

float Repeat(float t, float length) {
  float r = t - std::floor(t / length) * length;
  // Repeat(-90, 360) gives 270. For a tiny negative t the sum can round to length itself, which
  // this turns into 0.
  return r >= length ? 0.0f : r;
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360);
  // From 350 to 10 Repeat gives 20, kept as it is; from 10 to 350 it gives 340, which becomes -20.
  return delta > 180 ? delta - 360 : delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  if (deltaTime <= 0) return current;
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x) and stays between 0 and 1 for large steps, so a long frame does not make
  // the spring explode.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float maxChange = maxSpeed * smoothTime;
  float change = std::clamp(current - target, -maxChange, maxChange);
  float goal = target;
  // The speed limit works by pulling towards a nearer substitute target; goal keeps the real one
  // for the overshoot test.
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  if ((goal - current > 0) == (output > goal)) {  // never overshoot
    output = goal;
    velocity = 0;
  }
  return output;
}

glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime, float deltaTime,
                     float maxSpeed) {
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
  return out;
}

}  // namespace eng
