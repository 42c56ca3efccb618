// The level's countdown, the stars a win earns, and the star display.
#include "game/level/time_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "game/level/game_manager.h"
#include "game/progress/mode.h"

namespace game {

// Runs the level clock and turns the time left into stars. OnStart picks the level's time from the
// table and resets the session's clock flags; OnFrame counts down, raises attackMode and asks for
// the failure dialog once. A practice level takes an early path that counts up and does neither.
// StarEffects asks TimeController for the stars when it is created, then reveals them one by one
// on its own frames.
void StarTime::Reflect(eng::StructBuilder<StarTime>& b) {
  b.Field("three", &StarTime::three);
  b.Field("two", &StarTime::two);
}

std::string MinutesSeconds(int32_t seconds) {
  // Keeps the remainder below from going negative. Minutes are neither padded nor capped: 125
  // gives 2:05 and 3600 gives 60:00.
  seconds = std::max(seconds, 0);
  return std::to_string(seconds / 60) + ":" + (seconds % 60 <= 9 ? "0" : "") + std::to_string(seconds % 60);
}

// --- TimeController ---

void TimeController::OnCreate() { session.scene.timeController = this; }

void TimeController::OnDestroy() {
  if (session.scene.timeController == this) session.scene.timeController = nullptr;
}

float TimeController::LevelTime() const {
  // Must come first: size() - 1 on an empty table would wrap to a huge index.
  if (timeToCompleteLevels.empty()) return 0;
  // With four entries, remainder 7 reads entry 3. OnStart keeps remainder_ within 0 to 9, so the
  // cast never sees a negative.
  size_t index = std::min(static_cast<size_t>(remainder_), timeToCompleteLevels.size() - 1);
  return static_cast<float>(timeToCompleteLevels[index]);
}

void TimeController::OnStart() {
  int32_t level = CurrentLevel(app().store()) - 1;
  if (level < 0) eng::LogWarning("{}: TimeController: negative level index {}", object().Path(), level);
  levelIndex_ = level;
  // C++ gives -1 % 10 as -1, so 10 is added and the remainder taken again: index -1 gives 9, index
  // 23 gives 3.
  remainder_ = ((level % 10) + 10) % 10;
  if (timeToCompleteLevels.empty())
    eng::LogWarning("{}: TimeController: no level times; the clock starts at 0", object().Path());
  else if (static_cast<size_t>(remainder_) >= timeToCompleteLevels.size())
    eng::LogWarning("{}: TimeController: no time for level {}; using the table's last entry", object().Path(), remainder_);
  session.level.attackMode = false;
  timeToCompleteLevel = LevelTime();
  played_ = 0;
  // The flags live in the session and may still hold the last level's state; a timeOver left set
  // would suppress this level's failure dialog.
  session.level.timeOver = false;
  session.level.clockPaused = false;
  if (eng::Label* text = starTimesText.get(); text && PracticePlaying()) {
    text->SetText("PRACTICE: no clock, nothing saved");
  } else if (text) {
    StarTime s = LevelStarTimes();
    text->SetText("\u2605\u2605\u2605 " + MinutesSeconds(s.three) + " left    \u2605\u2605 " + MinutesSeconds(s.two) +
                  " left");
  }
}

StarTime TimeController::LevelStarTimes() const {
  // Indexed by the full level index, not modulo 10, so levels that share a time can have their own
  // star times.
  if (levelIndex_ >= 0 && static_cast<size_t>(levelIndex_) < starTimes.size()) return starTimes[levelIndex_];
  int32_t time = static_cast<int32_t>(LevelTime());
  // Whole-number division: 90 seconds give 45 for three stars and 22 for two.
  return {time / 2, time / 4};
}

// Tests the higher limit first and compares fractions: with a limit of 45, 45.0 left earns three
// stars but 44.9 does not.
int TimeController::StarsEarned() const {
  StarTime s = LevelStarTimes();
  if (timeToCompleteLevel >= static_cast<float>(s.three)) return 3;
  if (timeToCompleteLevel >= static_cast<float>(s.two)) return 2;
  return 1;
}

int32_t TimeController::secondsLeft() const { return std::max(static_cast<int32_t>(timeToCompleteLevel), 0); }

int32_t TimeController::secondsPlayed() const { return static_cast<int32_t>(played_); }

void TimeController::OnFrame() {
  if (!session.level.clockPaused) played_ += clock().delta;
  if (PracticePlaying()) {
    int32_t shown = secondsPlayed();
    // 75 seconds show as 01:15; the minutes stop at 99 so they stay two digits.
    if (eng::Label* text = timeCounterText.get())
      text->SetText(fmt::format("{:02}:{:02}", std::min(shown / 60, 99), shown % 60));
    return;
  }
  // Read before the countdown step, so the label shows the time at the start of the frame: 125.7
  // gives 2 minutes and 5 seconds.
  float t = timeToCompleteLevel;
  int minutes = static_cast<int>(std::fabs(t / 60));
  int seconds = static_cast<int>(t) % 60;
  // Stops after the first step below zero, which is the value the time-up test needs.
  if (t >= 0 && !session.level.clockPaused) timeToCompleteLevel -= clock().delta;
  // Turns on once 10 seconds of the level's time are gone: at 50 left of 60.
  if (timeToCompleteLevel <= LevelTime() - 10) session.level.attackMode = true;
  if (timeToCompleteLevel < 0 && !session.level.timeOver) {
    if (eng::Label* up = TimeUptext.get()) {
      if (eng::SceneObject* box = up->object().parent()) box->SetActive(true);
      up->SetText("Time's Up You Are Late ");
    }
    if (GameManager* manager = session.scene.gameManager)
      manager->OnFailAfter(0);
    else
      eng::LogWarning("{}: TimeController: no GameManager1; no failure dialog", object().Path());
    // Set even without a manager, so the dialog or the warning comes once and not on each frame.
    session.level.timeOver = true;
  }
  if (eng::Label* text = timeCounterText.get())
    text->SetText("0" + std::to_string(minutes) + ":" + (seconds <= 9 ? "0" : "") + std::to_string(seconds));
  // Said when the minute changes, not sixty times a second.
  if (minutes != shownMinutes_ || !minuteLogged_) eng::Log("Timeeeee ={}", minutes);
  // Lets the first frame log even when its minute is 0, the starting value of shownMinutes_.
  minuteLogged_ = true;
  shownMinutes_ = minutes;
}

// Puts 10 seconds on the clock and sets it running again. timeOver must be cleared too, or a
// second run-out would bring no dialog. The played time carries on from where it was.
void TimeController::starton_failtime() {
  timeToCompleteLevel = 10;
  session.level.attackMode = false;
  session.level.timeOver = false;
  session.level.clockPaused = false;
}

void TimeController::Reflect(eng::ClassBuilder<TimeController>& c) {
  c.Field("timecounterText", &TimeController::timeCounterText);
  c.Field("TimeUptext", &TimeController::TimeUptext);
  c.Field("timeToCompleteLevels", &TimeController::timeToCompleteLevels);
  c.Field("starTimes", &TimeController::starTimes);
  c.Field("starTimesText", &TimeController::starTimesText);
  c.Method("starton_failtime", &TimeController::starton_failtime);
  c.Method("Stars", &TimeController::Stars);
}

// --- StarEffects ---

void StarEffects::OnCreate() {
  // The star count is taken now, from the time left at this moment; later changes of the clock do
  // not alter it. Without a TimeController, ea keeps the value it already has.
  session.scene.starEffects = this;
  if (PracticePlaying())
    ea = 0;  // practice wins no stars
  else if (TimeController* clock = session.scene.timeController)
    ea = clock->StarsEarned();
  else
    eng::LogWarning("{}: starFxController: no TimeController; {} stars", object().Path(), ea);
}

void StarEffects::OnDestroy() {
  if (session.scene.starEffects == this) session.scene.starEffects = nullptr;
}

void StarEffects::OnStart() {
  for (auto& star : starFX)
    if (eng::SceneObject* o = star.get()) o->SetActive(false);
  currentEa = 0;
  isEnd = false;
  currentDelay = 0;  // the first star at once
}

// With ea 2 and delay 0.5, the first star shows on the first frame, the second about half a second
// later, and isEnd is set after one more delay.
void StarEffects::OnFrame() {
  if (isEnd) return;
  currentDelay -= clock().delta;
  if (currentDelay > 0) return;
  // Restarts from the full delay, so a long frame reveals one star, not several.
  currentDelay = delay;
  // >= rather than ==: a negative designer count must not reveal forever
  if (currentEa >= ea) {
    isEnd = true;
    currentEa = 0;
    return;
  }
  if (static_cast<size_t>(currentEa) < starFX.size() && starFX[currentEa].get())
    starFX[currentEa].get()->SetActive(true);
  else
    eng::LogWarning("{}: starFxController: no star {} to show", object().Path(), currentEa);
  // A missing star is counted as well, so the reveal moves on to the next one after the usual
  // delay.
  ++currentEa;
}

void StarEffects::Reflect(eng::ClassBuilder<StarEffects>& c) {
  c.Field("starFX", &StarEffects::starFX);
  c.Field("ea", &StarEffects::ea);
  c.Field("currentEa", &StarEffects::currentEa);
  c.Field("delay", &StarEffects::delay);
  c.Field("currentDelay", &StarEffects::currentDelay);
  c.Field("isEnd", &StarEffects::isEnd);
}

}  // namespace game
