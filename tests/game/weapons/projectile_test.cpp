// The cannonball launcher: each "Fire1" press spawns a ball one unit ahead along the main camera's aim at
// 8 metres a second; a ball template without a rigid body is still spawned, with one log line.
#include "game/weapons/projectile.h"

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "tests/common/frames.h"
#include "tests/common/support.h"

namespace game {
namespace {

// Runs Projectile in a bare world built in code, with real physics and a simulated mouse. The
// constructor sets up the main camera and the launcher; a test then adds the Projectile with a
// template from Ball, changes the button on the shared input and steps with Frame. Balls collects
// what was spawned, and the log capture holds the lines written on the way.
class ProjectileTest : public ::testing::Test {
 protected:
  ProjectileTest() {
    physics.Connect(world);
    // With no gravity a launched ball keeps its height and speed, so the tests can expect y = 2
    // and 8 m/s after a step.
    physics.SetGravity({0, 0, 0});
    world.input = &input;
    eng::SceneObject* cam = world.Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetRotation(eng::Euler({0, 90, 0}));  // aims along +X
    cam->Add<eng::Camera>();
    launcher = world.Create("Launcher");
    // The launcher itself is not turned, so a ball that leaves along +X took its direction from
    // the camera.
    launcher->transform().SetPosition({0, 2, 0});
  }
  // A ball template, with or without a rigid body.
  eng::TemplateRef Ball(bool body) {
    auto tpl = std::make_shared<eng::Template>();
    tpl->name = "Cannonball";
    // The prototype stays out of the world's roots, so Balls counts spawned copies and not the
    // template.
    tpl->prototype = world.NewDetached("Cannonball");
    tpl->prototype->Add<eng::SphereCollider>()->SetRadius(0.2f);
    if (body) tpl->prototype->Add<eng::Body>();
    return tpl;
  }
  void Frame() {
    // Input goes first, so a button change made by the test reaches the behaviour in this same
    // frame.
    input.BeginFrame(1.0f / 60);
    testing_support::Frame(world);
  }
  std::vector<eng::SceneObject*> Balls() const {
    std::vector<eng::SceneObject*> all;
    for (auto& r : world.roots())
      if (r->name() == "Cannonball") all.push_back(r.get());
    return all;
  }

  eng::Physics physics;
  eng::World world;
  eng::Input input;
  eng::SceneObject* launcher;
  testing_support::LogCapture log;
};

TEST_F(ProjectileTest, EachPressLaunchesABallAlongTheAim) {
  launcher->Add<Projectile>()->Cannonball = Ball(true);
  Frame();
  EXPECT_TRUE(Balls().empty());
  input.MouseButton(eng::Input::kLeftButton, true);
  Frame();
  ASSERT_EQ(Balls().size(), 1u);
  Frame();  // held: no second ball
  EXPECT_EQ(Balls().size(), 1u);
  eng::SceneObject* ball = Balls()[0];
  glm::vec3 v = ball->Get<eng::Body>()->velocity();
  EXPECT_NEAR(v.x, 8, 1e-3f);
  // A total speed equal to the x part leaves nothing for y and z.
  EXPECT_NEAR(glm::length(v), 8, 1e-3f);
  // The ball starts at x = 1, so being past it shows that it is moving.
  EXPECT_GT(ball->transform().position().x, 1);
  EXPECT_NEAR(ball->transform().position().y, 2, 1e-3f);

  // The release needs a frame of its own, or the next press would look like the same hold.
  input.MouseButton(eng::Input::kLeftButton, false);
  Frame();
  input.MouseButton(eng::Input::kLeftButton, true);
  Frame();
  EXPECT_EQ(Balls().size(), 2u);
  EXPECT_FALSE(log.Has("no rigid body"));
}

TEST_F(ProjectileTest, ABallWithoutARigidBodyIsSpawnedAndLeftWhereItIs) {
  auto* projectile = launcher->Add<Projectile>();
  projectile->Cannonball = Ball(false);
  input.MouseButton(eng::Input::kLeftButton, true);
  Frame();
  ASSERT_EQ(Balls().size(), 1u);
  glm::vec3 p = Balls()[0]->transform().position();
  // The launcher at (0, 2, 0) plus one unit along +X gives (1, 2, 0).
  EXPECT_NEAR(glm::distance(p, glm::vec3(1, 2, 0)), 0, 1e-4f);
  EXPECT_TRUE(log.Has("Projectile: Cannonball has no rigid body"));
  EXPECT_TRUE(projectile->isActiveAndEnabled());
  testing_support::Frames(world, 5);
  EXPECT_NEAR(glm::distance(Balls()[0]->transform().position(), p), 0, 1e-4f);
}

}  // namespace
}  // namespace game
