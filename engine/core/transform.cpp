// Transform poses with lazily cached world matrices.
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"

namespace eng {

namespace {
// Keeps local position, rotation and scale as the source of truth and derives world values from
// them on demand. Setters store a local value and mark the subtree dirty; getters call Update,
// which rebuilds the cached matrix and rotation through the parents. World-space setters convert
// into the parent's space and then go through the local ones.
struct TransformClass {
  static constexpr const char* kClassName = "Transform";
};
}  // namespace

// The table is built once, on first use. It lists no fields or methods and leaves create null, so
// it serves only to identify the class.
const ClassInfo& Transform::Class() const {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = TransformClass::kClassName;
    c.type = &typeid(Transform);
    return c;
  }();
  return info;
}

void Transform::MarkDirty() {
  if (dirty_) return;  // a dirty transform's descendants are dirty already
  dirty_ = true;
  for (auto& child : object().children_) child->transform_->MarkDirty();
}

// Parents are brought up to date first, so a clean transform never sits below a dirty one.
// MarkDirty relies on this when it stops early.
void Transform::Update() const {
  if (!dirty_) return;
  // Read from right to left: a point is scaled, then rotated, then moved.
  glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1), localScale_);
  if (SceneObject* p = object().parent_) {
    const Transform& pt = *p->transform_;
    pt.Update();
    world_ = pt.world_ * local;
    // Normalizing keeps rounding errors from building up along a deep chain.
    worldRotation_ = glm::normalize(pt.worldRotation_ * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(glm::vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(glm::quat q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(glm::vec3 s) {
  localScale_ = s;
  MarkDirty();
}

const glm::mat4& Transform::localToWorld() const {
  Update();
  return world_;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat Transform::rotation() const {
  Update();
  return worldRotation_;
}

// Multiplies scales axis by axis and ignores rotations, so it is only approximate below rotated
// parents with uneven scale. Local (1,2,1) under (2,2,2) gives (2,4,2).
glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  for (SceneObject* p = object().parent_; p; p = p->parent_) s *= p->transform_->localScale_;
  return s;
}

void Transform::SetPosition(glm::vec3 p) {
  // With an unrotated, unscaled parent at x = 10, world x = 12 becomes local x = 2.
  if (SceneObject* parent = object().parent_)
    SetLocalPosition(glm::vec3(glm::inverse(parent->transform_->localToWorld()) * glm::vec4(p, 1)));
  else
    SetLocalPosition(p);
}

void Transform::SetRotation(glm::quat q) {
  if (SceneObject* parent = object().parent_)
    SetLocalRotation(glm::inverse(parent->transform_->rotation()) * q);
  else
    SetLocalRotation(q);
}

void Transform::Translate(glm::vec3 offset, Space space) {
  // A local offset is turned by the rotation but not scaled, so its length stays in world units.
  SetPosition(position() + (space == Space::Local ? rotation() * offset : offset));
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space space) {
  glm::quat q = Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Local)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(glm::vec3 axis, float degrees, Space space) {
  // An axis of almost no length cannot be normalized, so the rotation stays as it is.
  if (glm::length(axis) < 1e-9f) return;
  glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Local)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::LookAt(glm::vec3 target, glm::vec3 up) {
  glm::vec3 dir = target - position();
  // A target at the object's own position gives no direction to face.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, up));
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1)); }

glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(p, 1));
}

Transform* Transform::parent() const {
  SceneObject* p = object().parent();
  return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  object().SetParent(parent ? &parent->object() : nullptr, keepWorldPose);
}

int Transform::childCount() const { return static_cast<int>(object().ChildCount()); }

Transform* Transform::GetChild(int index) const {
  // A negative index must be caught before the cast, which would turn it into a huge one.
  SceneObject* c = index >= 0 ? object().Child(static_cast<size_t>(index)) : nullptr;
  return c ? &c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  SceneObject* o = object().Find(path);
  return o ? &o->transform() : nullptr;
}

}  // namespace eng
