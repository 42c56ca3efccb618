// The level's countdown (shown as mm:ss, the failure dialog when it runs out) and the star display that
// reveals up to three stars by the minutes left.
#pragma once
#include <vector>

#include "engine/core/reflection.h"
#include "engine/ui/widgets.h"

namespace game {

class TimeController : public eng::Behaviour {
  ENG_CLASS(TimeController)
 public:
  static inline TimeController* instance = nullptr;
  static inline bool isTimeOver = false;
  static inline bool isGamePaused = false;  // the clock stands still
  static inline bool isAttackMode = false;  // 10 s of the level's time have passed

  // --- Designer fields ---
  eng::Ref<eng::Label> timecounterText;
  eng::Ref<eng::Label> TimeUptext;              // its parent is hidden until time runs out
  std::vector<int32_t> timeToCompleteLevels;    // seconds, by level index modulo 10

  // --- Set by code ---
  float timeToCompleteLevel = 0;  // seconds left
  int32_t remainder = 0;
  int32_t Count = 0;  // whole minutes left, as last shown

  void starton_failtime();
  void Stars() {}

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  static void Reflect(eng::ClassBuilder<TimeController>& c);

 private:
  float LevelTime() const;
  bool minuteLogged_ = false;  // the table's time for this level: 0 if empty, its last entry past a short one
};

class starFxController : public eng::Behaviour {
  ENG_CLASS(starFxController)
 public:
  static inline starFxController* myStarFxController = nullptr;

  std::vector<int32_t> time;                       // minutes left that earn 3, 2 and 1 stars
  std::vector<eng::Ref<eng::SceneObject>> starFX;  // the three stars
  int32_t ea = 0;                                  // stars to reveal
  int32_t currentEa = 0;
  float delay = 0.5f;  // seconds between stars
  float currentDelay = 0;
  bool isEnd = false;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  static void Reflect(eng::ClassBuilder<starFxController>& c);
};

}  // namespace game
