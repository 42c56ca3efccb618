// The level's countdown (shown as mm:ss, the failure dialog when it runs out; a practice level counts up
// and never runs out), the stars a win earns by the
// seconds left against the level's own star times, and the star display that reveals them.
#pragma once
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/ui/widgets.h"
#include "game/session/session.h"

namespace game {

// 1:05, 0:45; negative reads as 0:00.
std::string MinutesSeconds(int32_t seconds);

// Seconds left at the win that earn 3 and 2 stars; any other win earns 1.
struct StarTime {
  int32_t three = 0;
  int32_t two = 0;
  static void Reflect(eng::StructBuilder<StarTime>& b);
};

class TimeController : public eng::Behaviour {
  ENG_CLASS(TimeController)
 public:
  // --- Designer fields ---
  eng::Ref<eng::Label> timeCounterText;
  eng::Ref<eng::Label> TimeUptext;              // its parent is hidden until time runs out
  std::vector<int32_t> timeToCompleteLevels;    // seconds, by level index modulo 10
  std::vector<StarTime> starTimes;              // by level index; past its end, half and a quarter of the time
  eng::Ref<eng::Label> starTimesText;           // where the player reads them before play

  // --- Set by code ---
  float timeToCompleteLevel = 0;  // seconds left

  // --- Operations ---
  void starton_failtime();
  void Stars() {}
  StarTime LevelStarTimes() const;
  int StarsEarned() const;  // for a win with the time now left
  int32_t tableRow() const { return remainder_; }  // this level's entry in the time table
  int32_t secondsLeft() const;    // whole seconds, never below 0
  int32_t secondsPlayed() const;  // whole seconds of play, paused time not counted

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  static void Reflect(eng::ClassBuilder<TimeController>& c);

 private:
  float LevelTime() const;  // the table's time for this level: 0 if empty, its last entry past a short one
  int32_t levelIndex_ = 0;
  float played_ = 0;  // seconds; practice shows it in place of a countdown
  int32_t remainder_ = 0;     // the level index modulo 10
  int32_t shownMinutes_ = 0;  // whole minutes left, as last shown
  bool minuteLogged_ = false;
};

class StarEffects : public eng::Behaviour {
  ENG_CLASS_NAMED(StarEffects, "starFxController")
 public:
  std::vector<eng::Ref<eng::SceneObject>> starFX;  // the three stars
  int32_t ea = 0;                                  // stars to reveal
  int32_t currentEa = 0;
  float delay = 0.5f;  // seconds between stars; the first shows at once
  float currentDelay = 0;
  bool isEnd = false;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  static void Reflect(eng::ClassBuilder<StarEffects>& c);
};

}  // namespace game
