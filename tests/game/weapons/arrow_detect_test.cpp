// The notice of a passing arrow: a body named "Arrow" entering the trigger shows the text for 2 seconds of
// game time, a second one keeps it up; anything else, or an arrow stuck in something, shows nothing. The
// kit's arrow, with a trigger on a kinematic body as the game's arrow has, is heard by the gate while its
// ray passes other arrows and no body pushes it.
#include "game/weapons/arrow_detect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "kits/fps/fps_arrow.h"
#include "kits/fps/fps_edits.h"
#include "kits/fps/fps_weapon.h"
#include "tests/common/frames.h"
#include "tests/common/support.h"

namespace game {
namespace {

using testing_support::Frames;

class ArrowDetectTest : public ::testing::Test {
 protected:
  // The kit's arrow runs without the game's hooks (no launch slow motion, its own hit dispatch).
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
  eng::SceneObject* Send(const char* name) {
    eng::SceneObject* o = world.Create(name);
    o->transform().SetPosition({0, 0, -0.4f});
    o->Add<eng::SphereCollider>()->SetRadius(0.1f);
    o->Add<eng::Body>();
    return o;
  }
  // The kit's arrow as the game's template makes it: its shaft a trigger on a kinematic body.
  kit::FpsArrow& Arrow() {
    eng::SceneObject* o = world.Create("Arrow");
    o->SetActive(false);
    auto* shaft = o->Add<eng::BoxCollider>();
    shaft->SetSize({0.03f, 0.03f, 0.62f});
    shaft->SetCenter({0, 0, -0.28f});
    shaft->SetTrigger(true);
    o->Add<eng::Body>()->SetKinematic(true);
    return *o->Add<kit::FpsArrow>();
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

TEST_F(ArrowDetectTest, ASecondArrowKeepsTheNoticeUpForTwoMoreSeconds) {
  Send("Arrow");
  Frames(world, 60);
  Send("Arrow");
  Frames(world, 90);  // 2.5 s after the first
  EXPECT_TRUE(text->activeSelf());
  Frames(world, 40);
  EXPECT_FALSE(text->activeSelf());
}

TEST_F(ArrowDetectTest, AnArrowStuckInSomethingShowsNothing) {
  kit::FpsArrow& arrow = Arrow();
  arrow.object().SetActive(true);  // as one left in a bird or a piece that moves into the gate
  arrow.transform().SetPosition({0, 0, -0.3f});
  Frames(world, 10);
  EXPECT_FALSE(arrow.flying);
  EXPECT_FALSE(log.Has("working"));
  EXPECT_FALSE(text->activeSelf());
}

TEST_F(ArrowDetectTest, TheKitsArrowIsHeardInFlightAndPassesArrowsAndBodies) {
  // Along +Z from the origin: an arrow stuck in the path, the gate, then a wall; beside the path a ball
  // falls through another stuck arrow.
  eng::SceneObject* gate = world.FindByName("Gate");
  gate->transform().SetPosition({0, 0, 12});
  gate->Get<eng::BoxCollider>()->SetSize({2, 2, 2});
  kit::FpsArrow& inPath = Arrow();
  inPath.object().SetActive(true);
  inPath.transform().SetPosition({0, 0, 4});
  kit::FpsArrow& aside = Arrow();
  aside.object().SetActive(true);
  aside.transform().SetPosition({3, 0, 4});
  eng::SceneObject* ball = Send("Ball");
  ball->transform().SetPosition({3, 1, 4});
  ball->Get<eng::Body>()->SetVelocity({0, -5, 0});
  eng::SceneObject* wall = world.Create("Wall");
  wall->transform().SetPosition({0, 0, 20});
  wall->Add<eng::BoxCollider>()->SetSize({4, 4, 1});
  kit::FpsArrow& arrow = Arrow();
  arrow.Launch({0, 0, 0}, {0, 0, 20}, 1, nullptr);
  Frames(world, 90);
  EXPECT_TRUE(log.Has("working")) << "the gate heard the arrow";
  EXPECT_TRUE(arrow.hasHit);
  EXPECT_EQ(arrow.object().parent(), wall) << "its ray passed the stuck arrow and the gate";
  EXPECT_NEAR(ball->Get<eng::Body>()->velocity().y, -5, 1e-3f) << "the ball fell through the arrow";
  EXPECT_LT(ball->transform().position().y, -1);
  EXPECT_EQ(aside.transform().position(), glm::vec3(3, 0, 4)) << "and did not move it";
  EXPECT_EQ(inPath.transform().position(), glm::vec3(0, 0, 4));
  // Stuck, it is out of every volume's way; loosed again, the gate hears it again.
  EXPECT_FALSE(arrow.object().Get<eng::BoxCollider>()->enabled());
  auto heard = [&] { return std::count(log.lines.begin(), log.lines.end(), std::string("working")); };
  EXPECT_EQ(heard(), 1);
  arrow.Launch({0.5f, 0, 0}, {0, 0, 20}, 1, nullptr);
  Frames(world, 60);
  EXPECT_EQ(heard(), 2);
}

}  // namespace
}  // namespace game
