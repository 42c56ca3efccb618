// Slow-motion queue: one request at a time sets the global time scale and holds it for real seconds.
#include "kits/slowmo/slow_motion.h"

#include <utility>

#include "engine/core/world.h"

namespace kit {

namespace {

// Sums of frame times can land a hair short of the end; far below any frame (seconds).
constexpr double kEndSlack = 1e-5;

}  // namespace

void SlowMotionController::OnCreate() {
  that = this;
  // A request cut off by leaving its scene never finished; without this no slow motion would run again.
  slowMotionList = {};
  canSlowMotion = true;
}

void SlowMotionController::OnDestroy() {
  if (that == this) that = nullptr;
}

void SlowMotionController::AddSlowMotion(float pDesiredFreezeDuration, float pDesiredTimeScale, float pDelay) {
  AddSlowMotion(pDesiredFreezeDuration, pDesiredTimeScale, pDelay, {});
}

void SlowMotionController::AddSlowMotion(float pDesiredFreezeDuration, float pDesiredTimeScale, float pDelay,
                                         std::string pIdentifier, std::function<void()> pCallback,
                                         float pDesiredEndTimeScale) {
  AddSlowMotion(SlowMotionClass{std::move(pIdentifier), pDelay, pDesiredFreezeDuration, pDesiredTimeScale,
                                pDesiredEndTimeScale, std::move(pCallback)});
}

void SlowMotionController::AddSlowMotion(SlowMotionClass request) {
  slowMotionList.push_back(std::move(request));
  TryStartNext();
}

void SlowMotionController::TryStartNext() {
  if (!canSlowMotion || slowMotionList.empty()) return;
  canSlowMotion = false;
  float delay = slowMotionList.front().delay;
  if (delay <= 0)
    StartSlowMotion();
  else
    CallLater(kStartSlowMotion, delay);
}

void SlowMotionController::StartSlowMotion() {
  if (slowMotionList.empty()) {
    canSlowMotion = true;
    return;
  }
  // Refused on an inactive object (logged): leave the request queued for the next try.
  if (!StartRoutine(RunSlowMotion())) canSlowMotion = true;
}

eng::Routine SlowMotionController::RunSlowMotion() {
  // A copy: the callback may queue more requests and move the list's elements.
  SlowMotionClass request = slowMotionList.front();
  eng::Clock& c = world().clock;
  double end = c.realTime + request.desiredFreezeDuration;
  c.SetScale(request.desiredTimeScale);
  float applied = c.scale;  // after clamping, so a negative request still counts as unchanged
  while (c.realTime + kEndSlack < end) co_await eng::WaitFrame();
  if (c.scale == applied) c.SetScale(request.desiredEndTimeScale);
  if (request.callback) request.callback();
  if (!slowMotionList.empty()) slowMotionList.erase(slowMotionList.begin());
  canSlowMotion = true;
  TryStartNext();
}

void SlowMotionController::Reflect(eng::ClassBuilder<SlowMotionController>& c) {
  c.Method(kStartSlowMotion, &SlowMotionController::StartSlowMotion);
}

void RegisterSlowMotionTypes() { eng::Types::Register<SlowMotionController>(); }

void ResetSlowMotionState() {
  SlowMotionController::that = nullptr;
  SlowMotionController::canSlowMotion = true;
  SlowMotionController::slowMotionList.clear();
}

}  // namespace kit
