// Routines: C++20 coroutines that wait for the next frame, for seconds or for a condition.
//
//   eng::Routine Blink() {
//     while (true) { light->SetActive(!light->activeSelf()); co_await eng::WaitSeconds(0.5f); }
//   }
//   ... StartRoutine(Blink());
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

class World;

enum class WaitKind { Frame, Seconds, RealSeconds, Until };

struct WaitState {
  WaitKind kind = WaitKind::Frame;
  double until = 0;      // for seconds: scaled or real time to reach
  uint64_t minFrame = 0;  // never resumes before this frame
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type {
    World* world = nullptr;
    WaitState wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Stamps the wait into the routine's promise; the world decides when it is over.
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

inline WaitAwaiter WaitFrame() { return {WaitKind::Frame, 0, {}}; }
inline WaitAwaiter WaitSeconds(float s) { return {WaitKind::Seconds, s, {}}; }          // scaled time
inline WaitAwaiter WaitRealSeconds(float s) { return {WaitKind::RealSeconds, s, {}}; }  // ignores the time scale
inline WaitAwaiter WaitUntil(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }

}  // namespace eng
