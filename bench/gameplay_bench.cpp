// Whole-game benchmarks on the real gameplay scene, headless: the load of a level to its first frame, and
// frames while ten targets shatter at once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/platform/app.h"
#include "game/progress/global_scripts.h"
#include "game/register.h"
#include "tests/common/support.h"

namespace {

std::unique_ptr<eng::App> StartOn(const std::string& dataDir, const char* scene) {
  eng::Setup setup;
  game::Register(setup);
  // Gun level 18: ten light bulbs in the night fairground, the busiest level.
  auto app = std::make_unique<eng::App>(eng::AppOptions{
      .headless = true, .scene = scene, .dataDir = dataDir,
      .setPrefs = {{"Mode", "0"}, {"CurrentLevel1", "18"}, {"LevelOpen1", "18"}}});
  if (!app->Start(setup.prefTypes)) return nullptr;
  game::GlobalScripts::CurrLevelIndexx = 17;
  if (!app->LoadFirstScene()) return nullptr;
  return app;
}

// From the load request to the end of the level's first frame.
void BM_LoadLevel(benchmark::State& state) {
  eng::SetLogQuiet(true);
  testing_support::TempDir data;
  auto app = StartOn(data.path(), "MainMenu");
  app->RunFrame();
  for (auto _ : state) {
    if (!app->scenes().Load("GamePlay 7")) state.SkipWithError("no gameplay scene");
    app->RunFrame();
    state.PauseTiming();
    if (!app->scenes().Load("MainMenu")) state.SkipWithError("no menu");
    app->RunFrame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond)->Iterations(20);

// The mean frame over the second after ten targets break in one frame.
void BM_TenTargetsShatter(benchmark::State& state) {
  eng::SetLogQuiet(true);
  double frameMs = 0;
  int broken = 0;
  for (auto _ : state) {
    testing_support::TempDir data;
    auto app = StartOn(data.path(), "GamePlay 7");
    for (int i = 0; i < 120; ++i) app->RunFrame();
    app->world().clock.SetScale(1);
    eng::SceneObject* group = app->world().FindByName("Level Targets");
    broken = 0;
    for (int k = 1; k <= 10; ++k)
      if (eng::SceneObject* t = group ? group->Find("Target " + std::to_string(k)) : nullptr) {
        app->world().Notify(*t, "ApplyDamage", eng::Value{1.0f});
        ++broken;
      }
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 60; ++i) app->RunFrame();
    frameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / 60;
    state.SetIterationTime(frameMs / 1000);
  }
  state.counters["ms_per_frame"] = frameMs;
  state.counters["targets_broken"] = broken;
  if (broken != 10) state.SkipWithError("the level does not hold ten targets");
}
BENCHMARK(BM_TenTargetsShatter)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
