// Whole-game benchmarks on the real scenes, headless: a start to the main menu, the load of a level to its first frame,
// frames while ten targets shatter at once, and what a place's ambient effects add to a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/app.h"
#include "engine/particles/particles.h"
#include "game/register.h"
#include "tests/common/support.h"

namespace {

// Gun level 18 by default: ten light bulbs in the night fairground, the busiest level.
std::unique_ptr<eng::App> StartOn(const std::string& dataDir, const char* scene, int gunLevel = 18) {
  eng::Setup setup;
  game::Register(setup);
  const std::string level = std::to_string(gunLevel);
  auto app = std::make_unique<eng::App>(eng::AppOptions{
      .headless = true, .scene = scene, .dataDir = dataDir,
      .setPrefs = {{"Mode", "0"}, {"CurrentLevel1", level}, {"LevelOpen1", level}}});
  if (!app->Start(setup.prefTypes)) return nullptr;
  if (!app->LoadFirstScene()) return nullptr;
  return app;
}

// A headless start from nothing to the main menu's first frame, where its buttons answer taps: the store,
// the fonts and sounds, the scene files. The consent question is answered already, as on every start but the
// first. The target models are built once per process, so only a process's first start pays for them.
void BM_StartToMainMenu(benchmark::State& state) {
  eng::SetLogQuiet(true);
  for (auto _ : state) {
    testing_support::TempDir data;
    auto start = std::chrono::steady_clock::now();
    {
      eng::Setup setup;
      game::Register(setup);
      eng::App app(eng::AppOptions{.headless = true, .scene = "MainMenu", .dataDir = data.path(),
                                   .setPrefs = {{"AdsConsent", "1"}}});
      if (!app.Start(setup.prefTypes)) state.SkipWithError("no store");
      if (setup.onStart) setup.onStart(app);
      if (!app.LoadFirstScene()) state.SkipWithError("no main menu");
      app.RunFrame();
      if (app.scenes().activeName() != "MainMenu") state.SkipWithError("not on the main menu");
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.SetIterationTime(seconds);
    }  // closing it is not starting it
  }
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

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

double MeanFrameMs(eng::App& app, int frames) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) app.RunFrame();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

// The place's objects that carry an ambient effect (with their props), and the tumbleweeds' pens.
void CollectEffects(eng::SceneObject& o, std::vector<eng::SceneObject*>& out) {
  static constexpr std::string_view kEffects[] = {"Sandstorm", "TumbleweedScript", "LightAnimation", "ParticleSystem",
                                                  "ObjectRotaion", "Rotator", "rotation", "rotation1", "rotation2",
                                                  "rotation3", "rotation4", "imagerotate", "planetrotate"};
  bool effect = o.name().starts_with("Tumbleweed Pen");
  for (auto& c : o.components())
    for (std::string_view e : kEffects) effect |= c->Class().name == e;
  if (effect) {
    out.push_back(&o);
    return;
  }
  for (size_t i = 0; i < o.ChildCount(); ++i) CollectEffects(*o.Child(i), out);
}

// The desert (gun level 1) has the most going on: a sandstorm with two sand emitters, seven tumbleweeds and a
// vane. The mean frame once sand fills the storm, then with every effect object removed, in one run; the
// iteration time is the frame with effects, the counters give what they add.
void BM_AmbientEffects(benchmark::State& state) {
  eng::SetLogQuiet(true);
  double withMs = 0, withoutMs = 0;
  size_t effects = 0, particles = 0;
  for (auto _ : state) {
    testing_support::TempDir data;
    auto app = StartOn(data.path(), "GamePlay 7", 1);
    for (int i = 0; i < 120; ++i) app->RunFrame();
    app->world().clock.SetScale(1);  // play as after the Play button, which the intro waits for
    for (int i = 0; i < 360; ++i) app->RunFrame();  // the storm's sand reaches its steady count
    withMs = MeanFrameMs(*app, 600);
    std::vector<eng::SceneObject*> found;
    if (eng::SceneObject* env = app->world().FindByName("Environment 0")) CollectEffects(*env, found);
    effects = found.size();
    particles = 0;
    for (eng::SceneObject* o : found)
      for (eng::ParticleSystem* p : o->GetAllInChildren<eng::ParticleSystem>()) particles += p->particleCount();
    for (eng::SceneObject* o : found) app->world().Remove(*o);
    for (int i = 0; i < 10; ++i) app->RunFrame();
    withoutMs = MeanFrameMs(*app, 600);
    state.SetIterationTime(withMs / 1000);
  }
  state.counters["ms_with"] = withMs;
  state.counters["ms_without"] = withoutMs;
  state.counters["added_ms"] = withMs - withoutMs;
  state.counters["ratio"] = withMs / withoutMs;
  state.counters["effect_objects"] = static_cast<double>(effects);
  state.counters["particles"] = static_cast<double>(particles);
  if (effects == 0) state.SkipWithError("the desert has no ambient effects");
}
BENCHMARK(BM_AmbientEffects)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
