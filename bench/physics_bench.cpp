// Physics benchmarks: a range of shattered targets settling, and masked ray casts over a field of boxes.
// Registrations only; the executable's main comes from engine_bench.cpp.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace {

constexpr float kStepSeconds = 0.02f;

std::vector<glm::vec3> Cube(float size) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < 8; ++i)
    points.push_back(0.5f * size * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
  return points;
}

// --- shatter ---

// Targets 1 m apart on a grid 10 deep (20 x 10 for 200 of them), each broken into a 2 x 2 x 3 stack of 0.1 m
// hull chunks resting on the ground; every chunk is kicked outwards and up, then the range settles over 500
// steps. The cost per step should grow with the count of targets, not faster (compare the sizes).
void Shatter(benchmark::State& state) {
  const int columns = static_cast<int>(state.range(0)) / 10;
  eng::SetLogQuiet(true);
  constexpr float kChunk = 0.1f;   // metres
  constexpr float kMass = 0.1f;    // kilograms
  constexpr float kSpeed = 2.0f;   // metres per second of the kick
  eng::Physics physics;
  eng::World world;
  physics.Connect(world);
  eng::SceneObject* ground = world.Create("Ground");
  ground->transform().SetPosition({0.5f * static_cast<float>(columns - 1), -0.5f, 4.5f});
  ground->Add<eng::BoxCollider>()->SetSize({static_cast<float>(columns) + 20, 1, 30});

  const std::vector<glm::vec3> hull = Cube(kChunk);
  std::vector<eng::Body*> chunks;
  for (int gx = 0; gx < columns; ++gx)
    for (int gz = 0; gz < 10; ++gz) {
      eng::SceneObject* target = world.Create("Target " + std::to_string(gx) + "," + std::to_string(gz));
      target->transform().SetPosition({static_cast<float>(gx), 0, static_cast<float>(gz)});
      for (int i = 0; i < 12; ++i) {
        glm::vec3 at{(static_cast<float>(i % 2) - 0.5f) * kChunk, (static_cast<float>(i / 4) + 0.5f) * kChunk,
                     (static_cast<float>(i / 2 % 2) - 0.5f) * kChunk};
        eng::SceneObject* chunk = world.Create("Chunk", target);
        chunk->transform().SetLocalPosition(at);
        auto* mesh = chunk->Add<eng::MeshCollider>();
        mesh->SetConvex(true);
        mesh->SetPoints(hull);
        auto* body = chunk->Add<eng::Body>();
        body->SetMass(kMass);
        chunks.push_back(body);
      }
    }
  physics.Step(kStepSeconds);  // builds the bodies; not part of what is timed
  for (eng::Body* b : chunks) {
    glm::vec3 out = b->transform().localPosition() - glm::vec3(0, 1.5f * kChunk, 0);
    b->AddForce(glm::normalize(out + glm::vec3(0, 0.1f, 0)) * kSpeed * kMass, eng::ForceMode::Impulse);
  }
  for (auto _ : state) physics.Step(kStepSeconds);

  int sleeping = 0;
  for (eng::Body* b : chunks) sleeping += b->IsSleeping();
  state.counters["bodies"] = static_cast<double>(chunks.size());
  state.counters["asleep_at_end"] = sleeping;
}

// --- raycast ---

// 500 static unit boxes, 2 m apart on a 25 x 20 grid, alternating between layers 1 and 2; rays from a
// shooter's eye in front of the field towards random boxes, masked to layer 1.
void RayCast(benchmark::State& state) {
  eng::SetLogQuiet(true);
  eng::Physics physics;
  eng::World world;
  physics.Connect(world);
  std::vector<glm::vec3> centres;
  for (int x = 0; x < 25; ++x)
    for (int z = 0; z < 20; ++z) {
      eng::SceneObject* o = world.Create("Box");
      glm::vec3 c{2.0f * static_cast<float>(x), 0.5f, 2.0f * static_cast<float>(z)};
      o->transform().SetPosition(c);
      o->SetLayer(1 + (x + z) % 2);
      o->Add<eng::BoxCollider>();
      centres.push_back(c);
    }
  physics.Step(kStepSeconds);

  constexpr int kRays = 10000;
  const glm::vec3 eye{24, 1.6f, -10};
  std::vector<glm::vec3> directions;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < kRays; ++i) {
    glm::vec3 aim = centres[static_cast<size_t>(next() * static_cast<float>(centres.size())) % centres.size()];
    aim += glm::vec3(next() - 0.5f, next() - 0.5f, next() - 0.5f);
    directions.push_back(glm::normalize(aim - eye));
  }
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    auto hit = physics.RayCast(eye, directions[i], 200, 1u << 1);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
    if (++i == directions.size()) i = 0;
  }
  state.counters["hit_fraction"] = state.iterations() ? static_cast<double>(hits) / state.iterations() : 0;
}

}  // namespace

BENCHMARK(Shatter)->Name("shatter")->Arg(50)->Arg(200)->Arg(800)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(RayCast)->Name("raycast")->Iterations(10000)->Unit(benchmark::kMicrosecond);
