// The built-in player of --autoplay: the option, the run through the plan, the sub-steps and the report.
#include "game/autoplay/autoplay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <fmt/format.h>

#include "engine/platform/app.h"
#include "engine/platform/command_line.h"
#include "engine/ui/controls.h"
#include "game/autoplay/aim.h"
#include "game/progress/mode.h"
#include "kits/ads/ads.h"

namespace game {

using namespace bot;

namespace {

// The error text in ParseAutoplay spells out this limit as well; change both together.
constexpr int kLastLevel = 20;

void Print(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  // Flushed per line, so progress shows at once even when stdout is a pipe or a file.
  std::fflush(stdout);
}

}  // namespace

// Splits at the first colon, checks both halves, then expands them to steps, gun before bow:
// "bow:7" gives one step, "all" gives 40.
eng::Result<AutoplayPlan> ParseAutoplay(const std::string& value) {
  std::string modes = value, level;
  bool levelGiven = false;
  if (auto colon = value.find(':'); colon != std::string::npos) {
    modes = value.substr(0, colon);
    level = value.substr(colon + 1);
    levelGiven = true;
  }
  if (modes != "gun" && modes != "bow" && modes != "all")
    return eng::Error{"--autoplay: expected gun, bow or all, optionally :LEVEL, not \"" + value + "\""};
  int only = 0;
  if (levelGiven) {
    char* end = nullptr;
    long n = std::strtol(level.c_str(), &end, 10);
    // Trailing text stops the parse early and is caught by *end; an empty level, as in "gun:",
    // parses as 0 and fails n < 1.
    if (*end || n < 1 || n > kLastLevel) return eng::Error{"--autoplay: the level must be 1 to 20, not \"" + level + "\""};
    only = static_cast<int>(n);
  }
  AutoplayPlan plan;
  for (bool bow : {false, true}) {
    if ((bow && modes == "gun") || (!bow && modes == "bow")) continue;
    for (int l = only ? only : 1; l <= (only ? only : kLastLevel); ++l) plan.steps.push_back({bow, l});
  }
  return plan;
}

void Autoplay::OnStart() { StartRoutine(Run()); }

// A scale of 0 passes as well, so waits on this end during a pause; 0.5 does not pass.
bool Autoplay::FullSpeed() const { return world().clock.scale >= 0.999f || world().clock.scale == 0; }

eng::WaitAwaiter Autoplay::Frames(int n) {
  uint64_t end = world().clock.frame + static_cast<uint64_t>(n);
  return eng::WaitUntil([this, end] { return world().clock.frame >= end; });
}

// Reads what the step left behind: failed_ and reason_, or the times and shots set by PlayLevel.
// It also keeps the totals behind the exit status.
void Autoplay::Report(bool bow, int level) {
  const char* mode = bow ? "bow" : "gun";
  if (failed_) {
    allWon_ = false;
    ++levelsFailed_;
    Print(fmt::format("autoplay: {} {} failed: {}", mode, level, reason_));
  } else {
    Print(fmt::format("autoplay: {} {} won in {:.1f} s game time, {} shots", mode, level, wonAt_ - playStart_,
                      shots_));
  }
}

Autoplay::Step Autoplay::Begin() {
  // The number goes in before the routine starts; otherwise Until would find it absent and return
  // at once.
  running_.insert(++lastStep_);
  return lastStep_;
}

eng::WaitAwaiter Autoplay::Until(Step step) {
  return eng::WaitUntil([this, step] { return !running_.contains(step); });
}

// The finger stays down across a frame, so press and release fall in different frames; two more
// frames pass before the caller goes on.
eng::Routine Autoplay::Tap(glm::vec2 at, Step step) {
  Finish finish{this, step};
  app().input().TouchDown(kTapFinger, at.x, at.y);
  co_await eng::WaitFrame();
  app().input().TouchUp(kTapFinger, at.x, at.y);
  co_await eng::WaitFrame();
  co_await eng::WaitFrame();
}

eng::Routine Autoplay::Run() {
  // The splash: answer the consent question if it is asked, then wait for the menu.
  co_await eng::WaitUntil([this] {
    auto* consent = world().FindFirst<kit::ConsentScreen>();
    return app().scenes().activeName() == "MainMenu" || (consent && eng::ActiveInHierarchy(consent->panel));
  });
  // Asked again because the wait also ends when the menu is already there, with no question to
  // answer.
  if (auto* consent = world().FindFirst<kit::ConsentScreen>(); consent && eng::ActiveInHierarchy(consent->panel)) {
    glm::vec2 at = Centre(consent->acceptButton->object());
    {
      Step s = Begin();
      StartRoutine(Tap(at, s));
      co_await Until(s);
    }
  }
  co_await eng::WaitUntil([this] { return app().scenes().activeName() == "MainMenu"; });

  bool skipGun = false, skipBow = false;
  for (const AutoplayPlan::Step& step : plan.steps) {
    // A reference, so setting it at the end of the loop skips later steps of this mode and leaves
    // the other mode running.
    bool& skip = step.bow ? skipBow : skipGun;
    if (skip) continue;
    // Sub-steps only ever set failed_, so it must be cleared here or one loss would fail the steps
    // after it.
    failed_ = false;
    reason_.clear();
    // Read anew for each step, so progress stored by an earlier win counts; the floor of 1 keeps
    // the first level playable whatever is stored.
    int open = std::max(1, app().store().GetInt(KeysOf(step.bow ? Mode::Bow : Mode::Gun).levelOpen, 1));
    if (step.level > open) {
      failed_ = true;
      reason_ = fmt::format("level {} is locked", step.level);
    } else {
      {
        Step s = Begin();
        StartRoutine(ToLevel(step, s));
        co_await Until(s);
      }
      // PlayLevel waits for the gameplay scene's Play button, so it must not start when ToLevel
      // failed to get there.
      if (!failed_) {
        Step s = Begin();
        StartRoutine(PlayLevel(step.bow, step.level, s));
        co_await Until(s);
      }
    }
    Report(step.bow, step.level);
    if (failed_ && !plan.keepGoing) skip = true;
  }
  // A locked level counts as a failure too; the status is set before Quit is asked for.
  app().exitStatus = allWon_ ? 0 : 1;
  app().Quit();
}

void InstallAutoplay(eng::Setup& setup) {
  setup.options.push_back({"--autoplay", true,
                           "gun|bow|all[:LEVEL]: a built-in player plays the levels from the splash on",
                           [](const std::string& value) -> eng::Result<void> {
                             auto plan = ParseAutoplay(value);
                             // A bad value returns before plan and enabled are touched.
                             if (!plan) return eng::Error{plan.error()};
                             Autoplay::plan = std::move(*plan);
                             Autoplay::enabled = true;
                             return {};
                           }});
  // Wraps the earlier onStart and runs it first. Whether the bot is enabled is checked when the
  // app starts, not here, where the option has only been registered.
  setup.onStart = [before = std::move(setup.onStart)](eng::App& app) {
    if (before) before(app);
    if (!Autoplay::enabled) return;
    eng::SceneObject* bot = app.world().Create("Autoplay");
    // Run spans scene changes, so the object that carries it has to outlive them.
    app.scenes().Keep(*bot);
    bot->Add<Autoplay>();
  };
}

}  // namespace game
