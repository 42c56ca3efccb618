// The live object tree and the frame's stages: hooks, routines, calls by name and deferred removal.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

namespace eng {

class Audio;
class Input;
class Physics;

using ObjectList = std::vector<std::unique_ptr<SceneObject>>;

// "Root/Child/Name" from the first of `roots` that has the path; removed objects are skipped.
SceneObject* FindByPath(const ObjectList& roots, std::string_view path);

// An object tree that is spawned as copies; its prototype is never in the world and never runs.
class Template {
 public:
  std::string name;
  std::unique_ptr<SceneObject> prototype;  // read it through Prototype(), which builds it when it waits
  // Set while a template named by a scene file waits to be built: a scene names far more templates than
  // a visit spawns. It builds `prototype` and is cleared before it runs.
  mutable std::function<void()> build;
  // The prototype, built first if it waits; null when the template is empty or failed to build.
  const SceneObject* Prototype() const;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Clock clock;
  App* app = nullptr;  // set by the application that runs this world
  // Services of the platform layers, set by whoever runs the world (the application, or a test).
  Physics* physics = nullptr;
  Audio* audio = nullptr;
  Input* input = nullptr;

  // The world of the running application, for the game's static accessors.
  static World* Active();
  void MakeActive();

  // --- Objects ---
  SceneObject* Create(std::string name, SceneObject* parent = nullptr);
  SceneObject* Spawn(const Template& tpl, glm::vec3 position, glm::quat rotation, SceneObject* parent = nullptr);
  SceneObject* Clone(const SceneObject& original, SceneObject* parent = nullptr);
  // Removal takes effect at the end of the frame, or after `seconds` of scaled time.
  void Remove(SceneObject& object, float seconds = 0);
  void Remove(Component& component);
  void Keep(SceneObject& object);  // survives scene loads (made a root)
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

  // For loaders: objects built outside the world, then added in one go.
  std::unique_ptr<SceneObject> NewDetached(std::string name);
  void AddRoots(std::vector<std::unique_ptr<SceneObject>> roots);
  // Destroys every object not kept (OnDisable, OnDestroy), then adds and activates the new roots.
  // `between` runs after the old scene is gone and before the new one wakes.
  void ReplaceScene(std::vector<std::unique_ptr<SceneObject>> roots, const std::function<void()>& between = {});

  // --- Lookups (active objects in tree order unless asked otherwise) ---
  SceneObject* FindByName(std::string_view name, bool includeInactive = false) const;
  SceneObject* FindByPath(std::string_view path) const;  // from a root, inactive ones included
  SceneObject* FindByTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllByTag(std::string_view tag) const;
  template <class T>
  T* FindFirst(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const;
  // Calls f(object) for every object in tree order; f returns false to skip the children.
  void Visit(const std::function<bool(SceneObject&)>& f, bool includeInactive = true) const;

  // --- Messages by name: every behaviour of the object (and of its parents) that has the method ---
  int Notify(SceneObject& target, std::string_view method, const Value& arg = {});
  int NotifyUpwards(SceneObject& target, std::string_view method, const Value& arg = {});

  // --- Frame stages, in frame order (the application calls them) ---
  void BeginFrame(double realSeconds);
  std::function<void(float)> physicsStep;  // one physics step of the given seconds
  void FixedStage();
  void FrameStage();     // starts, OnFrame, routines, due calls
  void FrameEndStage();  // OnAnimate, then OnFrameEnd
  void RemovalStage();   // destroys what was removed this frame
  void GuiStage();       // OnImmediateGui twice
  int guiPass = 0;       // 0 = layout, 1 = drawing with events
  void Quit();           // OnQuit to every active behaviour
  void Clear();          // destroys every object, kept ones too

  // --- Used by Behaviour ---
  RoutineId StartRoutine(Behaviour& owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutines(Behaviour& owner);
  void AddCall(Behaviour& target, std::string_view method, float delay, float interval, bool repeat);
  void CancelCalls(const Behaviour& target, std::string_view method);
  bool IsCallPending(const Behaviour& target, std::string_view method) const;
  void RefreshBehaviour(Behaviour& b);
  void OnComponentAdded(SceneObject& object, Component& c);
  void RefreshActivity(SceneObject& object);
  void EnterTree(SceneObject& object);  // a detached subtree joins the world and activates
  bool CallHook(Behaviour& b, void (Behaviour::*hook)(), const char* hookName);
  // Counts changes of the trees (objects and components joining, going, turning on or off, moving), so a
  // pass over them can tell that nothing of that kind happened since it last ran.
  uint64_t treeChanges() const { return treeChanges_; }
  void NoteTreeChange() { ++treeChanges_; }

 private:
  struct RoutineSlot {
    RoutineId id;
    Behaviour* owner;
    Routine::Handle handle;
    bool kill = false;
  };
  struct PendingCall {
    Behaviour* target;
    const MethodInfo* method;
    double due;
    float interval;
    bool repeat;
    uint64_t minFrame;
    bool dead = false;
  };
  struct DelayedRemoval {
    Ref<SceneObject> object;
    double due;
  };
  static constexpr int kLists = 5;  // fixed step, frame, frame end, immediate gui, animate

  friend class SceneObject;
  static Behaviour* AsBehaviour(Component* c);
  void Attach(SceneObject& o);
  void Register(Behaviour& b);
  void Unregister(Behaviour& b);
  void RunStarts();
  void RunList(int list, void (Behaviour::*hook)(), const char* name);
  void CompactLists();
  void RunRoutines();
  bool Resume(RoutineSlot& slot);
  void RunCalls();
  void DestroyObject(SceneObject& o);
  void DestroyRoots(const std::vector<Ref<SceneObject>>& objects);
  void DestroyComponent(Component& c);
  void HooksForDestroy(SceneObject& o);
  void Forget(SceneObject& o);
  using CloneMap = std::vector<std::pair<const Tracked*, Tracked*>>;
  using CopyList = std::vector<std::pair<const Component*, Component*>>;
  std::unique_ptr<SceneObject> CloneTree(const SceneObject& src, CloneMap& map, CopyList& copies);
  std::unique_ptr<SceneObject> CopyTree(const SceneObject& original);

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Behaviour*> lists_[kLists];
  bool listHoles_ = false;
  std::vector<Behaviour*> pendingStarts_;
  std::vector<RoutineSlot> routines_;
  RoutineId nextRoutineId_ = 1;
  RoutineId runningRoutine_ = 0;
  std::vector<PendingCall> calls_;
  std::vector<Ref<SceneObject>> removals_;
  std::vector<Ref<Component>> componentRemovals_;
  std::vector<DelayedRemoval> delayedRemovals_;
  double fixedAccumulator_ = 0;
  double smoothUnscaled_ = -1;
  uint64_t treeChanges_ = 0;
};

template <class T>
T* World::FindFirst(bool includeInactive) const {
  for (auto& r : roots_)
    if (T* t = r->GetInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> World::FindAll(bool includeInactive) const {
  std::vector<T*> all;
  for (auto& r : roots_) {
    auto some = r->GetAllInChildren<T>(includeInactive);
    all.insert(all.end(), some.begin(), some.end());
  }
  return all;
}

}  // namespace eng
