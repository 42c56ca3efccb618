// Ray casts: a near-first walk of the broadphase's trees finds the candidates, then each collider's shape
// is tested on its own so the hit names its collider. Boxes and spheres are solved directly; other shapes
// go through Bullet.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/scene_object.h"
#include "engine/physics/actor.h"
#include "engine/physics/physics.h"

namespace eng {

struct RayQuery {
  btVector3 from, dir;  // dir is a unit vector
  float maxDistance;
  uint32_t layerMask;
  bool hitTriggers;
  bool all;
  std::optional<RayHit> nearest;
  std::vector<RayHit> hits;

  float limit() const { return all || !nearest ? maxDistance : nearest->distance; }
};

namespace {

constexpr float kHuge = 1e30f;

// Entry distance into a box centred at the origin of `pose`; false when missed or starting inside.
bool HitBox(const btBoxShape& box, const btTransform& pose, const btVector3& from, const btVector3& dir, float limit,
            float& distance, btVector3& normal) {
  const btVector3 half = box.getHalfExtentsWithMargin();
  const btMatrix3x3& basis = pose.getBasis();
  const btVector3 o = pose.invXform(from);
  const btVector3 d = dir * basis;  // into the box's axes
  float enter = -kHuge, exit = kHuge;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float t0 = (-half[i] - o[i]) * inv, t1 = (half[i] - o[i]) * inv;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    exit = std::min(exit, t1);
    if (enter > exit) return false;
  }
  if (axis < 0 || enter < 0 || enter > limit) return false;
  btVector3 n(0, 0, 0);
  n[axis] = d[axis] > 0 ? -1 : 1;
  distance = enter;
  normal = basis * n;
  return true;
}

bool HitSphere(const btSphereShape& sphere, const btTransform& pose, const btVector3& from, const btVector3& dir,
               float limit, float& distance, btVector3& normal) {
  const btScalar r = sphere.getRadius();
  const btVector3 oc = from - pose.getOrigin();
  const btScalar c = oc.length2() - r * r;
  if (c < 0) return false;  // starts inside
  const btScalar b = oc.dot(dir);
  const btScalar disc = b * b - c;
  if (b > 0 || disc < 0) return false;
  const btScalar t = -b - std::sqrt(disc);
  if (t > limit) return false;
  distance = t;
  normal = (oc + dir * t).normalized();
  return true;
}

// Keeps Bullet's nearest hit on one shape.
struct ShapeResult final : btCollisionWorld::RayResultCallback {
  btVector3 normal{0, 0, 0};
  const btTransform* pose = nullptr;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : pose->getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

bool HitShape(const btCollisionShape& shape, const btTransform& pose, btCollisionObject* object, const btVector3& from,
              const btVector3& dir, float limit, float& distance, btVector3& normal) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      return HitBox(static_cast<const btBoxShape&>(shape), pose, from, dir, limit, distance, normal);
    case SPHERE_SHAPE_PROXYTYPE:
      return HitSphere(static_cast<const btSphereShape&>(shape), pose, from, dir, limit, distance, normal);
    default: break;
  }
  btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), from + dir * limit);
  ShapeResult result;
  result.pose = &pose;
  result.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // finer normals than the default
  btCollisionWorld::rayTestSingle(a, b, object, &shape, pose, result);
  if (!result.hasHit() || result.m_closestHitFraction <= 0) return false;  // none, or starting inside
  distance = result.m_closestHitFraction * limit;
  normal = result.normal.safeNormalize();
  return true;
}

// Tests each child shape of one broadphase candidate against the ray.
void TestCandidate(RayQuery& q, btCollisionObject* object) {
  const PhysicsPart& part = *PartOf(object);
  if (part.placeholder || (part.trigger && !q.hitTriggers)) return;
  const PhysicsActor& actor = *part.actor;
  if (!((q.layerMask >> actor.object->layer()) & 1u)) return;  // the live layer, changed or not
  const btTransform& w = object->getWorldTransform();
  const bool compound = part.compound != nullptr;
  for (const PhysicsPart::Child& child : part.children) {
    btTransform pose = compound ? w * child.local : w;
    float distance;
    btVector3 normal;
    if (!HitShape(*child.shape, pose, object, q.from, q.dir, q.limit(), distance, normal)) continue;
    RayHit h{actor.object, child.collider, actor.body, ToGlm(q.from + q.dir * distance), ToGlm(normal), distance};
    if (q.all)
      q.hits.push_back(h);
    else if (!q.nearest || distance < q.nearest->distance)
      q.nearest = h;
  }
}

// Where the ray enters a node's bounds, or a negative number when it misses them within `limit`.
// Written without branches: it runs for both children of every node the ray reaches.
float Enter(const btDbvtVolume& box, const btVector3& from, const btVector3& inverse, float limit) {
  const float ax = (box.Mins().x() - from.x()) * inverse.x(), bx = (box.Maxs().x() - from.x()) * inverse.x();
  const float ay = (box.Mins().y() - from.y()) * inverse.y(), by = (box.Maxs().y() - from.y()) * inverse.y();
  const float az = (box.Mins().z() - from.z()) * inverse.z(), bz = (box.Maxs().z() - from.z()) * inverse.z();
  const float t0 = std::max({0.0f, std::min(ax, bx), std::min(ay, by), std::min(az, bz)});
  const float t1 = std::min({limit, std::max(ax, bx), std::max(ay, by), std::max(az, bz)});
  return t0 <= t1 ? t0 : -1;
}

// A unit direction and a usable distance; false for rays that cannot hit anything.
bool MakeQuery(glm::vec3 origin, glm::vec3 direction, float maxDistance, btVector3& from, btVector3& dir, float& max) {
  float length = glm::length(direction);
  if (!(length > 1e-12f) || !std::isfinite(length) || !(maxDistance > 0)) return false;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
  from = ToBt(origin);
  dir = ToBt(direction / length);
  max = std::min(maxDistance, Physics::kMaxRayDistance);
  return true;
}

}  // namespace

void Physics::RunRay(RayQuery& q) {
  Flush();
  // Near nodes first, and nothing beyond the nearest hit so far: Bullet's own ray walk cannot stop early.
  btVector3 inverse;
  for (int i = 0; i < 3; ++i) inverse[i] = q.dir[i] == 0 ? kHuge : 1 / q.dir[i];
  std::vector<RayNode>& stack = rayStack_;
  stack.clear();
  for (const btDbvt& tree : bullet_->broadphase->m_sets)
    if (tree.m_root)
      if (float t = Enter(tree.m_root->volume, q.from, inverse, q.limit()); t >= 0) stack.push_back({tree.m_root, t});
  while (!stack.empty()) {
    RayNode item = stack.back();
    stack.pop_back();
    if (item.enter > q.limit()) continue;
    const btDbvtNode* node = static_cast<const btDbvtNode*>(item.node);
    if (node->isleaf()) {
      auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
      TestCandidate(q, static_cast<btCollisionObject*>(proxy->m_clientObject));
      continue;
    }
    float t0 = Enter(node->childs[0]->volume, q.from, inverse, q.limit());
    float t1 = Enter(node->childs[1]->volume, q.from, inverse, q.limit());
    const btDbvtNode* first = node->childs[0];
    const btDbvtNode* second = node->childs[1];
    if (t1 >= 0 && (t0 < 0 || t1 < t0)) {
      std::swap(first, second);
      std::swap(t0, t1);
    }
    // The nearer child goes on top.
    if (t1 >= 0) stack.push_back({second, t1});
    if (t0 >= 0) stack.push_back({first, t0});
  }
}

std::optional<RayHit> Physics::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                                       bool hitTriggers) {
  RayQuery q{{}, {}, 0, layerMask, hitTriggers, false, {}, {}};
  if (!MakeQuery(origin, direction, maxDistance, q.from, q.dir, q.maxDistance)) return std::nullopt;
  RunRay(q);
  return q.nearest;
}

std::vector<RayHit> Physics::RayCastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                                        bool hitTriggers) {
  RayQuery q{{}, {}, 0, layerMask, hitTriggers, true, {}, {}};
  if (!MakeQuery(origin, direction, maxDistance, q.from, q.dir, q.maxDistance)) return {};
  RunRay(q);
  auto nearer = [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; };
  std::stable_sort(q.hits.begin(), q.hits.end(), nearer);
  return std::move(q.hits);
}

}  // namespace eng
