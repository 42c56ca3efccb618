// The physics service: Bullet's world, the actors the components make, and the fixed step.
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/actor.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"

namespace eng {

namespace {
constexpr float kMinMass = 1e-6f;       // kilograms; Bullet reads a zero mass as static
constexpr float kFriction = 0.6f;
constexpr float kStandRadius = 0.01f;   // metres; the shape of a body with no solid collider
// Bullet's pools start at 4096; shattered targets make more pairs than that.
constexpr int kPoolSize = 8192;
// A body sleeps after this long with its surface moving slower than kSleepSpeed; Bullet's own 0.8 m/s
// and 1 rad/s freeze slow slides yet keep small rocking chunks awake.
constexpr float kSleepSeconds = 0.5f;
constexpr float kSleepSpeed = 0.1f;        // metres per second
constexpr float kMinSleepRadius = 0.05f;   // metres

// Scale is left out, because a Bullet transform holds only rotation and position. It reaches the
// shapes through MakeShape instead.
btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

PhysicsPart* Parts(PhysicsActor& a, int i) { return i == 0 ? &a.solid : &a.trigger; }
}  // namespace

void WarnNoPhysics(const Component& c) {
  static bool warned = false;  // one line per run is enough to find the missing service
  if (!std::exchange(warned, true))
    LogWarning("{}: {} does nothing: the world has no physics", c.object().Path(), c.Class().name);
}

// Worked out afresh from the Body on each call, while each part keeps the motion it was built with
// until the next Rebuild.
Motion PhysicsActor::motion() const {
  if (!body) return Motion::Static;
  return body->kinematic() ? Motion::Kinematic : Motion::Dynamic;
}

// Bullet asks this when two bounds start to overlap. Both sides must accept the other's layer, and
// a placeholder's group and mask of 0 fail the first test.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask)) return false;
  if (!(b->m_collisionFilterGroup & a->m_collisionFilterMask)) return false;
  const PhysicsPart* pa = PartOf(static_cast<const btCollisionObject*>(a->m_clientObject));
  const PhysicsPart* pb = PartOf(static_cast<const btCollisionObject*>(b->m_clientObject));
  // The solid and trigger parts of one object share its pose and often overlap, so without this an
  // object would enter its own trigger.
  if (pa->actor == pb->actor) return false;
  // This holds for triggers as well: a trigger with no Body does not notice a collider with no
  // Body.
  if (pa->motion == Motion::Static && pb->motion == Motion::Static) return false;
  // Solid pairs need something simulated; a trigger also notices kinematic bodies.
  if (!pa->trigger && !pb->trigger && pa->motion != Motion::Dynamic && pb->motion != Motion::Dynamic) return false;
  // A collider on a child of a body's object is its own static object: it must not push its parent.
  const SceneObject& oa = *pa->actor->object;
  const SceneObject& ob = *pb->actor->object;
  return !oa.IsChildOf(ob) && !ob.IsChildOf(oa);
}

void StepWorld::calculateSimulationIslands() {
  btSimulationIslandManager& islands = *getSimulationIslandManager();
  btCollisionObjectArray& objects = getCollisionObjectArray();
  // As Bullet numbers them: moving objects only, in order (static ones never join an island).
  int count = 0;
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject& o = *objects[i];
    if (!o.isStaticOrKinematicObject()) o.setIslandTag(count++);
    o.setCompanionId(-1);
    o.setHitFraction(1);
  }
  islands.initUnionFind(count);
  btDispatcher& pairs = *getDispatcher();
  for (int i = 0; i < pairs.getNumManifolds(); ++i) {
    const btPersistentManifold& m = *pairs.getManifoldByIndexInternal(i);
    if (m.getNumContacts() == 0) continue;
    const btCollisionObject* a = m.getBody0();
    const btCollisionObject* b = m.getBody1();
    if (a->mergesSimulationIslands() && b->mergesSimulationIslands())
      islands.getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
  }
  islands.storeIslandActivationState(this);
}

void StepWorld::UpdateBounds(btCollisionObject& object) {
  const btCollisionShape& shape = *object.getCollisionShape();
  btVector3 lo, hi;
  shape.getAabb(object.getWorldTransform(), lo, hi);
  const btScalar pad = std::min(gContactBreakingThreshold, shape.getContactBreakingThreshold(gContactBreakingThreshold));
  const btVector3 padding(pad, pad, pad);
  // As Bullet does: a moving object this large has run away; it stops rather than swamp the tree.
  if (!object.isStaticObject() && !((hi - lo).length2() < btScalar(1e12))) {
    object.setActivationState(DISABLE_SIMULATION);
    return;
  }
  getBroadphase()->setAabb(object.getBroadphaseHandle(), lo - padding, hi + padding, getDispatcher());
}

void StepWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i)
    if (m_collisionObjects[i]->isActive()) UpdateBounds(*m_collisionObjects[i]);
}

void StepWorld::predictUnconstraintMotion(btScalar seconds) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.isActive() && !body.isStaticOrKinematicObject()) body.applyDamping(seconds);
  }
}

bool IslandDispatcher::needsResponse(const btCollisionObject* a, const btCollisionObject* b) {
  if (!btCollisionDispatcher::needsResponse(a, b)) return false;
  return a->getIslandTag() < 0 || b->getIslandTag() < 0 || a->getIslandTag() == b->getIslandTag();
}

namespace {
// The broadphase pairs objects whose padded tree boxes overlap, several centimetres wider than the objects'
// own bounds; the narrow phase runs only once the bounds themselves (which carry the contact distance) meet.
void NearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const btBroadphaseProxy& a = *pair.m_pProxy0;
  const btBroadphaseProxy& b = *pair.m_pProxy1;
  // What Bullet's own test would decide first, without its filter checks: nothing to do while both rest.
  if (!static_cast<const btCollisionObject*>(a.m_clientObject)->isActive() &&
      !static_cast<const btCollisionObject*>(b.m_clientObject)->isActive())
    return;
  if (TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax)) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  // Apart by more than the contact distance: the points it kept would have gone in this step anyway.
  if (!pair.m_algorithm) return;
  static btManifoldArray manifolds;  // scratch, kept to spare an allocation per pair
  manifolds.resize(0);
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i)
    if (manifolds[i]->getNumContacts() > 0) manifolds[i]->clearManifold();
}
}  // namespace

BulletWorld::BulletWorld() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kPoolSize;
  config = std::make_unique<btDefaultCollisionConfiguration>(info);
  dispatcher = std::make_unique<IslandDispatcher>(config.get());
  dispatcher->setNearCallback(&NearPair);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<StepWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setForceUpdateAllAabbs(false);  // moved static objects update their own bounds
  world->getDispatchInfo().m_useContinuous = false;  // no swept bounds: fewer pairs, and nothing uses them
  // Bullet keeps this one per process; every Physics sets the same value, so runs stay deterministic.
  gDeactivationTime = kSleepSeconds;
  world->getPairCache()->setOverlapFilterCallback(&filter);
}

BulletWorld::~BulletWorld() = default;

// --- The service ---

Physics::Physics() : bullet_(std::make_unique<BulletWorld>()) {
  layerMasks_.fill(~0u);
  bullet_->world->setGravity(ToBt(gravity_));
}

// Components can outlive the service. Clearing their pointers makes a later Detach return at once
// instead of reaching a freed actor.
Physics::~Physics() {
  for (auto& a : actors_) {
    if (a->body) {
      a->body->physics_ = nullptr;
      a->body->actor_ = nullptr;
    }
    for (Collider* c : a->colliders) {
      c->physics_ = nullptr;
      c->actor_ = nullptr;
    }
    // Bullet's world does not own the bodies, so they are taken out of it before they are freed.
    RemoveParts(*a);
  }
  actors_.clear();
}

void Physics::RegisterTypes() {
  Types::Register<Body>();
  Types::Register<BoxCollider>();
  Types::Register<SphereCollider>();
  Types::Register<CapsuleCollider>();
  Types::Register<MeshCollider>();
}

void Physics::Connect(World& world) {
  world.physics = this;
  world.physicsStep = [this](float seconds) { Step(seconds); };
}

void Physics::SetGravity(glm::vec3 g) {
  gravity_ = g;
  bullet_->world->setGravity(ToBt(g));
  // Dynamic bodies are built to ignore the world's gravity, so each needs the new value set on it;
  // this also wakes sleeping ones.
  for (auto& a : actors_) ApplyBodySettings(*a);
}

void Physics::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) {
    LogWarning("physics: layers {} and {} are not both in 0..31", a, b);
    return;
  }
  auto set = [collide](uint32_t& mask, int layer) {
    mask = collide ? mask | (1u << layer) : mask & ~(1u << layer);
  };
  set(layerMasks_[a], b);
  set(layerMasks_[b], a);
  filtersDirty_ = true;
}

bool Physics::LayersCollide(int a, int b) const {
  if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
  // One lookup is enough because SetLayerCollision writes both halves. The range check above also
  // keeps the shift below 32.
  return (layerMasks_[a] >> b) & 1u;
}

// --- Components joining and leaving ---

PhysicsActor& Physics::ActorOf(SceneObject& object) {
  // An object has one actor, shared by its Body and all its colliders and made by whichever
  // attaches first.
  if (auto it = byObject_.find(&object); it != byObject_.end()) return *it->second;
  auto a = std::make_unique<PhysicsActor>();
  // Ids count up from 1, so a pair key is not zero, which PairSet reads as an empty slot.
  a->id = nextActorId_++;
  a->object = &object;
  a->layer = object.layer();
  a->index = actors_.size();
  a->solid.actor = a->trigger.actor = a.get();
  PhysicsActor& ref = *a;
  byObject_.emplace(&object, a.get());
  // The vector holds pointers, so actors stay at the same address as it grows, and the raw
  // pointers in byObject_, the parts and the components stay valid.
  actors_.push_back(std::move(a));
  return ref;
}

void Physics::Attach(Body& body) {
  if (body.physics_) return;
  PhysicsActor& a = ActorOf(body.object());
  if (a.body) {
    LogWarning("{}: a second Body on one object does nothing", body.object().Path());
    return;
  }
  a.body = &body;
  body.physics_ = this;
  body.actor_ = &a;
  MarkDirty(a);
}

void Physics::Detach(Body& body) {
  if (!body.physics_) return;
  PhysicsActor& a = *body.actor_;
  // Read while the Bullet body still exists, since the calls below lead to its removal.
  if (btRigidBody* r = a.solid.rigid.get(); r && a.solid.motion == Motion::Dynamic) {
    body.velocity_ = ToGlm(r->getLinearVelocity());  // for when it comes back
    body.angularVelocity_ = ToGlm(r->getAngularVelocity());
  }
  a.body = nullptr;
  body.physics_ = nullptr;
  body.actor_ = nullptr;
  MarkDirty(a);
  // Must come last, as it may free `a`.
  DestroyIfEmpty(a);
}

void Physics::Attach(Collider& collider) {
  if (collider.physics_) return;
  PhysicsActor& a = ActorOf(collider.object());
  a.colliders.push_back(&collider);
  collider.physics_ = this;
  collider.actor_ = &a;
  MarkDirty(a);
}

void Physics::Detach(Collider& collider) {
  if (!collider.physics_) return;
  PhysicsActor& a = *collider.actor_;
  std::erase(a.colliders, &collider);
  collider.physics_ = nullptr;
  collider.actor_ = nullptr;
  // The built part still points at this collider until its children are cleared, so a removal has
  // to queue a rebuild.
  MarkDirty(a);
  DestroyIfEmpty(a);
}

void Physics::MarkDirty(PhysicsActor& a) {
  // The flag keeps an actor from being queued twice.
  if (a.dirty) return;
  a.dirty = true;
  dirty_.push_back(&a);
}

void Physics::DestroyIfEmpty(PhysicsActor& a) {
  if (a.body || !a.colliders.empty()) return;
  RemoveParts(a);
  // Otherwise the next Flush would follow a pointer to a freed actor.
  std::erase(dirty_, &a);
  byObject_.erase(a.object);
  size_t i = a.index;
  // The last actor fills the gap, which avoids shifting the rest: removing index 2 of 5 moves
  // actor 4 into slot 2 and corrects its index. The order of actors_ is therefore not stable.
  if (i + 1 != actors_.size()) {
    std::swap(actors_[i], actors_.back());
    actors_[i]->index = i;
  }
  actors_.pop_back();  // frees `a`
}

// --- Building Bullet objects ---

void Physics::Flush() {
  for (size_t i = 0; i < dirty_.size(); ++i) Rebuild(*dirty_[i]);
  dirty_.clear();
  BalanceTrees();
}

// Bullet grows its two trees (moving objects, and those that have kept still for two steps) one insertion at
// a time; a level's worth of them inserted like that makes a lopsided tree that every ray walks deep into.
// A tree is rebuilt whole once a quarter of it has come or gone since the last time.
void Physics::BalanceTrees() {
  for (int i = 0; i < 2; ++i) {
    btDbvt& tree = bullet_->broadphase->m_sets[i];
    const int leaves = tree.m_leaves;
    int& before = balancedLeaves_[static_cast<size_t>(i)];
    if (4 * std::abs(leaves - before) <= std::max(leaves, before)) continue;
    tree.optimizeTopDown();
    before = leaves;
  }
}

void Physics::Rebuild(PhysicsActor& a) {
  a.dirty = false;
  // A body keeps its motion through a change of shape, or from kinematic to dynamic.
  PhysicsPart& old = a.solid;
  // Taken before RemoveParts frees the old body. With nothing to carry, the velocities stored in
  // the Body are used further down.
  bool carried = old.rigid && old.motion != Motion::Static;
  btVector3 velocity = carried ? old.rigid->getLinearVelocity() : btVector3(0, 0, 0);
  btVector3 spin = carried ? old.rigid->getAngularVelocity() : btVector3(0, 0, 0);
  RemoveParts(a);

  const Transform& t = a.object->transform();
  // The scale is baked into the shapes, and SyncPose compares against this copy to tell when they
  // are out of date.
  a.scale = t.lossyScale();
  a.layer = a.object->layer();
  Motion motion = a.motion();
  BuildPart(a, a.solid, false, motion);
  // The trigger part is never dynamic: on a moving body it is placed by WriteBack, not by the
  // solver.
  BuildPart(a, a.trigger, true, motion == Motion::Static ? Motion::Static : Motion::Kinematic);

  btTransform pose = PoseOf(t);
  for (int i = 0; i < 2; ++i) {
    PhysicsPart& part = *Parts(a, i);
    if (btRigidBody* r = part.rigid.get()) {
      // Bullet's body sits at the shapes' centre, not at the object's origin. With a principal
      // offset of (0, 1, 0), an unrotated object at (5, 0, 0) gets its body at (5, 1, 0).
      r->setWorldTransform(pose * part.principal);
      // Both poses start equal, or a new kinematic body would seem to have jumped here from the
      // origin and get a huge velocity.
      r->setInterpolationWorldTransform(pose * part.principal);
    }
  }
  if (motion == Motion::Dynamic && a.solid.rigid) {
    if (!carried) {
      velocity = ToBt(a.body->velocity_);
      spin = ToBt(a.body->angularVelocity_);
    }
    a.solid.rigid->setLinearVelocity(velocity);
    a.solid.rigid->setAngularVelocity(spin);
    ApplyBodySettings(a);
  }
  // Added only now because Bullet takes the bounds from the pose at the moment of adding.
  AddToWorld(a.solid);
  AddToWorld(a.trigger);
  // Marks this pose as already synced, so the next SyncPose does not take it for a move.
  a.pose = t.localToWorld();
  a.awake = true;
}

void Physics::BuildPart(PhysicsActor& a, PhysicsPart& part, bool trigger, Motion motion) {
  part.trigger = trigger;
  part.motion = motion;
  part.placeholder = false;
  for (Collider* c : a.colliders) {
    if (c->isTrigger() != trigger) continue;
    ColliderShape s;
    if (!c->MakeShape(a.scale, s)) continue;
    if (s.shape->isConcave() && motion == Motion::Dynamic) {
      if (c->FirstWarning())
        LogWarning("{}: a MeshCollider that is not convex cannot move with a dynamic Body; it is left out",
            a.object->Path());
      continue;
    }
    btTransform local(btQuaternion::getIdentity(), ToBt(s.offset));
    part.children.push_back({c, std::move(s.shape), std::move(s.mesh), local});
  }

  part.principal.setIdentity();
  if (motion == Motion::Dynamic && !part.children.empty()) {
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (auto& child : part.children) {
      btVector3 cmin, cmax;
      child.shape->getAabb(child.local, cmin, cmax);
      lo.setMin(cmin);
      hi.setMax(cmax);
    }
    btVector3 centre = (lo + hi) * 0.5f;
    if (centre.length2() > btScalar(1e-8)) {
      part.principal.setOrigin(centre);
      for (auto& child : part.children) child.local.setOrigin(child.local.getOrigin() - centre);
    }
  }

  btCollisionShape* root = nullptr;
  if (part.children.empty()) {
    if (trigger || !a.body) return;
    part.stand = std::make_unique<btSphereShape>(kStandRadius);
    part.placeholder = true;
    root = part.stand.get();
  } else if (part.children.size() == 1 && part.children[0].local.getOrigin().isZero()) {
    root = part.children[0].shape.get();
  } else {
    part.compound = std::make_unique<btCompoundShape>(part.children.size() > 4);
    for (auto& child : part.children) part.compound->addChildShape(child.local, child.shape.get());
    root = part.compound.get();
  }

  btScalar mass = motion == Motion::Dynamic ? std::max(a.body->mass(), kMinMass) : 0;
  btVector3 inertia(0, 0, 0);
  if (mass > 0) root->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, root, inertia);
  info.m_friction = kFriction;
  info.m_restitution = 0;
  part.rigid = std::make_unique<btRigidBody>(info);
  btRigidBody& r = *part.rigid;
  r.setUserPointer(&part);
  int flags = r.getCollisionFlags();
  if (motion == Motion::Kinematic) {
    // Not static: Bullet derives a kinematic body's velocity from its moves only for non-static ones.
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    r.setActivationState(DISABLE_DEACTIVATION);
  }
  if (trigger || part.placeholder) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  r.setCollisionFlags(flags);
  if (motion == Motion::Dynamic) r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);  // set per body
}

void Physics::AddToWorld(PhysicsPart& part) {
  if (!part.rigid) return;
  PhysicsActor& a = *part.actor;
  // Layer 3 gives group 8. The shift is unsigned so that layer 31 works, and callers refresh
  // a.layer first.
  int group = part.placeholder ? 0 : static_cast<int>(1u << a.layer);
  int mask = part.placeholder ? 0 : static_cast<int>(layerMasks_[a.layer]);
  bullet_->world->addRigidBody(part.rigid.get(), group, mask);
}

void Physics::RemoveParts(PhysicsActor& a) {
  for (int i = 0; i < 2; ++i) {
    PhysicsPart& part = *Parts(a, i);
    // The order follows who points at whom: the world at the body, the body at its root shape, the
    // compound at the children.
    if (part.rigid) bullet_->world->removeRigidBody(part.rigid.get());
    part.rigid.reset();
    part.compound.reset();
    part.stand.reset();
    part.children.clear();
    part.placeholder = false;
  }
}

void Physics::SetFilter(PhysicsActor& a) {
  a.layer = a.object->layer();
  // Bullet keeps the pairs of an object whose filter changes; taking it out and back drops them.
  for (int i = 0; i < 2; ++i) {
    PhysicsPart& part = *Parts(a, i);
    if (!part.rigid) continue;
    bullet_->world->removeRigidBody(part.rigid.get());
    AddToWorld(part);
    // A sleeping body would otherwise stay hanging over a support it no longer collides with.
    if (part.motion == Motion::Dynamic) part.rigid->activate(true);
  }
}

void Physics::ApplyBodySettings(PhysicsActor& a) {
  Body* b = a.body;
  btRigidBody* r = a.solid.rigid.get();
  // Leaving early loses nothing: Rebuild applies the settings again when it makes a dynamic part.
  if (!b || !r || a.solid.motion != Motion::Dynamic) return;
  btScalar mass = std::max(b->mass_, kMinMass);
  btVector3 inertia(0, 0, 0);
  r->getCollisionShape()->calculateLocalInertia(mass, inertia);
  r->setMassProps(mass, inertia);
  // Refreshes the world-space inverse inertia, which ApplyPending reads to turn torques into spin.
  r->updateInertiaTensor();
  // Bullet keeps (1 - damping)^t of the velocity after t seconds.
  r->setDamping(1 - std::exp(-std::max(b->drag_, 0.0f)), 1 - std::exp(-std::max(b->angularDrag_, 0.0f)));
  const AxisFlags& p = b->freezePositionAxes_;
  const AxisFlags& q = b->freezeRotationAxes_;
  bool all = b->freezeRotation_;
  // A factor of 0 cancels motion along that world axis. freezeRotation_ overrides the three
  // separate rotation axes.
  r->setLinearFactor(btVector3(p.x ? 0 : 1, p.y ? 0 : 1, p.z ? 0 : 1));
  r->setAngularFactor(btVector3(all || q.x ? 0 : 1, all || q.y ? 0 : 1, all || q.z ? 0 : 1));
  r->setGravity(b->useGravity_ ? ToBt(gravity_) : btVector3(0, 0, 0));
  btVector3 centre;
  btScalar radius;
  r->getCollisionShape()->getBoundingSphere(centre, radius);
  // The spin limit is the surface speed divided by the farthest reach: 0.5 m gives 0.2 rad/s. The
  // minimum radius caps it at 2 rad/s for tiny chunks.
  r->setSleepingThresholds(kSleepSpeed, kSleepSpeed / std::max(radius + centre.length(), kMinSleepRadius));
  r->activate(true);
}

// --- The step ---

void Physics::Step(float seconds) {
  if (!(seconds > 0)) return;
  ++stepCount_;
  Sync(seconds);
  bullet_->world->StepFixed(seconds);
  BalanceTrees();
  WriteBack();
  CollectEvents();
  Dispatch();
}

void Physics::Sync(float seconds) {
  // Comes first so that the loop below finds bodies that match the current components.
  Flush();
  if (std::exchange(filtersDirty_, false))
    for (auto& a : actors_) SetFilter(*a);
  for (size_t i = 0; i < actors_.size(); ++i) {
    PhysicsActor& a = *actors_[i];
    if (a.object->layer() != a.layer) SetFilter(a);
    SyncPose(a);
    // Forces given to a body that is not dynamic are dropped, or they would pile up and all act
    // once it became dynamic.
    if (a.body && a.body->HasPending()) {
      if (a.solid.motion == Motion::Dynamic && a.solid.rigid)
        ApplyPending(a, seconds);
      else
        a.body->ClearPending();
    }
  }
}

void Physics::SyncPose(PhysicsActor& a) {
  const Transform& t = a.object->transform();
  const glm::mat4& m = t.localToWorld();
  if (m == a.pose) return;
  if (t.lossyScale() != a.scale) {
    Rebuild(a);
    return;
  }
  a.pose = m;
  btTransform pose = PoseOf(t);
  for (int i = 0; i < 2; ++i) {
    PhysicsPart& part = *Parts(a, i);
    btRigidBody* r = part.rigid.get();
    if (!r) continue;
    r->setWorldTransform(pose * part.principal);
    // A kinematic body keeps its previous pose there, so Bullet derives its velocity from the move.
    if (part.motion != Motion::Kinematic) r->setInterpolationWorldTransform(pose * part.principal);
    if (part.motion == Motion::Dynamic) r->activate(true);
    bullet_->world->UpdateBounds(*r);
  }
}

void Physics::ApplyPending(PhysicsActor& a, float seconds) {
  Body& b = *a.body;
  btRigidBody& r = *a.solid.rigid;
  const glm::vec3 zero(0);
  // A force acts over the coming step, while the impulse below changes the velocity at once; both
  // depend on mass.
  if (b.force_ != zero) r.applyCentralForce(ToBt(b.force_));
  if (b.impulse_ != zero) r.applyCentralImpulse(ToBt(b.impulse_));
  // These ignore mass: an acceleration of 10 over a 0.02 s step adds 0.2 m/s. Setting a velocity
  // bypasses the linear factor, so it is applied by hand to respect frozen axes.
  glm::vec3 dv = b.deltaVelocity_ + b.acceleration_ * seconds;
  if (dv != zero) r.setLinearVelocity(r.getLinearVelocity() + ToBt(dv) * r.getLinearFactor());
  // Torques become spin here rather than inside the step, so the spin limit holds before anything turns:
  // a light chunk given a big torque would otherwise whirl off within one step.
  btVector3 spin = r.getAngularVelocity();
  // Torque over the step's time is an angular impulse, so it can be summed with the direct ones.
  btVector3 turn = ToBt(b.torque_) * seconds + ToBt(b.torqueImpulse_);
  if (!turn.isZero()) spin += r.getInvInertiaTensorWorld() * turn * r.getAngularFactor();
  glm::vec3 dw = b.deltaAngular_ + b.angularAcceleration_ * seconds;
  if (dw != zero) spin += ToBt(dw) * r.getAngularFactor();
  // A negative limit means none, and 0 stops all spin. With a limit of 7, a spin of 14 is halved
  // and keeps its axis.
  if (btScalar limit = b.maxAngularVelocity_; limit >= 0 && spin.length2() > limit * limit)
    spin *= limit / spin.length();
  r.setAngularVelocity(spin);
  r.activate(true);
  // Whatever was gathered acts for one step only.
  b.ClearPending();
}

void Physics::WriteBack() {
  // Chunks of one target share a parent: invert its matrix once for all of them.
  const SceneObject* parent = nullptr;
  glm::mat4 parentInverse(1);
  glm::quat parentTurnBack(1, 0, 0, 0);
  for (auto& ap : actors_) {
    PhysicsActor& a = *ap;
    btRigidBody* r = a.solid.rigid.get();
    if (!r || a.solid.motion != Motion::Dynamic) continue;
    // A body that fell asleep this step still moved during it.
    bool moved = r->isActive() || a.awake;
    a.awake = r->isActive();
    if (!moved) continue;
    const btTransform w = r->getWorldTransform() * a.solid.principal.inverse();
    glm::vec3 position = ToGlm(w.getOrigin());
    glm::quat rotation = ToGlm(w.getRotation());
    Transform& t = a.object->transform();
    if (const SceneObject* p = a.object->parent()) {
      if (p != parent) {
        parent = p;
        parentInverse = glm::inverse(p->transform().localToWorld());
        parentTurnBack = glm::inverse(p->transform().rotation());
      }
      t.SetLocalPosition(glm::vec3(parentInverse * glm::vec4(position, 1)));
      t.SetLocalRotation(parentTurnBack * rotation);
    } else {
      t.SetLocalPosition(position);
      t.SetLocalRotation(rotation);
    }
    if (a.object == parent) parent = nullptr;  // it just moved
    a.pose = t.localToWorld();
    if (btRigidBody* follower = a.trigger.rigid.get()) {
      follower->setWorldTransform(w);
      bullet_->world->UpdateBounds(*follower);
    }
  }
}

}  // namespace eng
