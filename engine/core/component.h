// Components and behaviours: the parts attached to scene objects, and the hooks the frame calls.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/ref.h"
#include "engine/core/value.h"

namespace eng {

class App;
class Routine;
class Template;
class Transform;
struct ClassInfo;
struct Clock;
template <class T>
const ClassInfo& ClassOf();

// Hooks a behaviour class overrides; found at compile time so a behaviour is only on the lists it needs.
enum HookBits : uint32_t {
  kHookFixedStep = 1u << 0,
  kHookFrame = 1u << 1,
  kHookFrameEnd = 1u << 2,
  kHookImmediateGui = 1u << 3,
  kHookQuit = 1u << 4,
  kHookAnimate = 1u << 5,
};

using RoutineId = uint64_t;

class Component;

// "Is a component of this class a T" is asked every frame; the answer is kept per class and kind
// so the cast runs once per pair instead of on each ask.
uint32_t NewKindIndex();
template <class T>
uint32_t KindIndex() {
  static const uint32_t index = NewKindIndex();
  return index;
}
// 1 yes, 0 no, -1 not known yet (or not kept for this component: cast it).
int KnownKind(const Component& c, uint32_t kind);
void NoteKind(const Component& c, uint32_t kind, bool is);

template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    uint32_t kind = KindIndex<T>();
    int known = KnownKind(*c, kind);
    if (known >= 0) return known ? static_cast<T*>(c) : nullptr;
    T* t = dynamic_cast<T*>(c);
    NoteKind(*c, kind, t != nullptr);
    return t;
  } else {
    return dynamic_cast<T*>(c);
  }
}

class Component : public Tracked {
 public:
  ~Component() override = default;

  virtual const ClassInfo& Class() const = 0;
  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  App& app() const;  // the running application (defined with the platform)
  const Clock& clock() const;
  bool removed() const { return removed_; }

 protected:
  Component() = default;
  explicit Component(bool behaviour) : behaviour_(behaviour) {}

 private:
  friend class World;
  friend class SceneObject;
  SceneObject* object_ = nullptr;
  bool removed_ = false;  // destroyed, or marked for destruction at the end of the frame
  bool behaviour_ = false;  // a Behaviour: known without a call through the class table on every tree walk
};

struct Contact {
  SceneObject* other = nullptr;
  glm::vec3 point{0};
  glm::vec3 normal{0};
};

class Behaviour : public Component {
 public:
  Behaviour() : Component(true) {}

  // --- Hooks, in frame order. Each runs only while the object is active and the behaviour enabled,
  // except OnCreate and OnDestroy. ---
  virtual void OnCreate() {}   // once, when the object is first active in the hierarchy
  virtual void OnEnable() {}   // each time it becomes active and enabled
  virtual void OnStart() {}    // once, before its first fixed step or frame
  virtual void OnFixedStep() {}  // every fixed step, before the physics step
  virtual void OnFrame() {}      // once a frame
  virtual void OnAnimate() {}    // once a frame after OnFrame and routines: animations and particles advance
  virtual void OnFrameEnd() {}   // once a frame, after all per-frame work
  virtual void OnTriggerEntered(SceneObject& /*other*/) {}  // once per entry of a body into a trigger
  virtual void OnTriggerInside(SceneObject& /*other*/) {}   // each physics step a body stays inside
  virtual void OnContact(const Contact& /*contact*/) {}
  virtual void OnImmediateGui() {}  // twice a frame: layout, then drawing with events
  virtual void OnDisable() {}       // when it stops being active and enabled
  virtual void OnDestroy() {}       // once, before it is freed (if it was ever created)
  virtual void OnQuit() {}          // when the application quits normally

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }

  // --- Routines: C++20 coroutines resumed by the frame; they stop when the object is deactivated or removed. ---
  RoutineId StartRoutine(Routine routine);  // refused (0) with a log line on an inactive object
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // --- Calls by name through the class's method table; they survive deactivation and end with removal. ---
  void CallLater(std::string_view method, float seconds);
  void CallRepeating(std::string_view method, float delay, float interval);
  void CancelCalls(std::string_view method = {});  // empty: every pending call of this behaviour
  bool IsCallPending(std::string_view method = {}) const;
  // Calls a method of this behaviour by name now; false (and a log line) when the name is unknown.
  bool Call(std::string_view method, const Value& arg = {});

  // --- Shorthands for the world's operations. ---
  SceneObject* Spawn(const Template& tpl, glm::vec3 position, glm::quat rotation, SceneObject* parent = nullptr);
  void Remove(SceneObject& target, float seconds = 0);

 private:
  friend class World;
  bool enabled_ = true;
  bool created_ = false;  // OnCreate ran
  bool live_ = false;     // OnEnable ran without a matching OnDisable
  bool started_ = false;
  bool startQueued_ = false;
  uint32_t routineCount_ = 0;
  uint32_t callCount_ = 0;       // pending calls by name, so removal can skip the call list
  uint32_t startSlot_ = ~0u;     // index in the world's start queue while queued
  uint32_t listSlot_[5] = {~0u, ~0u, ~0u, ~0u, ~0u};  // index in each of the world's hook lists
};

}  // namespace eng
