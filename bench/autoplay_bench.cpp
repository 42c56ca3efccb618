// The whole game played by the built-in player, headless, on one core: every level of both modes from the
// splash on, with how fast it runs against the clock and how much memory it holds level after level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/app.h"
#include "engine/platform/command_line.h"
#include "game/autoplay/autoplay.h"
#include "game/register.h"
#include "tests/common/support.h"

namespace {

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM"), or -1.
double StatusMegabytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
  return -1;
}

void BM_AutoplayAllLevels(benchmark::State& state) {
  eng::SetLogQuiet(true);
  for (auto _ : state) {
    testing_support::TempDir data;
    eng::Setup setup;
    game::Register(setup);
    game::Autoplay::plan = *game::ParseAutoplay("all");
    game::Autoplay::enabled = true;
    eng::App app(eng::AppOptions{.headless = true, .dataDir = data.path()});
    if (!app.Start(setup.prefTypes)) state.SkipWithError("no store");
    setup.onStart(app);
    if (!app.LoadFirstScene()) state.SkipWithError("no first scene");
    std::vector<double> afterLevel;  // resident megabytes as each level's scene is left
    bool inLevel = false;
    auto start = std::chrono::steady_clock::now();
    while (!app.quitting()) {
      app.RunFrame();
      bool level = app.scenes().activeName() == "GamePlay 7";
      if (inLevel && !level) afterLevel.push_back(StatusMegabytes("VmRSS"));
      inLevel = level;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (app.exitStatus != 0 || afterLevel.size() != 40) state.SkipWithError("the player did not win every level");
    state.SetIterationTime(wall);
    state.counters["levels"] = static_cast<double>(afterLevel.size());
    state.counters["sim_per_wall"] = app.world().clock.realTime / wall;
    state.counters["peak_rss_mb"] = StatusMegabytes("VmHWM");
    if (!afterLevel.empty()) {
      state.counters["rss_after_first_mb"] = afterLevel.front();
      state.counters["rss_after_last_mb"] = afterLevel.back();
    }
  }
}
BENCHMARK(BM_AutoplayAllLevels)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

}  // namespace
