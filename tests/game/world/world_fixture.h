// A bare world with physics, filled from scene text, stepped in frames of 1/64 s with one physics step
// each (binary fractions, so times and step counts come out exact).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/platform/app.h"
#include "engine/scene/loader.h"
#include "game/register.h"
#include "tests/common/frames.h"
#include "tests/common/support.h"

namespace testing_support {

inline constexpr float kTick = 1.0f / 64;  // seconds: one frame and one physics step

class WorldTest : public ::testing::Test {
 protected:
  WorldTest() {
    eng::RegisterEngineTypes();
    game::RegisterTypes();
    physics.Connect(world);
    world.clock.SetFixedStep(kTick);
  }
  // Adds the objects (a JSON list without its brackets) to the world.
  void Load(const std::string& objects) {
    eng::SceneLoader loader(world, assets.path());
    auto roots = loader.LoadSceneText("scenes/Test.json", R"({"objects": [)" + objects + "]}");
    ASSERT_TRUE(roots) << roots.error();
    world.AddRoots(std::move(*roots));
  }
  eng::SceneObject* Find(const std::string& path) { return world.FindByPath(path); }
  void Ticks(int count, float seconds = kTick) { Frames(world, count, seconds); }

  LogCapture log;
  TempDir assets;
  eng::Physics physics;  // before the world: the world's objects leave the physics as it is destroyed
  eng::World world;
};

}  // namespace testing_support
