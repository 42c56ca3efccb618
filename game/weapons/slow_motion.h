// Slow motion from the level: a trigger that queues one request when its object appears, and a plain slowdown.
#pragma once
#include <functional>
#include <string>

#include "engine/core/reflection.h"

namespace game {

class ApplyingSlowMotion : public eng::Behaviour {
  ENG_CLASS(ApplyingSlowMotion)
 public:
  float delay = 1;                  // seconds of scaled time before the slow motion begins
  float desiredFreezeDuration = 5;  // real-time seconds it lasts
  float desiredTimeScale = 0.5f;
  float desiredEndTimeScale = 1;    // not passed on: the request always ends at 1
  std::string identifier;           // not passed on
  std::function<void()> callback;   // not passed on

  void OnStart() override;
  static void Reflect(eng::ClassBuilder<ApplyingSlowMotion>& c);
};

class TimeManager : public eng::Behaviour {
  ENG_CLASS(TimeManager)
 public:
  float slowdownFactor = 0.05f;
  float slowdownLength = 2;  // unused

  void DoSlowmotion();
  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kDoSlowmotion = "DoSlowmotion";
  static void Reflect(eng::ClassBuilder<TimeManager>& c);
};

}  // namespace game
