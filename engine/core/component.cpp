// Behaviour operations that forward to the world.
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

// These three go through the owning object, which is null until the component is attached, so a
// component's constructor must not call them.
Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const Clock& Component::clock() const { return object_->world().clock; }

// Setting the current value again does nothing. The flag is written before the world is told, so
// the refresh sees the new value. Being enabled is not yet being live: that also needs an active
// object.
void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  world().NoteTreeChange();
  world().RefreshBehaviour(*this);
}

RoutineId Behaviour::StartRoutine(Routine routine) { return world().StartRoutine(*this, std::move(routine)); }
void Behaviour::StopRoutine(RoutineId id) { world().StopRoutine(id); }
void Behaviour::StopAllRoutines() { world().StopRoutines(*this); }

// Queued as a call with interval 0 that doesn't repeat; CallRepeating uses the same queue with
// both a first delay and an interval.
void Behaviour::CallLater(std::string_view method, float seconds) { world().AddCall(*this, method, seconds, 0, false); }
void Behaviour::CallRepeating(std::string_view method, float delay, float interval) {
  world().AddCall(*this, method, delay, interval, true);
}
void Behaviour::CancelCalls(std::string_view method) { world().CancelCalls(*this, method); }
bool Behaviour::IsCallPending(std::string_view method) const { return world().IsCallPending(*this, method); }

// The lookup uses the object's actual class, so a call through a base reference finds the derived
// class's methods. False can also come from the invocation itself.
bool Behaviour::Call(std::string_view method, const Value& arg) {
  const MethodInfo* m = Class().FindMethod(method);
  if (!m) {
    LogWarning("{}: {} has no method \"{}\"", object().Path(), Class().name, method);
    return false;
  }
  return InvokeMethod(*this, *m, arg);
}

SceneObject* Behaviour::Spawn(const Template& tpl, glm::vec3 position, glm::quat rotation, SceneObject* parent) {
  return world().Spawn(tpl, position, rotation, parent);
}

void Behaviour::Remove(SceneObject& target, float seconds) { world().Remove(target, seconds); }

}  // namespace eng
