// Routines and calls by name: the world's timed work. Both run in the frame stage; a routine or a call
// may start or cancel others while it runs, so the loops walk by index and sweep the dead afterwards.
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

// --- Routines ---

void WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  const Clock& c = p.world->clock;
  p.wait.kind = kind;
  // Even a wait of zero seconds lasts until the next frame, so a routine that loops on it cannot
  // hold up the current one.
  p.wait.minFrame = c.frame + 1;
  // At scaled time 5, a Seconds wait of 2 ends at 7. The other kinds use the real clock, though
  // only RealSeconds reads the value.
  p.wait.until = kind == WaitKind::Seconds ? c.time + seconds : c.realTime + seconds;
  p.wait.condition = std::move(condition);
}

RoutineId World::StartRoutine(Behaviour& owner, Routine routine) {
  if (!owner.object_->inWorld_ || !owner.object_->activeInHierarchy_) {
    LogWarning("{}: {}: a routine cannot start on an inactive object", owner.object().Path(), owner.Class().name);
    return 0;
  }
  // The slot takes over the coroutine frame from the Routine, so from here Resume or StopRoutine
  // must destroy it.
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  h.promise().world = this;
  RoutineId id = nextRoutineId_++;
  routines_.push_back({id, &owner, h});
  owner.routineCount_++;
  // The routine runs at once up to its first wait. It may already be finished when the id is
  // returned. Ids start at 1, so 0 means that nothing was started.
  Resume(routines_.back());
  return id;
}

bool World::Resume(RoutineSlot& slotRef) {
  RoutineId id = slotRef.id;
  Routine::Handle h = slotRef.handle;
  // Routines can nest, as one may start another. The outer id is put back so that StopRoutine
  // still knows which one is running.
  RoutineId outer = runningRoutine_;
  runningRoutine_ = id;
  h.resume();
  runningRoutine_ = outer;
  // The vector may have grown while the routine ran: find the slot again.
  auto it = std::find_if(routines_.begin(), routines_.end(), [id](auto& s) { return s.id == id; });
  RoutineSlot& slot = *it;
  if (auto error = h.promise().error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      LogWarning("{}: {}: a routine failed: {}", slot.owner->object().Path(), slot.owner->Class().name, e.what());
    } catch (...) {
      LogWarning("{}: {}: a routine failed", slot.owner->object().Path(), slot.owner->Class().name);
    }
    slot.kill = true;
  }
  // Returns true when the routine is over, whether it finished, failed or was stopped from inside.
  // The emptied slot stays until RunRoutines sweeps it, so the indexes of a running loop hold.
  if (h.done() || slot.kill) {
    // Emptied before the frame is destroyed, so a StopRoutine called by a destructor in that frame
    // passes this slot over.
    slot.handle = {};
    slot.owner->routineCount_--;
    h.destroy();
    return true;
  }
  return false;
}

void World::StopRoutine(RoutineId id) {
  for (auto& s : routines_) {
    if (s.id != id || !s.handle) continue;
    if (id == runningRoutine_) {  // it cannot free its own frame while running; done when it suspends
      s.kill = true;
      return;
    }
    s.handle.destroy();
    s.handle = {};
    s.owner->routineCount_--;
  }
}

void World::StopRoutines(Behaviour& owner) {
  // Goes through StopRoutine, so a routine that stops its own owner is only marked and ends when
  // it next suspends.
  for (auto& s : routines_)
    if (s.owner == &owner && s.handle) StopRoutine(s.id);
}

void World::RunRoutines() {
  // The count is taken first: routines started during the loop have already run their first part
  // in StartRoutine.
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineSlot& s = routines_[i];
    if (!s.handle || s.kill) continue;
    const WaitState& w = s.handle.promise().wait;
    if (clock.frame < w.minFrame) continue;
    bool ready = true;
    switch (w.kind) {
      case WaitKind::Frame: break;
      case WaitKind::Seconds: ready = clock.time >= w.until; break;
      case WaitKind::RealSeconds: ready = clock.realTime >= w.until; break;
      case WaitKind::Until:
        try {
          ready = !w.condition || w.condition();
        } catch (const std::exception& e) {
          LogWarning("{}: a routine's condition failed: {}", s.owner->object().Path(), e.what());
          ready = true;
        }
        break;
    }
    if (ready) Resume(routines_[i]);
  }
  std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
}

// --- Calls by name ---

void World::AddCall(Behaviour& target, std::string_view method, float delay, float interval, bool repeat) {
  // The method is looked up now, so a wrong name is reported where the call is made and not when
  // it falls due.
  const MethodInfo* m = target.Class().FindMethod(method);
  if (!m) {
    LogWarning("{}: {} has no method \"{}\" to call", target.object().Path(), target.Class().name, method);
    return;
  }
  if (m->arg != ArgKind::None && !m->optional) {
    LogWarning("{}: {}.{} needs an argument and cannot be called later", target.object().Path(), target.Class().name, method);
    return;
  }
  // A negative delay counts as zero, and the call waits for the next frame at the earliest.
  calls_.push_back({&target, m, clock.time + std::max(0.0f, delay), interval, repeat, clock.frame + 1});
  ++target.callCount_;
}

void World::CancelCalls(const Behaviour& target, std::string_view method) {
  // An empty name cancels the behaviour's calls whatever their method. They are marked, not
  // erased, because RunCalls may be walking the list.
  for (auto& c : calls_)
    if (!c.dead && c.target == &target && (method.empty() || c.method->name == method)) {
      c.dead = true;
      --c.target->callCount_;
    }
}

bool World::IsCallPending(const Behaviour& target, std::string_view method) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const PendingCall& c) {
    return !c.dead && c.target == &target && (method.empty() || c.method->name == method);
  });
}

void World::RunCalls() {
  for (size_t i = 0, n = calls_.size(); i < n; ++i) {
    PendingCall& c = calls_[i];
    if (c.dead || clock.frame < c.minFrame || clock.time < c.due) continue;
    Behaviour* target = c.target;
    const MethodInfo* method = c.method;
    if (c.repeat) {
      // The interval is added to the due time, not to the current time, so late frames cause no
      // drift: due at 10 with interval 0.5 and run at 10.1, it is next due at 10.5. Without a
      // positive interval it runs again next frame.
      c.due = c.interval > 0 ? c.due + c.interval : clock.time;
      c.minFrame = clock.frame + 1;
    } else {
      // Marked before the call, so the method no longer counts as pending while it runs and may
      // schedule itself again.
      c.dead = true;
      --target->callCount_;
    }
    InvokeMethod(*target, *method, {});  // may add calls: `c` is not used after this
  }
  std::erase_if(calls_, [](const PendingCall& c) { return c.dead; });
}

}  // namespace eng
