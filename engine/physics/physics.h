// The physics service of one world: rigid bodies on Bullet, layers, ray casts, and the trigger and
// contact hooks that follow each step. Headless and deterministic: one thread, fixed steps only.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ref.h"

namespace eng {

class Body;
class Collider;
class SceneObject;
class World;
struct BulletWorld;
struct PhysicsActor;
struct PhysicsPart;
struct RayQuery;
enum class Motion : uint8_t;

struct RayHit {
  SceneObject* object = nullptr;
  Collider* collider = nullptr;
  Body* body = nullptr;  // null for static colliders
  glm::vec3 point{0};
  glm::vec3 normal{0};  // unit, facing the ray's origin
  float distance = 0;   // metres from the origin
};

class Physics {
 public:
  static constexpr int kLayers = 32;
  static constexpr float kMaxRayDistance = 1e5f;  // metres; longer rays are cut, for float precision
  // Contacts and trigger overlaps count from this separation, so resting pairs do not flicker (metres).
  static constexpr float kTouchDistance = 0.005f;

  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Registers Body and the colliders with the scene file types.
  static void RegisterTypes();
  // Sets world.physics and world.physicsStep to this. The world must not step after this is destroyed;
  // its objects may outlive it (their components let go of it).
  void Connect(World& world);

  // --- Simulation ---
  // One fixed step: syncs moved transforms, layers and forces, simulates, writes dynamic poses back to
  // the transforms, then calls the hooks, on the behaviours of both objects of each pair:
  // - OnTriggerEntered on the first step an object's colliders overlap a trigger, OnTriggerInside on each
  //   later step they still do; once per object pair, however many colliders overlap;
  // - OnContact on the step two solid objects start touching, not again until they part.
  // At least one side must have a Body (kinematic counts): static colliders are never reported.
  // Pairs are gathered before any hook runs, so hooks may remove objects or switch colliders off.
  void Step(float seconds);
  glm::vec3 gravity() const { return gravity_; }
  void SetGravity(glm::vec3 metresPerSecondSquared);
  uint64_t stepCount() const { return stepCount_; }

  // --- Layers (the scene object's layer, 0..31; every pair collides by default) ---
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  // --- Queries (see the poses of the last step; shapes added or changed since are built first) ---
  // The nearest hit along `direction` within `maxDistance`, on layers in `layerMask`. Colliders the ray
  // starts inside are not hit.
  std::optional<RayHit> RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                uint32_t layerMask = ~0u, bool hitTriggers = false);
  // One hit per collider, nearest first.
  std::vector<RayHit> RayCastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                 uint32_t layerMask = ~0u, bool hitTriggers = false);

 private:
  friend class Body;
  friend class Collider;
  struct RayNode {
    const void* node;  // a btDbvtNode
    float enter;       // metres along the ray
  };
  enum class EventKind : uint8_t { Entered, Inside, Contact };
  struct Event {
    EventKind kind;
    Ref<SceneObject> a, b;
    glm::vec3 point{0};
    glm::vec3 normal{0};  // from b towards a
  };
  // Nonzero pair keys in open addressing: refilled every step without allocating.
  struct PairSet {
    std::vector<uint64_t> slots;
    void Reset(size_t most);  // room for `most` keys
    bool Insert(uint64_t key);  // false when it was there
    bool Contains(uint64_t key) const;
  };

  // --- Used by the components ---
  void Attach(Body& body);
  void Detach(Body& body);
  void Attach(Collider& collider);
  void Detach(Collider& collider);
  void MarkDirty(PhysicsActor& actor);
  void ApplyBodySettings(PhysicsActor& actor);

  // --- Building ---
  PhysicsActor& ActorOf(SceneObject& object);
  void DestroyIfEmpty(PhysicsActor& actor);
  void Flush();
  void BalanceTrees();
  void Rebuild(PhysicsActor& actor);
  void BuildPart(PhysicsActor& actor, PhysicsPart& part, bool trigger, Motion motion);
  void AddToWorld(PhysicsPart& part);
  void RemoveParts(PhysicsActor& actor);
  void SetFilter(PhysicsActor& actor);

  // --- Stepping ---
  void Sync(float seconds);
  void SyncPose(PhysicsActor& actor);
  void ApplyPending(PhysicsActor& actor, float seconds);
  void WriteBack();
  void CollectEvents();
  bool Listens(PhysicsActor& actor);
  void Dispatch();

  // --- Queries ---
  void RunRay(RayQuery& query);

  std::unique_ptr<BulletWorld> bullet_;
  glm::vec3 gravity_{0, -9.81f, 0};
  std::array<uint32_t, kLayers> layerMasks_;
  uint64_t stepCount_ = 0;
  uint32_t nextActorId_ = 1;
  std::vector<std::unique_ptr<PhysicsActor>> actors_;
  std::unordered_map<const SceneObject*, PhysicsActor*> byObject_;
  std::vector<PhysicsActor*> dirty_;
  bool filtersDirty_ = false;
  // Touching actor pairs (smaller id in the high half) after the last step, and this step's events.
  PairSet triggerPairs_, contactPairs_, nextTriggerPairs_, nextContactPairs_;
  std::vector<Event> events_;
  std::vector<RayNode> rayStack_;  // kept between ray casts to spare the allocation
  std::array<int, 2> balancedLeaves_{};  // leaves in each broadphase tree when it was last rebuilt
};

}  // namespace eng
