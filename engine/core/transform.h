// Position, rotation and scale of a scene object, local to its parent, with cached world values.
#pragma once
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

// Stores a local position, rotation and scale, and caches a world matrix and rotation computed
// from them and the ancestors' poses. Rotations are held as quaternions; the Euler accessors
// convert on the way in and out, so angles may read back differently from how they were set. Moves
// and turns are in local space unless the caller asks for world space.
enum class Space { Local, World };

class Transform final : public Component {
 public:
  const ClassInfo& Class() const override;

  // --- Local pose ---
  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  glm::vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalPosition(glm::vec3 p);
  void SetLocalRotation(glm::quat q);
  void SetLocalScale(glm::vec3 s);
  void SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(Euler(degrees)); }

  // --- World pose ---
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const { return EulerAngles(rotation()); }
  // The product of the local scales up to the root, not read from the cached matrix.
  glm::vec3 lossyScale() const;
  void SetPosition(glm::vec3 p);
  void SetRotation(glm::quat q);
  void SetEulerAngles(glm::vec3 degrees) { SetRotation(Euler(degrees)); }
  const glm::mat4& localToWorld() const;
  glm::vec3 forward() const { return rotation() * kForward; }
  glm::vec3 right() const { return rotation() * kRight; }
  glm::vec3 up() const { return rotation() * kUp; }

  // --- Helpers ---
  void Translate(glm::vec3 offset, Space space = Space::Local);
  void Rotate(glm::vec3 eulerDegrees, Space space = Space::Local);
  void Rotate(glm::vec3 axis, float degrees, Space space = Space::Local);
  void LookAt(glm::vec3 target, glm::vec3 up = kUp);
  // Turns only: position and scale play no part, unlike in TransformPoint, so lengths are kept.
  glm::vec3 TransformDirection(glm::vec3 d) const { return rotation() * d; }
  glm::vec3 InverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }
  glm::vec3 TransformPoint(glm::vec3 p) const;
  glm::vec3 InverseTransformPoint(glm::vec3 p) const;

  // --- Hierarchy (of the object) ---
  Transform* parent() const;
  void SetParent(Transform* parent, bool keepWorldPose = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  Transform* Find(std::string_view path) const;  // "A/B" below this transform

 private:
  // World::CloneTree writes the local fields directly, which needs no MarkDirty because a new
  // transform starts dirty.
  friend class SceneObject;
  friend class World;
  void MarkDirty();
  void Update() const;

  glm::vec3 localPosition_{0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1};
  // Valid only while dirty_ is false; mutable because const getters refresh it through Update.
  mutable glm::mat4 world_{1};
  mutable glm::quat worldRotation_{1, 0, 0, 0};
  mutable bool dirty_ = true;
};

}  // namespace eng
