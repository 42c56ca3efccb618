// Collider shapes. Colliders of one object form one compound: the object's Body moves them, or they are
// static (following the transform if code moves it). The object's scale applies to every shape.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/reflection.h"

namespace eng {

class Body;
class Physics;
struct ColliderShape;
struct PhysicsActor;

class Collider : public Behaviour {
 public:
  ~Collider() override;

  // A trigger does not collide: it reports the bodies inside it (OnTriggerEntered, OnTriggerInside).
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // The Body that moves this collider, if any.
  Body* attachedBody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Rebuilds the compound this collider is part of; setters call it.
  void ShapeChanged();
  // True the first time only: a collider that cannot be used says so once.
  bool FirstWarning() const { return !std::exchange(warned_, true); }
  template <class T>
  static void ReflectCommon(ClassBuilder<T>& c) {
    c.Field("isTrigger", &Collider::isTrigger_);
  }

 private:
  friend class Physics;
  // Makes the shape for the object's lossy scale, signs included (false: nothing to add).
  virtual bool MakeShape(glm::vec3 scale, ColliderShape& out) const = 0;

  bool isTrigger_ = false;
  mutable bool warned_ = false;
  Physics* physics_ = nullptr;
  PhysicsActor* actor_ = nullptr;
};

class BoxCollider final : public Collider {
  ENG_CLASS(BoxCollider)

 public:
  glm::vec3 size() const { return size_; }  // metres, full extents
  void SetSize(glm::vec3 size);
  glm::vec3 center() const { return center_; }  // in the object's axes
  void SetCenter(glm::vec3 center);
  static void Reflect(ClassBuilder<BoxCollider>& c);

 private:
  bool MakeShape(glm::vec3 scale, ColliderShape& out) const override;
  glm::vec3 size_{1};
  glm::vec3 center_{0};
};

class SphereCollider final : public Collider {
  ENG_CLASS(SphereCollider)

 public:
  float radius() const { return radius_; }  // metres; scaled by the largest scale axis
  void SetRadius(float radius);
  glm::vec3 center() const { return center_; }
  void SetCenter(glm::vec3 center);
  static void Reflect(ClassBuilder<SphereCollider>& c);

 private:
  bool MakeShape(glm::vec3 scale, ColliderShape& out) const override;
  float radius_ = 0.5f;
  glm::vec3 center_{0};
};

// Along the object's Y axis.
class CapsuleCollider final : public Collider {
  ENG_CLASS(CapsuleCollider)

 public:
  float radius() const { return radius_; }  // metres; scaled by the larger of the X and Z scales
  void SetRadius(float radius);
  float height() const { return height_; }  // metres, end to end, caps included; scaled by Y
  void SetHeight(float height);
  glm::vec3 center() const { return center_; }
  void SetCenter(glm::vec3 center);
  static void Reflect(ClassBuilder<CapsuleCollider>& c);

 private:
  bool MakeShape(glm::vec3 scale, ColliderShape& out) const override;
  float radius_ = 0.5f;
  float height_ = 2;
  glm::vec3 center_{0};
};

// Convex: the hull of the points, for any body. Not convex: a triangle mesh, for static and kinematic
// objects only (on a dynamic body it is left out, with a log line).
class MeshCollider final : public Collider {
  ENG_CLASS(MeshCollider)

 public:
  bool convex() const { return convex_; }
  void SetConvex(bool convex);
  const std::vector<glm::vec3>& points() const { return points_; }  // metres, object axes
  const std::vector<int>& indices() const { return indices_; }
  // Triangles are index triples, or consecutive point triples when there are no indices.
  void SetPoints(std::vector<glm::vec3> points);
  void SetMesh(std::vector<glm::vec3> points, std::vector<int> indices);
  static void Reflect(ClassBuilder<MeshCollider>& c);

 private:
  bool MakeShape(glm::vec3 scale, ColliderShape& out) const override;
  bool MakeHull(glm::vec3 scale, ColliderShape& out) const;
  bool MakeTriangles(glm::vec3 scale, ColliderShape& out) const;
  bool convex_ = false;
  std::vector<glm::vec3> points_;
  std::vector<int> indices_;
};

}  // namespace eng
