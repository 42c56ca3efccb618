// The built-in player of --autoplay: from the splash it goes through the real menus, grids and loading bars
// to each level, turns the view to each required target with look drags, fires or draws and looses through
// the on-screen controls, taps Next and prints one line per level. Nothing here calls the game's operations:
// every action is an injected touch.
#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/reflection.h"
#include "engine/core/result.h"
#include "engine/core/routine.h"

namespace eng {
struct Setup;
class Button;
}  // namespace eng

namespace game {

struct AutoplayPlan {
  struct Step {
    bool bow = false;
    int level = 1;
    int weapon = -1;  // 0..3: picked on the mode's weapon panel first; -1 keeps the one the panel shows
  };
  std::vector<Step> steps;  // in play order; a failed step skips the rest of its mode
  bool keepGoing = false;   // instead, a lost level leaves for the menu and the plan goes on (soak runs)
};

// "gun", "bow" or "all", optionally ":LEVEL" (1..20) for that one level of the mode(s).
eng::Result<AutoplayPlan> ParseAutoplay(const std::string& value);

class Autoplay : public eng::Behaviour {
  ENG_CLASS(Autoplay)
 public:
  static inline AutoplayPlan plan;  // set by the option, before the first scene
  static inline bool enabled = false;

  void OnStart() override;
  static void Reflect(eng::ClassBuilder<Autoplay>&) {}
  int levelsFailed() const { return levelsFailed_; }

 private:
  // Sub-steps are routines of their own, known by a number while they run. (Awaited conditions capture
  // only plain values: a co_await of a temporary that owns something is not safe with every compiler.)
  using Step = int;
  struct Finish {  // ends the sub-step however its routine ends
    Autoplay* bot;
    Step step;
    ~Finish() { bot->running_.erase(step); }
  };
  static constexpr int kTapFinger = 3, kLookFinger = 4, kFireFinger = 5;

  Step Begin();
  eng::WaitAwaiter Until(Step step);  // the sub-step has ended
  eng::Routine Run();
  eng::Routine ToLevel(AutoplayPlan::Step to, Step step);
  eng::Routine PickWeapon(bool bow, int weapon, Step step);  // on the open weapon panel, through its arrow
  eng::Routine PlayLevel(bool bow, int level, Step step);
  eng::Routine ShootTarget(eng::SceneObject* target, bool bow, Step step);
  // The scoped rifle: turns the rig through its look pad and fires through its fire pad once the bolt is back.
  eng::Routine RifleShot(eng::SceneObject* target, Step step);
  eng::SceneObject* Eye();  // the camera the shots leave from
  eng::Routine Tap(glm::vec2 at, Step step);
  eng::WaitAwaiter Frames(int n);
  std::optional<glm::vec3> AimDirection(const eng::SceneObject& camera, eng::SceneObject& target, bool bow);
  bool FullSpeed() const;  // no slow motion on: time runs at 1, or stands still
  eng::Button* FindButton(std::string_view method);
  void Report(bool bow, int level);

  // The look finger: a drag held on the free part of the screen.
  void LookBy(glm::vec2 pixels);
  void LiftLook();
  glm::vec2 lookAt_{0};
  bool lookDown_ = false;

  bool failed_ = false;  // the current step failed; reason_ says why
  std::string reason_;
  double playStart_ = 0, wonAt_ = 0;
  int shots_ = 0;
  bool rifle_ = false;  // this level plays the sniper rig
  double rifleShotAt_ = -1e9;
  bool allWon_ = true;
  int levelsFailed_ = 0;
  std::set<Step> running_;
  Step lastStep_ = 0;
};

void InstallAutoplay(eng::Setup& setup);

}  // namespace game
