// Engine micro-benchmarks: template spawning, scene loading, the preferences store and the idle frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/store.h"
#include "engine/scene/loader.h"
#include "engine/ui/ui.h"

namespace {

// A typical small designer behaviour: a few plain fields and one reference, no per-frame hooks.
class BenchTarget : public eng::Behaviour {
  ENG_CLASS(BenchTarget)
  int health = 3;
  float speed = 1;
  std::string label;
  eng::Ref<eng::SceneObject> next;
  static void Reflect(eng::ClassBuilder<BenchTarget>& c) {
    c.Field("health", &BenchTarget::health);
    c.Field("speed", &BenchTarget::speed);
    c.Field("label", &BenchTarget::label);
    c.Field("next", &BenchTarget::next);
  }
};

// Overrides OnFrame with nothing, so it sits on the frame list and measures the cost of being there.
class IdleBehaviour : public eng::Behaviour {
  ENG_CLASS(IdleBehaviour)
  void OnFrame() override {}
};

void Setup() {
  static bool done = [] {
    eng::SetLogQuiet(true);
    eng::Types::Register<BenchTarget>();
    eng::Types::Register<IdleBehaviour>();
    return true;
  }();
  (void)done;
}

constexpr double kFrameSeconds = 1.0 / 60;

// --- spawn_free_1000 ---

// 1 root, 9 children, 10 grandchildren each, 10 great-grandchildren each: 1000 objects.
std::string TreeTemplateText() {
  auto node = [](const std::string& name, const std::string& children) {
    return "{\"name\": \"" + name + "\", \"position\": [1, 2, 3], \"components\": [{\"type\": \"BenchTarget\", " +
           "\"health\": 5, \"speed\": 2.5}], \"children\": [" + children + "]}";
  };
  std::string level1;
  for (int a = 0; a < 9; ++a) {
    std::string level2;
    for (int b = 0; b < 10; ++b) {
      std::string level3;
      for (int c = 0; c < 10; ++c) level3 += (c ? ", " : "") + node("Leaf " + std::to_string(c), "");
      level2 += (b ? ", " : "") + node("Branch " + std::to_string(b), level3);
    }
    level1 += (a ? ", " : "") + node("Limb " + std::to_string(a), level2);
  }
  return node("Tree", level1);
}

void SpawnFree1000(benchmark::State& state) {
  Setup();
  eng::World world;
  eng::SceneLoader loader(world, "/nonexistent");
  auto tpl = loader.LoadTemplateText("bench_tree", TreeTemplateText());
  if (!tpl) {
    state.SkipWithError(tpl.error().c_str());
    return;
  }
  for (auto _ : state) {
    eng::SceneObject* root = world.Spawn(**tpl, {0, 0, 0}, {1, 0, 0, 0});
    world.Remove(*root);
    world.RemovalStage();
    // The next frame's start pass drops the queue entries the removals emptied; without it they pile up.
    world.FixedStage();
  }
  state.counters["objects"] = 1000;
}

// --- load_scene_1000 ---

// 10 roots of 99 children each: 1000 objects, each with a transform and a behaviour whose reference
// names a sibling (roots name their first child), so every object costs one deferred lookup.
std::string SceneText() {
  std::string objects;
  auto component = [](int health, const std::string& next) {
    return "\"components\": [{\"type\": \"BenchTarget\", \"health\": " + std::to_string(health) +
           ", \"speed\": 1.5, \"label\": \"bottle\", \"next\": \"" + next + "\"}]";
  };
  for (int g = 0; g < 10; ++g) {
    std::string group = "Group " + std::to_string(g);
    std::string children;
    for (int i = 0; i < 99; ++i) {
      std::string next = group + "/Item " + std::to_string((i + 1) % 99);
      children += (i ? ", " : "") + std::string("{\"name\": \"Item ") + std::to_string(i) +
                  "\", \"position\": [" + std::to_string(i) + ", 0.5, " + std::to_string(g) +
                  "], \"rotation\": [0, 90, 0], \"scale\": [1, 1, 1], " + component(i % 5, next) + "}";
    }
    objects += (g ? ", " : "") + std::string("{\"name\": \"") + group + "\", \"position\": [0, 0, " +
               std::to_string(g * 10) + "], " + component(1, group + "/Item 0") + ", \"children\": [" + children +
               "]}";
  }
  return "{\"objects\": [" + objects + "]}";
}

void LoadScene1000(benchmark::State& state) {
  Setup();
  eng::World world;
  eng::SceneLoader loader(world, "/nonexistent");
  const std::string text = SceneText();
  for (auto _ : state) {
    auto roots = loader.LoadSceneText("scenes/bench.json", text);
    if (!roots) {
      state.SkipWithError(roots.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(roots->data());
    // Freeing the detached objects is not loading.
    state.PauseTiming();
    roots->clear();
    state.ResumeTiming();
  }
  state.counters["objects"] = 1000;
  state.counters["text_bytes"] = static_cast<double>(text.size());
}

// --- load_scene_flat ---

// `objects` roots side by side, each with one behaviour: loaded, joined to the world and destroyed again,
// which must all stay linear in the count (compare the two sizes).
void LoadSceneFlat(benchmark::State& state) {
  Setup();
  const auto count = static_cast<int>(state.range(0));
  std::string objects;
  for (int i = 0; i < count; ++i)
    objects += (i ? ", " : "") + std::string("{\"name\": \"Prop ") + std::to_string(i) +
               "\", \"position\": [1, 0, 2], \"components\": [{\"type\": \"BenchTarget\", \"health\": 2}]}";
  const std::string text = "{\"objects\": [" + objects + "]}";
  eng::World world;
  eng::SceneLoader loader(world, "/nonexistent");
  for (auto _ : state) {
    auto roots = loader.LoadSceneText("scenes/bench.json", text);
    if (!roots) {
      state.SkipWithError(roots.error().c_str());
      return;
    }
    world.ReplaceScene(std::move(*roots));
    world.Clear();
  }
  state.counters["objects"] = count;
}

// --- store_set_flush ---

void StoreSetFlush(benchmark::State& state) {
  Setup();
  std::string pattern = (std::filesystem::temp_directory_path() / "engine_bench_store_XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  const std::filesystem::path dir = pattern;
  {
    auto store = eng::Store::Open(dir.string());
    if (!store) {
      state.SkipWithError(store.error().c_str());
      std::filesystem::remove_all(dir);
      return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < 10000; ++i) keys.push_back("progress.level" + std::to_string(i) + ".best");
    // Every key exists before timing, so each iteration updates 10,000 rows rather than inserting.
    for (auto& k : keys) (*store)->SetInt(k, 0);
    bool ok = static_cast<bool>((*store)->Flush());
    int value = 0;
    for (auto _ : state) {
      if (!ok) break;
      ++value;  // differs from what every key holds, so every set is a real change
      for (auto& k : keys) (*store)->SetInt(k, value);
      ok = static_cast<bool>((*store)->Flush());
    }
    if (!ok) state.SkipWithError("flush failed");
  }
  std::filesystem::remove_all(dir);
  state.counters["sets"] = 10000;
}

// --- idle_frame_1000 ---

void IdleFrame1000(benchmark::State& state) {
  Setup();
  constexpr int kBehaviours = 1000;
  eng::World world;
  // Ten roots of 100 objects, one idle behaviour each, like a range of props.
  for (int g = 0; g < 10; ++g) {
    eng::SceneObject* group = world.Create("Group " + std::to_string(g));
    for (int i = 0; i < kBehaviours / 10; ++i)
      world.Create("Prop " + std::to_string(i), group)->Add<IdleBehaviour>();
  }
  auto frame = [&world] {
    world.BeginFrame(kFrameSeconds);
    world.FixedStage();
    world.FrameStage();
    world.FrameEndStage();
    world.RemovalStage();
    world.GuiStage();
  };
  frame();  // runs the starts, so the timed frames are steady ones
  auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) frame();
  double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
  if (state.iterations() > 0)
    state.counters["ns_per_behaviour"] = ns / static_cast<double>(state.iterations()) / kBehaviours;
}

// --- get_base: finding a component by a base class, as the interface does for widgets ---

class BenchPart : public eng::Behaviour {};
class BenchPartA final : public BenchPart {
  ENG_CLASS(BenchPartA)
};

// Components as on a typical button: transform, rect, a couple of behaviours, the part last.
eng::SceneObject* ObjectWithPartLast(eng::World& world) {
  eng::SceneObject* o = world.Create("Button");
  o->Add<eng::UiRect>();
  o->Add<IdleBehaviour>();
  o->Add<BenchTarget>();
  o->Add<BenchPartA>();
  return o;
}

void GetBaseByCast(benchmark::State& state) {
  Setup();
  eng::World world;
  eng::SceneObject* o = ObjectWithPartLast(world);
  for (auto _ : state) {
    BenchPart* found = nullptr;
    for (auto& c : o->components())
      if ((found = dynamic_cast<BenchPart*>(c.get()))) break;
    benchmark::DoNotOptimize(found);
  }
}

void GetBase(benchmark::State& state) {
  Setup();
  eng::World world;
  eng::SceneObject* o = ObjectWithPartLast(world);
  for (auto _ : state) benchmark::DoNotOptimize(o->Get<BenchPart>());
}

// --- ui_layout: one screen of 60 rects in a world of 1000 props ---

void BuildScreenInProps(eng::World& world) {
  for (int g = 0; g < 10; ++g) {
    eng::SceneObject* group = world.Create("Group " + std::to_string(g));
    for (int i = 0; i < 100; ++i) world.Create("Prop " + std::to_string(i), group);
  }
  eng::SceneObject* canvas = world.Create("Canvas");
  canvas->Add<eng::Canvas>();
  for (int p = 0; p < 6; ++p) {
    eng::SceneObject* panel = world.Create("Panel", canvas);
    panel->Add<eng::UiRect>()->Stretch();
    for (int i = 0; i < 10; ++i) {
      eng::SceneObject* item = world.Create("Item", panel);
      item->Add<eng::UiRect>();
      item->Add<eng::Image>();
    }
  }
}

void UiLayout(benchmark::State& state) {
  Setup();
  eng::World world;
  BuildScreenInProps(world);
  eng::Ui ui(world);
  for (auto _ : state) ui.Layout();
}

// The same screen with one rect moving every time, so each call lays the whole screen out.
void UiLayoutMoved(benchmark::State& state) {
  Setup();
  eng::World world;
  BuildScreenInProps(world);
  eng::Ui ui(world);
  eng::UiRect* moving = world.FindFirst<eng::UiRect>();
  float x = 0;
  for (auto _ : state) {
    moving->anchoredPosition.x = x = 1 - x;
    ui.Layout();
  }
}

// What finding the canvases by walking the whole tree costs in the same world, for comparison.
void UiCanvasWalk(benchmark::State& state) {
  Setup();
  eng::World world;
  BuildScreenInProps(world);
  for (auto _ : state) {
    std::vector<eng::Canvas*> canvases;
    world.Visit(
        [&](eng::SceneObject& o) {
          if (eng::Canvas* c = o.Get<eng::Canvas>()) {
            canvases.push_back(c);
            return false;
          }
          return true;
        },
        false);
    benchmark::DoNotOptimize(canvases.data());
  }
}

}  // namespace

BENCHMARK(GetBaseByCast)->Name("get_base_by_cast");
BENCHMARK(GetBase)->Name("get_base");
BENCHMARK(UiLayout)->Name("ui_layout")->Unit(benchmark::kMicrosecond);
BENCHMARK(UiLayoutMoved)->Name("ui_layout_moved")->Unit(benchmark::kMicrosecond);
BENCHMARK(UiCanvasWalk)->Name("ui_canvas_walk")->Unit(benchmark::kMicrosecond);
BENCHMARK(SpawnFree1000)->Name("spawn_free_1000")->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadScene1000)->Name("load_scene_1000")->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadSceneFlat)->Name("load_scene_flat")->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreSetFlush)->Name("store_set_flush")->Unit(benchmark::kMillisecond);
BENCHMARK(IdleFrame1000)->Name("idle_frame_1000")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
