// Trigger and contact hooks after each step. Pairs are gathered from Bullet's contact manifolds first and
// called afterwards, so hooks may remove objects, switch colliders off or cast rays.
#include <algorithm>
#include <exception>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/actor.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace eng {

namespace {
// The pair's key: the same whichever of the two comes first.
uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

size_t Slot(uint64_t key, size_t mask) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }

// Whether anything on the object hears physics hooks: shattered chunks with only a body and a collider
// make many pairs that nobody listens to.
bool HasListeners(const SceneObject& o) {
  static const ClassInfo* const kPhysicsClasses[] = {&ClassOf<Body>(), &ClassOf<BoxCollider>(),
                                                    &ClassOf<SphereCollider>(), &ClassOf<CapsuleCollider>(),
                                                    &ClassOf<MeshCollider>()};
  for (auto& c : o.components()) {
    const ClassInfo* info = &c->Class();
    if (c->removed() || !info->isBehaviour) continue;
    if (std::find(std::begin(kPhysicsClasses), std::end(kPhysicsClasses), info) != std::end(kPhysicsClasses)) continue;
    if (static_cast<const Behaviour*>(c.get())->isActiveAndEnabled()) return true;
  }
  return false;
}

const char* HookName(int kind) {
  static const char* const kNames[] = {"OnTriggerEntered", "OnTriggerInside", "OnContact"};
  return kNames[kind];
}

// Calls one hook on every live behaviour of `target`, re-checking both objects before each call.
template <class F>
void Deliver(const Ref<SceneObject>& target, const Ref<SceneObject>& other, int kind, F&& call) {
  for (size_t i = 0;; ++i) {
    SceneObject* t = target.get();
    SceneObject* o = other.get();
    if (!t || !o || i >= t->components().size()) return;
    Component* c = t->components()[i].get();
    if (c->removed() || !c->Class().isBehaviour) continue;
    auto* b = static_cast<Behaviour*>(c);
    if (!b->isActiveAndEnabled()) continue;
    try {
      call(*b, *o);
    } catch (const std::exception& e) {
      LogWarning("{}: {}.{} failed: {}; the behaviour is disabled", t->Path(), b->Class().name, HookName(kind), e.what());
      b->SetEnabled(false);
    } catch (...) {
      LogWarning("{}: {}.{} failed; the behaviour is disabled", t->Path(), b->Class().name, HookName(kind));
      b->SetEnabled(false);
    }
  }
}
}  // namespace

void Physics::PairSet::Reset(size_t most) {
  size_t size = 64;
  while (size < 2 * most) size *= 2;
  slots.assign(size, 0);
}

bool Physics::PairSet::Insert(uint64_t key) {
  const size_t mask = slots.size() - 1;
  for (size_t i = Slot(key, mask);; i = (i + 1) & mask) {
    if (slots[i] == key) return false;
    if (slots[i] == 0) {
      slots[i] = key;
      return true;
    }
  }
}

bool Physics::PairSet::Contains(uint64_t key) const {
  if (slots.empty()) return false;
  const size_t mask = slots.size() - 1;
  for (size_t i = Slot(key, mask); slots[i] != 0; i = (i + 1) & mask)
    if (slots[i] == key) return true;
  return false;
}

bool Physics::Listens(PhysicsActor& a) {
  if (a.listenedAt != stepCount_) {
    a.listenedAt = stepCount_;
    a.listens = HasListeners(*a.object);
  }
  return a.listens;
}

void Physics::CollectEvents() {
  events_.clear();
  btCollisionDispatcher& dispatcher = *bullet_->dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  // Every manifold is at most one pair, so neither set can fill up.
  nextTriggerPairs_.Reset(static_cast<size_t>(manifolds));
  nextContactPairs_.Reset(static_cast<size_t>(manifolds));
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const PhysicsPart* pa = PartOf(m->getBody0());
    const PhysicsPart* pb = PartOf(m->getBody1());
    if (!pa->trigger && !pb->trigger && !m->getBody0()->isActive() && !m->getBody1()->isActive()) {
      // Neither side moved (resting chunks, mostly), so neither did its contacts: the touch goes on as it was,
      // heard or not, without asking every resting object for listeners each step. A listener added
      // meanwhile hears it once they move.
      const uint64_t key = PairKey(pa->actor->id, pb->actor->id);
      if (contactPairs_.Contains(key)) nextContactPairs_.Insert(key);
      continue;
    }
    const int points = m->getNumContacts();
    int deepest = -1;
    btScalar depth = kTouchDistance;
    for (int j = 0; j < points; ++j) {
      btScalar d = m->getContactPoint(j).getDistance();
      if (d <= depth) {
        depth = d;
        deepest = j;
      }
    }
    if (deepest < 0) continue;
    // Pairs nobody hears are not tracked: a listener added while they touch hears a new touch.
    if (!Listens(*pa->actor) && !Listens(*pb->actor)) continue;
    const uint64_t key = PairKey(pa->actor->id, pb->actor->id);
    SceneObject& a = *pa->actor->object;
    SceneObject& b = *pb->actor->object;
    if (pa->trigger || pb->trigger) {
      if (!nextTriggerPairs_.Insert(key)) continue;
      EventKind kind = triggerPairs_.Contains(key) ? EventKind::Inside : EventKind::Entered;
      events_.push_back({kind, Ref<SceneObject>(&a), Ref<SceneObject>(&b)});
    } else {
      if (!nextContactPairs_.Insert(key) || contactPairs_.Contains(key)) continue;
      const btManifoldPoint& p = m->getContactPoint(deepest);
      // Bullet's normal points from body 1 towards body 0.
      events_.push_back({EventKind::Contact, Ref<SceneObject>(&a), Ref<SceneObject>(&b),
                         ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                         ToGlm(p.m_normalWorldOnB)});
    }
  }
  std::swap(triggerPairs_, nextTriggerPairs_);
  std::swap(contactPairs_, nextContactPairs_);
}

void Physics::Dispatch() {
  for (size_t i = 0; i < events_.size(); ++i) {
    const Event& e = events_[i];
    const int kind = static_cast<int>(e.kind);
    switch (e.kind) {
      case EventKind::Entered:
        Deliver(e.a, e.b, kind, [](Behaviour& b, SceneObject& o) { b.OnTriggerEntered(o); });
        Deliver(e.b, e.a, kind, [](Behaviour& b, SceneObject& o) { b.OnTriggerEntered(o); });
        break;
      case EventKind::Inside:
        Deliver(e.a, e.b, kind, [](Behaviour& b, SceneObject& o) { b.OnTriggerInside(o); });
        Deliver(e.b, e.a, kind, [](Behaviour& b, SceneObject& o) { b.OnTriggerInside(o); });
        break;
      case EventKind::Contact:
        Deliver(e.a, e.b, kind, [&e](Behaviour& b, SceneObject& o) { b.OnContact({&o, e.point, e.normal}); });
        Deliver(e.b, e.a, kind, [&e](Behaviour& b, SceneObject& o) { b.OnContact({&o, e.point, -e.normal}); });
        break;
    }
  }
  events_.clear();
}

}  // namespace eng
