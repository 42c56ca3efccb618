// Slow motion on request: a queue of time-scale changes, each held for a span of real time, run one at a time.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/routine.h"

namespace kit {

struct SlowMotionClass {
  std::string identifier;
  float delay = 0;                  // seconds of scaled time before it begins
  float desiredFreezeDuration = 0;  // seconds of real time it lasts
  float desiredTimeScale = 1;
  float desiredEndTimeScale = 1;    // set at the end, unless someone else changed the scale meanwhile
  std::function<void()> callback;   // may be empty
};

// The scene's one queue runner.
class SlowMotionController : public eng::Behaviour {
  ENG_CLASS(SlowMotionController)
 public:
  static inline SlowMotionController* that = nullptr;
  static inline bool canSlowMotion = true;  // no request is running or waiting its delay
  static inline std::vector<SlowMotionClass> slowMotionList;

  void AddSlowMotion(float pDesiredFreezeDuration, float pDesiredTimeScale, float pDelay);
  void AddSlowMotion(float pDesiredFreezeDuration, float pDesiredTimeScale, float pDelay, std::string pIdentifier,
                     std::function<void()> pCallback = {}, float pDesiredEndTimeScale = 1);
  void AddSlowMotion(SlowMotionClass request);

  void StartSlowMotion();  // runs the first request now

  void OnCreate() override;
  void OnDestroy() override;

  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kStartSlowMotion = "StartSlowMotion";
  static void Reflect(eng::ClassBuilder<SlowMotionController>& c);

 private:
  void TryStartNext();
  eng::Routine RunSlowMotion();
};

void RegisterSlowMotionTypes();
void ResetSlowMotionState();  // no controller, nothing queued, as at process start

}  // namespace kit
