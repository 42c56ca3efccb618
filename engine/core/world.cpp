// The live object tree and the frame stages. Hooks may change the tree at any time: loops walk by
// index and re-check state, removal waits for the end of the frame, and hook lists compact afterwards.
#include "engine/core/world.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.h"

namespace eng {

namespace {
// Owns the tree of objects and drives the behaviours in it through their hooks. An object is built
// detached, then Attach puts its subtree in the world and files its behaviours in the hook lists,
// and RefreshActivity sends OnCreate and OnEnable and queues OnStart. The frame stages walk those
// lists and reach behaviours that are live and started. Remove only marks and queues; RemovalStage
// runs the last hooks and then frees the memory. The lists hold raw pointers, so Unregister must
// empty a behaviour's slots before it is freed.
World* gActive = nullptr;

// Remove marks just the object or component it is given, so a behaviour deep inside a removed tree
// is recognised by walking up its parents.
bool Dying(const Component& c) {
  if (c.removed()) return true;
  for (const SceneObject* o = &c.object(); o; o = o->parent())
    if (o->removed()) return true;
  return false;
}

// The position here is the list number: Register files a behaviour in lists_[k] for the bit
// kListHooks[k], and the stages pass the same numbers to RunList. A behaviour with kHookFrame and
// kHookAnimate lands in lists 1 and 4, so a new order here needs new numbers in the stages.
constexpr uint32_t kListHooks[] = {kHookFixedStep, kHookFrame, kHookFrameEnd, kHookImmediateGui, kHookAnimate};
}  // namespace

// The behaviour_ flag replaces a dynamic_cast, so it may be set only on components that really
// derive from Behaviour. The pointer must not be null.
Behaviour* World::AsBehaviour(Component* c) { return c->behaviour_ ? static_cast<Behaviour*>(c) : nullptr; }

World::World() = default;

World::~World() {
  // Clear comes first, while gActive may still point here, so the last OnDisable and OnDestroy
  // hooks can reach this world through Active().
  Clear();
  if (gActive == this) gActive = nullptr;
}

World* World::Active() { return gActive; }
void World::MakeActive() { gActive = this; }

// --- Objects ---

std::unique_ptr<SceneObject> World::NewDetached(std::string name) {
  return std::make_unique<SceneObject>(*this, std::move(name));
}

SceneObject* World::Create(std::string name, SceneObject* parent) {
  auto o = NewDetached(std::move(name));
  if (parent) return parent->AddChild(std::move(o));
  SceneObject* raw = o.get();
  roots_.push_back(std::move(o));
  EnterTree(*raw);
  return raw;
}

// Runs no hooks. The whole subtree is in the world and registered before RefreshActivity wakes any
// of it, so a parent's OnCreate finds its children already joined.
void World::Attach(SceneObject& o) {
  NoteTreeChange();
  o.inWorld_ = true;
  for (auto& c : o.components_)
    if (auto* b = AsBehaviour(c.get())) Register(*b);
  for (auto& child : o.children_) Attach(*child);
}

void World::EnterTree(SceneObject& o) {
  Attach(o);
  RefreshActivity(o);
}

namespace {
class MapContext final : public CloneContext {
 public:
  explicit MapContext(std::vector<std::pair<const Tracked*, Tracked*>>& pairs) : pairs_(pairs) {}
  Tracked* Map(Tracked* original) override {
    // The table is built at the first lookup, so a copy whose fields ask for no mapping pays for
    // no hashing. The pairs must be complete by then, because later ones would be missed.
    if (map_.empty())
      for (auto& [from, to] : pairs_) map_.emplace(from, to);
    auto it = map_.find(original);
    // A target outside the copied tree is not in the table and is returned unchanged, so the copy
    // goes on referring to the same outside object.
    return it == map_.end() ? original : it->second;
  }

 private:
  std::vector<std::pair<const Tracked*, Tracked*>>& pairs_;
  std::unordered_map<const Tracked*, Tracked*> map_;
};
}  // namespace

// Builds the objects and components of the copy but leaves the fields to CopyTree. It sets parent
// and child links directly and runs no hooks, as the copy is still detached.
std::unique_ptr<SceneObject> World::CloneTree(const SceneObject& src, CloneMap& map, CopyList& copies) {
  auto o = NewDetached(src.name_);
  o->tag_ = src.tag_;
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  Transform& t = *o->transform_;
  t.localPosition_ = src.transform_->localPosition_;
  t.localRotation_ = src.transform_->localRotation_;
  t.localScale_ = src.transform_->localScale_;
  map.emplace_back(&src, o.get());
  map.emplace_back(src.transform_, o->transform_);
  for (auto& c : src.components_) {
    // The new object already has a transform, whose values were copied above. Components marked
    // for removal are left out of the copy.
    if (c.get() == src.transform_ || c->removed()) continue;
    const ClassInfo& info = c->Class();
    if (!info.create) {
      LogWarning("{}: {} cannot be copied", src.Path(), info.name);
      continue;
    }
    auto copy = info.create();
    copy->object_ = o.get();
    if (auto* sb = AsBehaviour(c.get())) static_cast<Behaviour*>(copy.get())->enabled_ = sb->enabled_;
    map.emplace_back(c.get(), copy.get());
    copies.emplace_back(c.get(), copy.get());
    o->components_.push_back(std::move(copy));
  }
  o->children_.reserve(src.children_.size());
  for (auto& child : src.children_) {
    if (child->removed_) continue;
    auto cc = CloneTree(*child, map, copies);
    cc->parent_ = o.get();
    o->children_.push_back(std::move(cc));
  }
  return o;
}

std::unique_ptr<SceneObject> World::CopyTree(const SceneObject& original) {
  CloneMap map;
  CopyList copies;
  auto copy = CloneTree(original, map, copies);
  MapContext ctx(map);
  // Fields are copied once the whole tree exists, so a field of the top object that refers to its
  // last child finds that child's copy in the map.
  for (auto& [src, to] : copies)
    for (auto& f : src->Class().fields) f->Copy(static_cast<Component*>(to), static_cast<const Component*>(src), ctx);
  return copy;
}

SceneObject* World::Clone(const SceneObject& original, SceneObject* parent) {
  auto copy = CopyTree(original);
  SceneObject* raw = copy.get();
  if (parent) {
    parent->AddChild(std::move(copy));
  } else {
    roots_.push_back(std::move(copy));
    EnterTree(*raw);
  }
  return raw;
}

const SceneObject* Template::Prototype() const {
  if (build) {
    // The builder is moved out and cleared before it runs, so a nested call to Prototype() does
    // not start it again, and a build that leaves no prototype is not repeated.
    auto b = std::move(build);
    build = nullptr;
    b();
  }
  return prototype.get();
}

SceneObject* World::Spawn(const Template& tpl, glm::vec3 position, glm::quat rotation, SceneObject* parent) {
  const SceneObject* prototype = tpl.Prototype();
  if (!prototype) {
    LogWarning("template \"{}\" is empty", tpl.name);
    return nullptr;
  }
  // Place it before it joins the world, so its OnCreate sees the final pose.
  auto copy = CopyTree(*prototype);
  SceneObject* raw = copy.get();
  if (parent) {
    // The parent is set only for the moment, so that the world position and rotation can be turned
    // into a pose relative to it. It is cleared again because AddChild does the real linking.
    raw->parent_ = parent;
    raw->transform_->SetPosition(position);
    raw->transform_->SetRotation(rotation);
    raw->parent_ = nullptr;
    parent->AddChild(std::move(copy));
  } else {
    raw->transform_->SetLocalPosition(position);
    raw->transform_->SetLocalRotation(rotation);
    roots_.push_back(std::move(copy));
    EnterTree(*raw);
  }
  return raw;
}

void World::Remove(SceneObject& object, float seconds) {
  if (object.removed_) return;
  if (seconds > 0) {
    // The due time is on the scaled clock: at time 10 a delay of 2 gives 12, and a paused clock
    // holds the removal back. The Ref lets RemovalStage notice that the object went away earlier.
    delayedRemovals_.push_back({Ref<SceneObject>(&object), clock.time + seconds});
    return;
  }
  object.removed_ = true;
  NoteTreeChange();
  removals_.emplace_back(&object);
}

void World::Remove(Component& component) {
  // A second removal is ignored, and so is one of the transform, which an object cannot be
  // without.
  if (component.removed_ || &component == &component.object().transform()) return;
  component.removed_ = true;
  NoteTreeChange();
  componentRemovals_.emplace_back(&component);
}

void World::Keep(SceneObject& object) {
  if (object.parent_) object.SetParent(nullptr);
  object.kept_ = true;
}

void World::AddRoots(std::vector<std::unique_ptr<SceneObject>> roots) {
  std::vector<SceneObject*> added;
  for (auto& r : roots) {
    r->parent_ = nullptr;
    added.push_back(r.get());
    roots_.push_back(std::move(r));
  }
  // Everything joins first, so a hook of the first root can already reach the last one.
  for (SceneObject* r : added) Attach(*r);
  for (SceneObject* r : added) RefreshActivity(*r);
}

void World::ReplaceScene(std::vector<std::unique_ptr<SceneObject>> roots, const std::function<void()>& between) {
  std::vector<Ref<SceneObject>> old;
  for (auto& r : roots_)
    if (!r->kept_) old.emplace_back(r.get());
  // The hooks of the whole old scene run before any of it is freed, so an OnDestroy can still
  // reach objects under other roots.
  for (auto& o : old)
    if (SceneObject* p = o.get()) HooksForDestroy(*p);
  DestroyRoots(old);
  CompactLists();
  if (between) between();
  AddRoots(std::move(roots));
}

void World::Clear() {
  std::vector<Ref<SceneObject>> all;
  for (auto& r : roots_) all.emplace_back(r.get());
  for (auto& o : all)
    if (SceneObject* p = o.get()) HooksForDestroy(*p);
  DestroyRoots(all);
  roots_.clear();
  CompactLists();
}

// --- Activity ---

void World::RefreshActivity(SceneObject& o) {
  if (!o.inWorld_) return;
  // An object is active when its own switch is on and its parent is active. Turning off a parent
  // therefore turns off a child whose activeSelf_ stays true. If the result is unchanged, nothing
  // below can change through it and the walk ends.
  bool active = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
  if (active == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = active;
  NoteTreeChange();
  for (size_t i = 0; i < o.components_.size(); ++i) {
    if (o.activeInHierarchy_ != active) return;  // a hook turned it round; that call did the rest
    if (auto* b = AsBehaviour(o.components_[i].get())) {
      // Routines end when the object turns inactive. RefreshBehaviour alone does not stop them.
      if (!active && b->routineCount_) StopRoutines(*b);
      RefreshBehaviour(*b);
    }
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    if (o.activeInHierarchy_ != active) return;
    RefreshActivity(*o.children_[i]);
  }
}

void World::RefreshBehaviour(Behaviour& b) {
  SceneObject& o = *b.object_;
  if (!o.inWorld_) return;
  if (o.activeInHierarchy_ && !b.created_) {
    // Set before the hook, so an OnCreate that leads back here is not called twice.
    b.created_ = true;
    CallHook(b, &Behaviour::OnCreate, "OnCreate");
  }
  // Worked out after OnCreate, which may itself have disabled the behaviour or deactivated the
  // object.
  bool live = o.activeInHierarchy_ && b.enabled_ && b.created_;
  if (live && !b.live_) {
    b.live_ = true;
    // OnStart waits in a queue until the next RunStarts, so it comes after OnEnable. startSlot_
    // lets Unregister blank the entry without a search.
    if (!b.started_ && !b.startQueued_) {
      b.startQueued_ = true;
      b.startSlot_ = static_cast<uint32_t>(pendingStarts_.size());
      pendingStarts_.push_back(&b);
    }
    CallHook(b, &Behaviour::OnEnable, "OnEnable");
  } else if (!live && b.live_) {
    b.live_ = false;
    CallHook(b, &Behaviour::OnDisable, "OnDisable");
  }
}

void World::OnComponentAdded(SceneObject& o, Component& c) {
  if (auto* b = AsBehaviour(&c)) {
    Register(*b);
    RefreshBehaviour(*b);
  }
  (void)o;
}

// Exceptions end here, so one failing hook does not cut short the stage that called it. The
// behaviour is switched off and the caller gets false.
bool World::CallHook(Behaviour& b, void (Behaviour::*hook)(), const char* hookName) {
  try {
    (b.*hook)();
    return true;
  } catch (const std::exception& e) {
    LogWarning("{}: {}.{} failed: {}; the behaviour is disabled", b.object().Path(), b.Class().name, hookName, e.what());
  } catch (...) {
    LogWarning("{}: {}.{} failed; the behaviour is disabled", b.object().Path(), b.Class().name, hookName);
  }
  b.SetEnabled(false);
  return false;
}

// --- Hook lists ---

void World::Register(Behaviour& b) {
  uint32_t hooks = b.Class().hooks;
  for (int k = 0; k < kLists; ++k) {
    // A slot of ~0u means the behaviour is not in that list. The test keeps a second Register from
    // adding it twice. Inactive behaviours are listed too; RunList passes over them.
    if (!(hooks & kListHooks[k]) || b.listSlot_[k] != ~0u) continue;
    b.listSlot_[k] = static_cast<uint32_t>(lists_[k].size());
    lists_[k].push_back(&b);
  }
}

void World::Unregister(Behaviour& b) {
  for (int k = 0; k < kLists; ++k) {
    if (b.listSlot_[k] == ~0u) continue;
    // The entry is blanked, not erased, so a RunList that is walking by index neither skips nor
    // repeats a neighbour. CompactLists closes the hole later.
    lists_[k][b.listSlot_[k]] = nullptr;
    b.listSlot_[k] = ~0u;
    listHoles_ = true;
  }
  if (b.startQueued_) {
    pendingStarts_[b.startSlot_] = nullptr;
    b.startQueued_ = false;
  }
  if (b.routineCount_) StopRoutines(b);
  // Waiting calls hold a raw pointer to the behaviour, so they are marked dead before it is freed.
  // RunCalls sweeps them out.
  if (b.callCount_)
    for (auto& c : calls_)
      if (c.target == &b && !c.dead) {
        c.dead = true;
        --b.callCount_;
      }
}

void World::CompactLists() {
  if (!listHoles_) return;
  listHoles_ = false;
  for (int k = 0; k < kLists; ++k) {
    auto& list = lists_[k];
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    // Erasing moves entries down, so the slots are numbered afresh: with A, null, B the slot of B
    // goes from 2 to 1. A stale slot would make Unregister blank another behaviour.
    for (size_t i = 0; i < list.size(); ++i) list[i]->listSlot_[k] = static_cast<uint32_t>(i);
  }
}

void World::RunStarts() {
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {  // starts may queue more starts
    Behaviour* b = pendingStarts_[i];
    if (!b) continue;
    b->startQueued_ = false;
    // A behaviour that was merely disabled also leaves the queue here. RefreshBehaviour queues it
    // again when it next goes live, since started_ is still false.
    if (!b->live_ || b->started_ || Dying(*b)) continue;  // removed before its start: it never starts
    b->started_ = true;
    CallHook(*b, &Behaviour::OnStart, "OnStart");
  }
  pendingStarts_.clear();
}

void World::RunList(int list, void (Behaviour::*hook)(), const char* name) {
  auto& l = lists_[list];
  for (size_t i = 0, n = l.size(); i < n; ++i) {  // behaviours added meanwhile wait for the next frame
    Behaviour* b = l[i];
    if (b && b->live_ && b->started_) CallHook(*b, hook, name);
  }
}

// --- Frame stages ---

void World::BeginFrame(double realSeconds) {
  clock.frame++;
  if (realSeconds < 0) realSeconds = 0;
  // Only the game's clocks are capped after a long stall; realTime below advances by the full
  // time.
  clock.unscaledDelta = static_cast<float>(std::min<double>(realSeconds, Clock::kMaxFrameTime));
  clock.delta = clock.unscaledDelta * clock.scale;
  clock.time += clock.delta;
  clock.unscaledTime += clock.unscaledDelta;
  clock.realTime += realSeconds;
  // A negative value means no sample yet, so the first frame is taken as it is. After that a fifth
  // of the difference is added: from 0.010 a frame of 0.020 gives 0.012.
  smoothUnscaled_ = smoothUnscaled_ < 0 ? clock.unscaledDelta : smoothUnscaled_ + (clock.unscaledDelta - smoothUnscaled_) * 0.2;
  clock.smoothDelta = static_cast<float>(smoothUnscaled_) * clock.scale;
}

void World::FixedStage() {
  RunStarts();
  // Time that does not fill a step is carried over. With a step of 0.02 and a frame of 0.05, two
  // steps run and 0.01 stays for the next frame.
  fixedAccumulator_ += clock.delta;
  float frameDelta = clock.delta;
  int steps = 0;
  while (fixedAccumulator_ >= clock.fixedStep) {
    if (steps == Clock::kMaxFixedSteps) {  // drop what is left rather than hang the frame
      fixedAccumulator_ = 0;
      break;
    }
    // Copied once, so the time taken off, the delta the hooks see and the physics step agree even
    // if a hook changes fixedStep.
    float step = clock.fixedStep;
    fixedAccumulator_ -= step;
    clock.delta = step;
    // Behaviours added during the previous step get their OnStart before this one.
    RunStarts();
    RunList(0, &Behaviour::OnFixedStep, "OnFixedStep");
    if (physicsStep) physicsStep(step);
    ++steps;
  }
  // Hooks saw the step length as clock.delta; the later stages need the frame's own value back.
  clock.delta = frameDelta;
}

void World::FrameStage() {
  RunStarts();
  RunList(1, &Behaviour::OnFrame, "OnFrame");
  RunRoutines();
  RunCalls();
}

void World::FrameEndStage() {
  RunList(4, &Behaviour::OnAnimate, "OnAnimate");
  RunList(2, &Behaviour::OnFrameEnd, "OnFrameEnd");
}

void World::GuiStage() {
  // The member itself is the loop counter, so hooks can read which pass they are in. The loop
  // leaves it at 2, hence the reset.
  for (guiPass = 0; guiPass < 2; ++guiPass) RunList(3, &Behaviour::OnImmediateGui, "OnImmediateGui");
  guiPass = 0;
}

void World::RemovalStage() {
  // Due objects go through Remove first and so are destroyed in this same stage. The entries are
  // erased afterwards with the same time test, along with those whose object is already gone.
  for (auto& d : delayedRemovals_)
    if (clock.time >= d.due)
      if (SceneObject* o = d.object.get()) Remove(*o);
  std::erase_if(delayedRemovals_, [this](const DelayedRemoval& d) { return clock.time >= d.due || !d.object; });

  while (!removals_.empty() || !componentRemovals_.empty()) {  // OnDestroy may remove more
    // The queue is taken out before it is walked, so a removal asked for by a hook goes into a
    // fresh list and is handled in the next round.
    auto objects = std::move(removals_);
    removals_.clear();
    for (auto& r : objects)
      if (SceneObject* o = r.get()) {
        HooksForDestroy(*o);
        DestroyObject(*o);
      }
    auto components = std::move(componentRemovals_);
    componentRemovals_.clear();
    // Objects went first, so a component that was freed with its object has an empty Ref here and
    // is passed over.
    for (auto& r : components)
      if (Component* c = r.get()) DestroyComponent(*c);
  }
  CompactLists();
}

void World::Quit() {
  Visit(
      [](SceneObject& o) {
        for (size_t i = 0; i < o.components_.size(); ++i)
          if (auto* b = AsBehaviour(o.components_[i].get()))
            if (b->live_ && (b->Class().hooks & kHookQuit)) o.world().CallHook(*b, &Behaviour::OnQuit, "OnQuit");
        return true;
      },
      false);
}

// --- Destruction ---

void World::HooksForDestroy(SceneObject& o) {
  // Marks the subtree and sends its last hooks, parents before children, but frees nothing. With
  // removed_ set, a Remove from one of these hooks returns at once and does not queue the object
  // again.
  o.removed_ = true;
  NoteTreeChange();
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    c->removed_ = true;
    auto* b = AsBehaviour(c);
    if (!b) continue;
    if (b->routineCount_) StopRoutines(*b);
    if (b->live_) {
      // The flag is cleared before the hook, so OnDisable is sent only to a behaviour that was
      // live, and not again from here.
      b->live_ = false;
      CallHook(*b, &Behaviour::OnDisable, "OnDisable");
    }
    if (b->created_) {
      b->created_ = false;
      CallHook(*b, &Behaviour::OnDestroy, "OnDestroy");
    }
  }
  for (size_t i = 0; i < o.children_.size(); ++i) HooksForDestroy(*o.children_[i]);
}

// Must run before the subtree is freed: it takes the behaviours out of the hook lists, the start
// queue, the routines and the waiting calls.
void World::Forget(SceneObject& o) {
  for (auto& c : o.components_)
    if (auto* b = AsBehaviour(c.get())) Unregister(*b);
  for (auto& child : o.children_) Forget(*child);
}

void World::DestroyObject(SceneObject& o) {
  NoteTreeChange();
  Forget(o);
  auto& siblings = o.parent_ ? o.parent_->children_ : roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&o](auto& p) { return p.get() == &o; });
  if (it != siblings.end()) siblings.erase(it);  // frees the subtree
}

// One pass over the roots: erasing a whole scene's roots one by one is quadratic in their count.
void World::DestroyRoots(const std::vector<Ref<SceneObject>>& objects) {
  NoteTreeChange();
  std::unordered_set<const SceneObject*> doomed;
  for (auto& o : objects) {
    SceneObject* p = o.get();
    if (!p) continue;
    if (p->parent_) {  // a hook moved it under another object
      DestroyObject(*p);
      continue;
    }
    Forget(*p);
    doomed.insert(p);
  }
  // Out of the root list first, so the list is whole while their destructors run.
  std::vector<std::unique_ptr<SceneObject>> gone;
  gone.reserve(doomed.size());
  for (auto& r : roots_)
    if (doomed.count(r.get())) gone.push_back(std::move(r));
  // Moving a unique_ptr out leaves null behind, so a single pass drops the doomed roots and keeps
  // the others in order.
  std::erase(roots_, nullptr);
  gone.clear();
}

void World::DestroyComponent(Component& c) {
  NoteTreeChange();
  SceneObject& o = c.object();
  // A component removed on its own gets the same order of hooks as in HooksForDestroy, then leaves
  // the lists before its memory is freed below.
  if (auto* b = AsBehaviour(&c)) {
    if (b->routineCount_) StopRoutines(*b);
    if (b->live_) {
      b->live_ = false;
      CallHook(*b, &Behaviour::OnDisable, "OnDisable");
    }
    if (b->created_) CallHook(*b, &Behaviour::OnDestroy, "OnDestroy");
    Unregister(*b);
  }
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&c](auto& p) { return p.get() == &c; });
  if (it != o.components_.end()) o.components_.erase(it);
}

}  // namespace eng
