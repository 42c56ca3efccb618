// The notice of a passing arrow: a body named "Arrow" entering the trigger shows the text for 2 seconds of
// game time; anything else entering shows nothing.
#include "game/gameplay/arrow_detect.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "tests/common/frames.h"
#include "tests/common/support.h"

namespace game {
namespace {

using testing_support::Frames;

class ArrowDetectTest : public ::testing::Test {
 protected:
  ArrowDetectTest() {
    physics.Connect(world);
    physics.SetGravity({0, 0, 0});
    text = world.Create("Text");
    text->SetActive(false);
    eng::SceneObject* gate = world.Create("Gate");
    gate->Add<eng::BoxCollider>()->SetTrigger(true);
    gate->Add<ArrowDetect>()->Text = text;
  }
  // A body that reaches the trigger on the first physics step.
  void Send(const char* name) {
    eng::SceneObject* o = world.Create(name);
    o->transform().SetPosition({0, 0, -0.4f});
    o->Add<eng::SphereCollider>()->SetRadius(0.1f);
    o->Add<eng::Body>();
  }

  eng::Physics physics;
  eng::World world;
  eng::SceneObject* text;
  testing_support::LogCapture log;
};

TEST_F(ArrowDetectTest, AnArrowShowsTheNoticeForTwoSecondsOfGameTime) {
  Send("Arrow");
  Frames(world, 2);
  EXPECT_TRUE(log.Has("working"));
  EXPECT_TRUE(text->activeSelf());
  world.clock.SetScale(0.5f);  // game time: 2 seconds take 4 here
  Frames(world, 200);
  EXPECT_TRUE(text->activeSelf());
  Frames(world, 45);
  EXPECT_FALSE(text->activeSelf());
}

TEST_F(ArrowDetectTest, OtherObjectsShowNothing) {
  for (const char* name : {"Arrow(Clone)", "arrow", "Ball"}) Send(name);
  Frames(world, 10);
  EXPECT_FALSE(log.Has("working"));
  EXPECT_FALSE(text->activeSelf());
}

}  // namespace
}  // namespace game
