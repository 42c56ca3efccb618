// Internal to engine/physics: the Bullet side of the physics components. Only physics .cpp files
// include this; the public headers keep Bullet out of game code.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

class Body;
class Collider;
class Component;
class SceneObject;
struct PhysicsActor;

inline btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) {
  glm::quat r;
  r.x = q.x();
  r.y = q.y();
  r.z = q.z();
  r.w = q.w();
  return r;
}

// What a collider hands to the body builder: its shape, already scaled, placed in the object's axes.
struct ColliderShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;  // the triangles a mesh shape reads, kept alive with it
  glm::vec3 offset{0};                   // metres, in the object's axes, scale applied
};

// How a Bullet object moves: static objects never do (unless their transform moves), kinematic ones
// follow their transform, dynamic ones are simulated.
enum class Motion : uint8_t { Static, Kinematic, Dynamic };

// One Bullet object: the solid colliders of an object, or its triggers.
struct PhysicsPart {
  struct Child {
    Collider* collider;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    btTransform local;  // from the object's origin
  };

  PhysicsActor* actor = nullptr;
  std::unique_ptr<btRigidBody> rigid;
  std::unique_ptr<btCompoundShape> compound;  // when there is more than one child or an offset
  std::unique_ptr<btCollisionShape> stand;    // stands in for the shape of a body without solid colliders
  std::vector<Child> children;
  Motion motion = Motion::Static;
  bool trigger = false;
  bool placeholder = false;  // collides with nothing; only carries a body's mass and velocity
  // From the object's origin to the body's centre of mass: a moving body spins about the middle of its
  // shapes even when they sit away from the object's origin (a chunk of a model, say).
  btTransform principal = btTransform::getIdentity();

  bool live() const { return rigid != nullptr; }
};

// Everything one scene object brings to the physics world: its body (if any) and its colliders.
struct PhysicsActor {
  uint32_t id = 0;  // stable across rebuilds; names the actor in contact pairs
  SceneObject* object = nullptr;
  Body* body = nullptr;
  std::vector<Collider*> colliders;  // attached, in attach order
  PhysicsPart solid, trigger;
  glm::mat4 pose{0};   // the transform's matrix when last synced
  glm::vec3 scale{1};  // the absolute lossy scale the shapes were built with
  int layer = 0;       // the layer the filters were set for
  bool dirty = false;  // rebuild before the next step or query
  bool awake = true;   // the dynamic body was simulated in the last step
  bool listens = false;      // something on the object hears physics hooks, as of step `listenedAt`
  uint64_t listenedAt = 0;
  size_t index = 0;    // in Physics::actors_

  Motion motion() const;
};

// A dynamics world whose single fixed step is callable without the substepping logic of stepSimulation
// (which skips steps below FLT_EPSILON seconds).
class StepWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void StepFixed(btScalar seconds) {
    saveKinematicState(seconds);
    applyGravity();
    internalSingleStepSimulation(seconds);
    clearForces();
  }
  // An object's bounds padded by its own contact distance (at most Bullet's 2 cm): a small chunk makes
  // contacts only within a few millimetres, and wider bounds only pair it with neighbours it cannot touch.
  void UpdateBounds(btCollisionObject& object);
  void updateAabbs() override;

 protected:
  // Damping only: Bullet also predicts each pose here, which only swept collisions (off) read, and it does
  // so for sleeping bodies too.
  void predictUnconstraintMotion(btScalar seconds) override;
  // Bodies share an island only while they touch. Bullet joins every pair whose bounds overlap, so a field of
  // settled chunks becomes a few large islands that one rocking chunk keeps awake.
  void calculateSimulationIslands() override;
};

// Leaves out of the solver the pairs that join two islands: such a pair has no contacts (touching pairs share
// an island), and solving it with one island would pull in, and push gravity once more onto, a body of the other.
class IslandDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;
};

// Pairs are made only for objects whose layers collide and which can affect each other.
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// The Bullet objects behind one Physics, in construction order.
struct BulletWorld {
  BulletWorld();
  ~BulletWorld();

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<IslandDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<StepWorld> world;
  PairFilter filter;
};

// Logs once per run that physics components are in a world without the service.
void WarnNoPhysics(const Component& component);

inline PhysicsPart* PartOf(const btCollisionObject* o) { return static_cast<PhysicsPart*>(o->getUserPointer()); }

}  // namespace eng
