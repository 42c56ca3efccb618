// Bodies under the fixed step: resting heights, kinematic pushes, forces and torques, locks, sleep,
// layers, shapes rebuilt at run time, time scale and determinism.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/loader.h"
#include "tests/common/frames.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using testing_support::CubePoints;
using testing_support::kStep;
using testing_support::PhysicsTest;
using testing_support::Str;

// Checks simulated bodies against numbers worked out by hand. Tests on the fixture step the
// physics directly at 0.02 s, so 50 steps are one second and no world frame interferes. Table
// tests place one body per row far enough apart not to meet, step them together, then compare them
// row by row. Forces are queued until the next step, which is why velocities are read after
// stepping. The clock test runs world frames instead, to count the steps they cause, and the
// determinism test builds its whole world twice.
TEST_F(PhysicsTest, DroppedShapesComeToRestOnTheGround) {
  struct Row {
    const char* what;
    std::function<void(eng::SceneObject*)> make;
    float restY;  // the object's origin at rest
    glm::vec3 euler{0};
  };
  // The rest height is the distance from the origin down to the lowest point of the shape. The box
  // with a centre spans 0 to 1 above its origin, hence 0.0; the scaled box is 1 * 3 high, hence
  // 1.5; the capsule lies on its radius, 0.25.
  const Row rows[] = {
      {"box", [this](eng::SceneObject* o) { AddBox(o, {1, 1, 1}); }, 0.5f},
      {"flat box", [this](eng::SceneObject* o) { AddBox(o, {2, 0.2f, 2}); }, 0.1f},
      {"box with a centre", [this](eng::SceneObject* o) { AddBox(o, {1, 1, 1}, {0, 0.5f, 0}); }, 0.0f},
      {"sphere", [](eng::SceneObject* o) { o->Add<eng::SphereCollider>()->SetRadius(0.3f); }, 0.3f},
      {"capsule on its side",
       [](eng::SceneObject* o) {
         auto* c = o->Add<eng::CapsuleCollider>();
         c->SetRadius(0.25f);
         c->SetHeight(1.5f);
       },
       0.25f, {0, 0, 90}},
      {"convex hull",
       [](eng::SceneObject* o) {
         auto* m = o->Add<eng::MeshCollider>();
         m->SetConvex(true);
         m->SetPoints(CubePoints({0.4f, 0.4f, 0.4f}));
       },
       0.2f},
      {"scaled box",
       [this](eng::SceneObject* o) {
         o->transform().SetLocalScale({2, 3, 2});
         AddBox(o, {1, 1, 1});
       },
       1.5f},
  };
  Ground();
  std::vector<eng::SceneObject*> objects;
  // Seven shapes 5 m apart run from x = -15 to 15, inside the ground's 20 m either way.
  float x = -15;
  for (const Row& r : rows) {
    eng::SceneObject* o = Object(r.what, {x, r.restY + 0.5f, 0});  // half a metre above its rest
    o->transform().SetEulerAngles(r.euler);
    x += 5;
    r.make(o);
    o->Add<eng::Body>();
    objects.push_back(o);
  }
  // Three seconds: the half-metre drop takes about a third of one, and the rest is for settling.
  Steps(150);
  for (size_t i = 0; i < objects.size(); ++i) {
    const Row& r = rows[i];
    const eng::Transform& t = objects[i]->transform();
    EXPECT_NEAR(t.position().y, r.restY, 0.01f) << r.what;
    EXPECT_NEAR(glm::length(objects[i]->Get<eng::Body>()->velocity()), 0.0f, 0.01f) << r.what;
    // Turning about its own up axis (a capsule rolling) is fine; tipping over is not.
    EXPECT_NEAR(std::abs(glm::dot(t.up(), eng::Euler(r.euler) * eng::kUp)), 1.0f, 1e-4f) << r.what << " does not tip";
  }
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushes) {
  Ground();
  eng::Body* pusher = DynamicBox("Pusher", {-2, 0.5f, 0});
  pusher->SetKinematic(true);
  eng::Body* crate = DynamicBox("Crate", {0, 0.5f, 0});
  const float speed = 1;  // metres per second along +X
  for (int i = 1; i <= 150; ++i) {
    // Moves 0.02 m before each step, so 150 steps carry the pusher from -2 to 1. The gap between
    // the two boxes is 1 m at first, so contact comes after about a second.
    pusher->transform().SetPosition({-2 + speed * kStep * static_cast<float>(i), 0.5f, 0});
    physics.Step(kStep);
  }
  EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-5f) << "the transform is the code's, not the simulation's";
  EXPECT_NEAR(pusher->velocity().x, speed, 1e-3f) << "its velocity comes from its moves";
  // Touching unit boxes have centres 1 m apart, so the crate should be near x = 2; 1.9 allows for
  // some overlap.
  EXPECT_GT(crate->transform().position().x, 1.9f) << "pushed ahead of the pusher";
  EXPECT_NEAR(crate->transform().position().z, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, TorqueTurnsAboutItsAxis) {
  struct Row {
    const char* what;
    glm::vec3 euler;   // the body's starting rotation, degrees
    glm::vec3 torque;  // newton metres
    bool relative;
    glm::vec3 axis;  // expected world spin axis
  };
  // Rolling by 90 degrees about Z carries local +Y to world -X, and a yaw of 90 carries local +Z
  // to world +X, which gives the last two axes.
  const Row rows[] = {
      {"+Y", {0, 0, 0}, {0, 1, 0}, false, {0, 1, 0}},
      {"-Y", {0, 0, 0}, {0, -1, 0}, false, {0, -1, 0}},
      {"+X", {0, 0, 0}, {1, 0, 0}, false, {1, 0, 0}},
      {"local +Y of a body rolled onto its side", {0, 0, 90}, {0, 1, 0}, true, {-1, 0, 0}},
      {"local +Z of a body turned right", {0, 90, 0}, {0, 0, 1}, true, {1, 0, 0}},
  };
  // Without gravity and a ground, the torque is the one thing that acts on these bodies.
  physics.SetGravity({0, 0, 0});
  float x = 0;
  for (const Row& r : rows) {
    eng::Body* b = DynamicBox(r.what, {x += 3, 0, 0});
    b->transform().SetEulerAngles(r.euler);
    if (r.relative)
      b->AddRelativeTorque(r.torque, eng::ForceMode::Impulse);
    else
      b->AddTorque(r.torque, eng::ForceMode::Impulse);
  }
  Steps(1);
  for (const Row& r : rows) {
    eng::Body* b = world.FindByName(r.what)->Get<eng::Body>();
    glm::vec3 w = b->angularVelocity();
    // A spin of zero has no direction, and normalising it below would give NaN.
    EXPECT_GT(glm::length(w), 0.1f) << r.what;
    EXPECT_NEAR(glm::dot(glm::normalize(w), r.axis), 1.0f, 1e-4f) << r.what << ": " << Str(w);
  }
  // A positive turn about +Y takes +Z towards +X, as a positive yaw does.
  Steps(5);
  EXPECT_GT(world.FindByName("+Y")->transform().forward().x, 0.05f);
  EXPECT_LT(world.FindByName("-Y")->transform().forward().x, -0.05f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByMassAndStep) {
  struct Row {
    eng::ForceMode mode;
    bool angular;
    float change;  // along X after one step of kStep, for 10 units on a 2 kg sphere of radius 0.5
    const char* what;
  };
  // Gives 0.2 kg m^2. A sphere has the same inertia about every axis, so the torque rows need no
  // thought about orientation.
  const float inertia = 0.4f * 2 * 0.25f;  // 2/5 m r^2
  // A force acts for one step and is divided by mass: 10 / 2 * 0.02 = 0.1 m/s. An impulse drops
  // the step, an acceleration drops the mass, and a velocity change drops both. Torques use the
  // inertia instead: 10 / 0.2 = 50 rad/s for the impulse.
  const Row rows[] = {
      {eng::ForceMode::Force, false, 10 / 2.0f * kStep, "force"},
      {eng::ForceMode::Impulse, false, 10 / 2.0f, "impulse"},
      {eng::ForceMode::VelocityChange, false, 10, "velocity change"},
      {eng::ForceMode::Acceleration, false, 10 * kStep, "acceleration"},
      {eng::ForceMode::Force, true, 10 / inertia * kStep, "torque"},
      {eng::ForceMode::Impulse, true, 10 / inertia, "torque impulse"},
      {eng::ForceMode::VelocityChange, true, 10, "angular velocity change"},
      {eng::ForceMode::Acceleration, true, 10 * kStep, "angular acceleration"},
  };
  physics.SetGravity({0, 0, 0});
  std::vector<eng::Body*> bodies;
  float z = 0;
  for (const Row& r : rows) {
    eng::SceneObject* o = Object(r.what, {0, 0, z += 3});
    o->Add<eng::SphereCollider>()->SetRadius(0.5f);
    auto* b = o->Add<eng::Body>();
    b->SetMass(2);
    // Drag would shave the spin by more than the relative tolerance of 1e-4.
    b->SetAngularDrag(0);
    // A negative value lifts the limit; the default of 7 rad/s would cut the torque impulse row's
    // 50.
    b->SetMaxAngularVelocity(-1);
    if (r.angular)
      b->AddTorque({10, 0, 0}, r.mode);
    else
      b->AddForce({10, 0, 0}, r.mode);
    bodies.push_back(b);
  }
  auto along = [&](size_t i) { return rows[i].angular ? bodies[i]->angularVelocity() : bodies[i]->velocity(); };
  for (size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(along(i), glm::vec3(0)) << rows[i].what << " waits for the step";
  Steps(1);
  for (size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_NEAR(along(i).x, rows[i].change, rows[i].change * 1e-4f) << rows[i].what;
    EXPECT_NEAR(glm::length(along(i)), std::abs(along(i).x), 1e-5f) << rows[i].what << " only along X";
  }
  // The queue must be empty by now: if the force were applied again, its row would read 0.2
  // instead of 0.1.
  Steps(1);
  for (size_t i = 0; i < bodies.size(); ++i)
    EXPECT_NEAR(along(i).x, rows[i].change, rows[i].change * 1e-4f) << rows[i].what << " applies once";
}

// Light pieces given a big turn spin at the limit (7 rad/s unless set), about the axis they were turned.
TEST_F(PhysicsTest, SpinIsHeldToTheBodysLimit) {
  struct Row {
    float limit;  // negative: none
    float want;   // rad/s after one torque impulse of 10 on a 2 kg ball of radius 0.5 (inertia 0.2)
  };
  physics.SetGravity({0, 0, 0});
  // The impulse asks for 10 / 0.2 = 50 rad/s. Limits of 7 and 20 cut that down, no limit leaves
  // it, and 100 lies above it and has no effect.
  const Row rows[] = {{7, 7}, {20, 20}, {-1, 50}, {100, 50}};
  std::vector<eng::Body*> bodies;
  float z = 0;
  for (const Row& r : rows) {
    eng::SceneObject* o = Object("Ball", {0, 0, z += 3});
    o->Add<eng::SphereCollider>()->SetRadius(0.5f);
    auto* b = o->Add<eng::Body>();
    b->SetMass(2);
    b->SetAngularDrag(0);
    // The row of 7 leaves the setter uncalled, so it checks the default limit rather than a stored
    // value.
    if (r.limit != 7) b->SetMaxAngularVelocity(r.limit);
    b->AddTorque({0, 10, 0}, eng::ForceMode::Impulse);
    bodies.push_back(b);
  }
  Steps(1);
  for (size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_NEAR(bodies[i]->angularVelocity().y, rows[i].want, 1e-3f) << "limit " << rows[i].limit;
    // The length equals the Y part, so limiting the spin has not tilted its axis.
    EXPECT_NEAR(glm::length(bodies[i]->angularVelocity()), rows[i].want, 1e-3f);
  }
}

// A body whose shape sits away from its object's origin (a chunk of a model) turns about the middle of the
// shape: the shape stays where it is while the origin swings round it, and it rests on the ground on it.
TEST_F(PhysicsTest, ABodyTurnsAboutTheMiddleOfItsShapes) {
  physics.SetGravity({0, 0, 0});
  eng::SceneObject* o = Object("Chunk", {0, 5, 0});
  auto* sphere = o->Add<eng::SphereCollider>();
  sphere->SetRadius(0.5f);
  sphere->SetCenter({2, 0, 0});
  auto* b = o->Add<eng::Body>();
  b->SetAngularDrag(0);
  b->AddTorque({0, 3, 0}, eng::ForceMode::VelocityChange);
  Steps(25);  // half a second at 3 rad/s: 1.5 rad
  // Carries the sphere's local centre into the world: the origin plus the offset turned by the
  // body's rotation. It must remain at (2, 5, 0).
  glm::vec3 middle = o->transform().position() + o->transform().rotation() * glm::vec3(2, 0, 0);
  EXPECT_NEAR(glm::distance(middle, glm::vec3(2, 5, 0)), 0, 1e-3f) << "the shape stays put";
  // Turning 1.5 rad on a 2 m arm moves the origin by 2 * 2 * sin(0.75), about 2.7 m.
  EXPECT_GT(glm::distance(o->transform().position(), glm::vec3(0, 5, 0)), 1) << "the origin swings round it";

  physics.SetGravity({0, -9.81f, 0});
  eng::SceneObject* ground = Object("Ground", {0, -0.5f, 0});
  AddBox(ground, {20, 1, 20});
  eng::SceneObject* drop = Object("Drop", {0, 3, 0});
  auto* low = drop->Add<eng::SphereCollider>();
  low->SetRadius(0.25f);
  low->SetCenter({0, -2, 0});  // the shape hangs two metres under the origin
  drop->Add<eng::Body>();
  Steps(150);
  // The ball may roll, so the origin need not stay straight above it; the offset is turned before
  // the height is read.
  glm::vec3 ball = drop->transform().position() + drop->transform().rotation() * glm::vec3(0, -2, 0);
  EXPECT_NEAR(ball.y, 0.25f, 0.05f) << "it rests on its shape";
}

TEST_F(PhysicsTest, ForceAtAPointPushesAndTurns) {
  physics.SetGravity({0, 0, 0});
  eng::Body* b = DynamicBox("B", {0, 0, 0});
  // The arm (0.5, 0, 0) crossed with the impulse (0, 0, 1) gives (0, -0.5, 0), a turn about -Y.
  // The 1 kg body also gains the full 1 m/s along +Z.
  b->AddForceAtPosition({0, 0, 1}, {0.5f, 0, 0}, eng::ForceMode::Impulse);  // hit on the right side, pushed forward
  Steps(1);
  EXPECT_NEAR(b->velocity().z, 1.0f, 1e-4f);
  EXPECT_LT(b->angularVelocity().y, -0.1f) << "the right side goes forward: +X turns towards +Z, a negative yaw";
}

TEST_F(PhysicsTest, SettingsLockDampAndFloat) {
  struct Row {
    const char* what;
    std::function<void(eng::Body&)> set;
    std::function<void(eng::Body&)> push;
    // Returns the verdict and writes the measured value into the string, so that a failure can
    // print it.
    std::function<bool(eng::Body&, std::string&)> check;  // after one second
  };
  auto pos = [](eng::Body& b) { return b.transform().position(); };
  const Row rows[] = {
      {"no gravity", [](eng::Body& b) { b.SetUseGravity(false); }, [](eng::Body&) {},
       [&](eng::Body& b, std::string& got) {
         got = Str(pos(b));
         return std::abs(pos(b).y - 5) < 1e-5f;
       }},
      {"position locked on Y", [](eng::Body& b) { b.SetFreezePositionAxes({false, true, false}); },
       [](eng::Body& b) { b.AddForce({1, 0, 0}, eng::ForceMode::VelocityChange); },
       [&](eng::Body& b, std::string& got) {
         got = Str(pos(b));
         // At 1 m/s for one second the body should travel about 1 m, which shows that X is still
         // free.
         return std::abs(pos(b).y - 5) < 1e-5f && pos(b).x > 0.9f;
       }},
      {"rotation frozen", [](eng::Body& b) { b.SetFreezeRotation(true); },
       [](eng::Body& b) { b.AddTorque({0, 5, 0}, eng::ForceMode::VelocityChange); },
       [](eng::Body& b, std::string& got) {
         got = Str(b.angularVelocity());
         return glm::length(b.angularVelocity()) < 1e-6f;
       }},
      {"rotation locked on Y only", [](eng::Body& b) { b.SetFreezeRotationAxes({false, true, false}); },
       [](eng::Body& b) { b.AddTorque({1, 5, 0}, eng::ForceMode::VelocityChange); },
       [](eng::Body& b, std::string& got) {
         glm::vec3 w = b.angularVelocity();
         got = Str(w);
         // The push turns about X and Y together; X must survive, so a lock that froze the whole
         // rotation would fail here.
         return std::abs(w.y) < 1e-6f && w.x > 0.5f;
       }},
      {"drag", [](eng::Body& b) {
         b.SetUseGravity(false);
         b.SetDrag(1);
       },
       [](eng::Body& b) { b.SetVelocity({1, 0, 0}); },
       [](eng::Body& b, std::string& got) {
         got = Str(b.velocity());
         // Drag of 1 for one second decays the speed from 1 to e^-1, about 0.368. Gravity is off
         // in this row.
         return std::abs(b.velocity().x - std::exp(-1.0f)) < 1e-3f;
       }},
  };
  float z = 0;
  std::vector<eng::Body*> bodies;
  for (const Row& r : rows) {
    eng::Body* b = DynamicBox(r.what, {0, 5, z += 3});
    // Comes before the row's own settings, so that a row can still turn gravity off.
    b->SetUseGravity(true);
    r.set(*b);
    r.push(*b);
    bodies.push_back(b);
  }
  Steps(50);
  for (size_t i = 0; i < bodies.size(); ++i) {
    std::string got;
    EXPECT_TRUE(rows[i].check(*bodies[i], got)) << rows[i].what << ": " << got;
  }
}

TEST_F(PhysicsTest, SleepingBodiesStopUntilWokenOrPushed) {
  Ground();
  eng::Body* resting = DynamicBox("Resting", {0, 0.5f, 0});
  eng::Body* held = DynamicBox("Held", {5, 3, 0});
  Steps(1);
  held->Sleep();
  EXPECT_TRUE(held->IsSleeping());
  const glm::vec3 where = held->transform().position();
  Steps(200);  // past Bullet's two seconds of rest
  EXPECT_TRUE(resting->IsSleeping()) << "a body at rest falls asleep";
  // Exact equality is meant: a sleeping body must not be moved at all, not even by rounding.
  EXPECT_EQ(held->transform().position(), where) << "a sleeping body hangs where it is";
  held->WakeUp();
  Steps(10);
  EXPECT_FALSE(held->IsSleeping());
  // A fifth of a second of free fall covers about 0.2 m, from 3 to roughly 2.8.
  EXPECT_LT(held->transform().position().y, 2.9f);
  resting->AddForce({0, 5, 0}, eng::ForceMode::VelocityChange);
  EXPECT_TRUE(resting->IsSleeping()) << "the push waits for the step";
  Steps(1);
  EXPECT_FALSE(resting->IsSleeping());
  // The push of 5 m/s less one step of gravity, 0.2, leaves about 4.8.
  EXPECT_GT(resting->velocity().y, 4.0f);
}

TEST_F(PhysicsTest, BodiesShareSleepOnlyWhileTheyTouch) {
  Ground();
  const glm::vec3 size(0.2f);
  eng::Body* busy = DynamicBox("Busy", {0, 0.1f, 0}, size);
  eng::Body* beside = DynamicBox("Beside", {0.21f, 0.1f, 0}, size);  // 1 cm away
  eng::Body* onTop = DynamicBox("OnTop", {0, 0.3f, 0}, size);
  for (int i = 0; i < 100; ++i) {  // two seconds, four times the rest a body needs to sleep
    // Repeated before each step, since otherwise this body would come to rest and fall asleep like
    // its neighbour.
    busy->WakeUp();
    Steps(1);
  }
  EXPECT_TRUE(beside->IsSleeping()) << "a close neighbour that never touches it does not keep it awake";
  EXPECT_FALSE(onTop->IsSleeping()) << "what rests on a moving body moves with it";
  EXPECT_NEAR(beside->transform().position().y, 0.1f, 0.01f);
  EXPECT_NEAR(onTop->transform().position().y, 0.3f, 0.01f);
}

TEST_F(PhysicsTest, ABodyFallingCloseByFallsAsIfAlone) {
  // A body passing within a centimetre of others shares no contact with them; it must fall exactly as one far
  // away does. Beside an island big enough to be solved on its own, being pulled into that solve as well as
  // its own would give it gravity twice.
  Ground();
  const glm::vec3 pillar(0.5f, 2, 0.5f);
  // The 144 pillars are 0.5 m wide at 0.5 m spacing, so they fill x from 0 to 6 without gaps.
  for (int x = 0; x < 12; ++x)  // a block of pillars, side by side: one island of over 128 contact pairs
    for (int z = 0; z < 12; ++z)
      DynamicBox("Pillar", {0.25f + 0.5f * static_cast<float>(x), 1, 0.25f + 0.5f * static_cast<float>(z)}, pillar);
  Steps(1);
  // Half a width of 0.25 puts its near face at 6.01, 1 cm from the block's face at 6.
  eng::Body* close = DynamicBox("Close", {6.26f, 1.7f, 0.25f}, pillar * glm::vec3(1, 0.25f, 1));
  eng::Body* far = DynamicBox("Far", {30, 1.7f, 0.25f}, pillar * glm::vec3(1, 0.25f, 1));
  for (int i = 0; i < 20; ++i) {
    Steps(1);
    // Compared at each step so that the first difference is the one reported. Doubled gravity
    // would show at once, as a first fall of about 0.008 m instead of 0.004.
    ASSERT_FLOAT_EQ(close->transform().position().y, far->transform().position().y) << "step " << i;
  }
  // It has fallen about 0.8 m and its underside is still over half a metre up, so landing plays no
  // part in the comparison.
  EXPECT_LT(close->transform().position().y, 1);
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhoCollidesAndLayerChangesApply) {
  physics.SetLayerCollision(8, 9, false);
  EXPECT_FALSE(physics.LayersCollide(9, 8)) << "the matrix is symmetric";
  EXPECT_TRUE(physics.LayersCollide(8, 8));
  physics.SetLayerCollision(40, 1, false);
  EXPECT_TRUE(log.Has("layers 40 and 1")) << "a bad layer is reported";

  Ground(9);
  eng::Body* ghost = DynamicBox("Ghost", {0, 2, 0}, glm::vec3(1), 1, 8);
  eng::Body* solid = DynamicBox("Solid", {3, 2, 0}, glm::vec3(1), 1, 0);
  eng::Body* switched = DynamicBox("Switched", {6, 2, 0}, glm::vec3(1), 1, 0);
  Steps(100);
  EXPECT_LT(ghost->transform().position().y, -5.0f) << "layer 8 falls through layer 9";
  EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.01f);
  EXPECT_NEAR(switched->transform().position().y, 0.5f, 0.01f);

  // The body has been resting on the ground, so the change has to undo an existing contact and not
  // just affect new ones.
  switched->object().SetLayer(8);
  Steps(50);
  EXPECT_LT(switched->transform().position().y, -1.0f) << "a resting body whose layer changes falls through";
  physics.SetLayerCollision(8, 9, true);
  // Same layers as the ghost that fell through, so landing here can be put down to the matrix
  // change.
  eng::Body* late = DynamicBox("Late", {9, 2, 0}, glm::vec3(1), 1, 8);
  Steps(100);
  EXPECT_NEAR(late->transform().position().y, 0.5f, 0.01f) << "a matrix change applies to the next step";
}

TEST_F(PhysicsTest, ColliderAddedAtRunTimeRebuildsTheBody) {
  Ground();
  // A chunk of a broken target: a body first, its hull a step later.
  eng::SceneObject* chunk = Object("Chunk", {0, 2, 0});
  auto* body = chunk->Add<eng::Body>();
  Steps(5);
  const float falling = body->velocity().y;
  EXPECT_LT(falling, -0.5f) << "a body without colliders still falls";
  // Added while the body is already falling, so the next step has to rebuild it around the hull.
  auto* hull = chunk->Add<eng::MeshCollider>();
  hull->SetConvex(true);
  hull->SetPoints(CubePoints({0.2f, 0.2f, 0.2f}));
  Steps(1);
  // A rebuild that lost the motion would read about -0.2 after one step, slower than the 1 m/s or
  // so reached before.
  EXPECT_LT(body->velocity().y, falling) << "the rebuilt body keeps its motion";
  Steps(150);
  EXPECT_NEAR(chunk->transform().position().y, 0.1f, 0.01f);

  // A second collider below the first makes one compound that rests on the lower one.
  AddBox(chunk, {1, 0.2f, 1}, {0, -0.3f, 0});
  body->transform().SetPosition({0, 2, 0});
  Steps(150);
  // The box is centred 0.3 below the origin and is 0.2 high, so its underside lies 0.4 below. The
  // hull reaches down just 0.1.
  EXPECT_NEAR(chunk->transform().position().y, 0.4f, 0.02f);
  EXPECT_EQ(hull->attachedBody(), body);

  // A triangle mesh cannot be simulated: the body leaves it out and says so.
  auto* mesh = chunk->Add<eng::MeshCollider>();
  // Three points per triangle: two triangles that make a flat 2 m square.
  mesh->SetPoints({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
  Steps(1);
  EXPECT_TRUE(log.Has("Chunk: a MeshCollider that is not convex cannot move with a dynamic Body"));
}

TEST_F(PhysicsTest, DisablingAndRemovingPartsIsSafe) {
  Ground();
  eng::Body* body = DynamicBox("Box", {0, 0.5f, 0});
  auto* box = body->object().Get<eng::BoxCollider>();
  Steps(20);
  box->SetEnabled(false);
  Steps(50);
  EXPECT_LT(body->transform().position().y, -1.0f) << "without its collider the body falls through";
  box->SetEnabled(true);
  body->SetEnabled(false);
  body->transform().SetPosition({0, 3, 0});
  Steps(10);
  // Exact equality, because with the body off nothing should write to the transform; the enabled
  // collider alone does not fall.
  EXPECT_EQ(body->transform().position().y, 3.0f) << "a disabled body leaves a static collider";
  body->SetEnabled(true);
  Steps(150);
  EXPECT_NEAR(body->transform().position().y, 0.5f, 0.01f);
  world.Remove(body->object());
  // No world frame runs here, so the removal has to be carried out by hand. The steps after it
  // then run without the body, and nothing below reads through `body` or `box`.
  world.RemovalStage();
  Steps(5);
  EXPECT_EQ(world.FindByName("Box"), nullptr);
}

TEST_F(PhysicsTest, ChildCollidersFollowWithoutPushingTheirParentBody) {
  Ground();
  eng::Body* body = DynamicBox("Body", {0, 0.5f, 0});
  eng::SceneObject* child = world.Create("Child", &body->object());
  child->transform().SetLocalPosition({0, 0.4f, 0});  // overlaps its parent's box
  AddBox(child, glm::vec3(0.5f));
  Steps(50);
  EXPECT_NEAR(body->transform().position().y, 0.5f, 0.01f);
  EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 0.01f) << "not pushed by its own child";
  body->transform().SetPosition({5, 0.5f, 0});
  Steps(1);
  // The child's box tops out at 0.5 + 0.4 + 0.25 = 1.15, above the parent's top at 1.0, so a ray
  // from above meets the child first if it has followed.
  auto hit = physics.RayCast({5, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, child) << "the child's static collider moved with it";
}

TEST_F(PhysicsTest, ScaleChangesRebuildTheShapes) {
  Ground();
  eng::Body* body = DynamicBox("Box", {0, 0.5f, 0});
  Steps(20);
  body->transform().SetLocalScale({1, 2, 1});
  // Doubled in height, the box reaches 1 m below its origin. Left at 0.5 it would start half sunk
  // into the ground, so it is lifted clear and dropped.
  body->transform().SetPosition({0, 1.5f, 0});
  Steps(100);
  // Half of the new 2 m height; the old shape would rest at 0.5.
  EXPECT_NEAR(body->transform().position().y, 1.0f, 0.01f);
}

TEST_F(PhysicsTest, SceneFilesAndClonesCarryTheDesignerFields) {
  eng::Physics::RegisterTypes();
  // The scene text is passed in directly and names no asset files, so the folder does not have to
  // exist.
  eng::SceneLoader loader(world, "/nonexistent");
  auto roots = loader.LoadSceneText("scenes/physics.json", R"({"objects": [
    {"name": "Crate", "position": [0, 5, 0], "components": [
      {"type": "Body", "mass": 2.5, "kinematic": true, "useGravity": false, "drag": 0.5, "angularDrag": 1,
       "freezeRotation": true, "freezeRotationAxes": {"y": true}, "freezePositionAxes": {"x": true, "z": true}},
      {"type": "BoxCollider", "size": [1, 2, 3], "center": [0, 1, 0], "isTrigger": true},
      {"type": "SphereCollider", "radius": 0.25, "center": [1, 0, 0]},
      {"type": "CapsuleCollider", "radius": 0.2, "height": 1.5},
      {"type": "MeshCollider", "convex": true, "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]}]}]})");
  ASSERT_TRUE(roots) << roots.error();
  world.AddRoots(std::move(*roots));
  eng::SceneObject* crate = world.FindByName("Crate");
  eng::SceneObject* copy = world.Clone(*crate);
  for (eng::SceneObject* o : {crate, copy}) {
    const std::string which = o == crate ? "loaded" : "cloned";
    auto* body = o->Get<eng::Body>();
    EXPECT_EQ(body->mass(), 2.5f) << which;
    EXPECT_TRUE(body->kinematic()) << which;
    EXPECT_FALSE(body->useGravity()) << which;
    EXPECT_EQ(body->drag(), 0.5f) << which;
    EXPECT_EQ(body->angularDrag(), 1.0f) << which;
    EXPECT_TRUE(body->freezeRotation()) << which;
    // The file gives just y here; axes it leaves out must come through as false.
    EXPECT_EQ(body->freezeRotationAxes(), (eng::AxisFlags{false, true, false})) << which;
    EXPECT_EQ(body->freezePositionAxes(), (eng::AxisFlags{true, false, true})) << which;
    auto* box = o->Get<eng::BoxCollider>();
    EXPECT_EQ(box->size(), glm::vec3(1, 2, 3)) << which;
    EXPECT_EQ(box->center(), glm::vec3(0, 1, 0)) << which;
    EXPECT_TRUE(box->isTrigger()) << which;
    EXPECT_EQ(o->Get<eng::SphereCollider>()->radius(), 0.25f) << which;
    EXPECT_EQ(o->Get<eng::CapsuleCollider>()->height(), 1.5f) << which;
    EXPECT_TRUE(o->Get<eng::MeshCollider>()->convex()) << which;
    EXPECT_EQ(o->Get<eng::MeshCollider>()->points().size(), 4u) << which;
    // For the clone this also shows that its collider belongs to its own body and not to the one
    // it was copied from.
    EXPECT_EQ(box->attachedBody(), body) << which;
  }
  Steps(10);
  EXPECT_EQ(crate->transform().position(), glm::vec3(0, 5, 0)) << "kinematic: it stays where it is put";
}

TEST(PhysicsClockTest, StepsFollowTheTimeScaleAndTheCap) {
  // Declared before the world so that it is destroyed after it: objects leave the physics while
  // the world is torn down.
  eng::Physics physics;
  eng::World world;
  physics.Connect(world);
  auto stepsOver = [&](int frames) {
    uint64_t before = physics.stepCount();
    testing_support::Frames(world, frames);
    return physics.stepCount() - before;
  };
  world.clock.SetScale(0);
  EXPECT_EQ(stepsOver(60), 0u) << "no steps at time scale 0";
  world.clock.SetScale(1);
  const uint64_t normal = stepsOver(60);
  // One second at 0.02 s per step is 50; time left over between frames can shift the count by one.
  EXPECT_NEAR(static_cast<double>(normal), 50, 1);
  world.clock.SetScale(2);
  EXPECT_NEAR(static_cast<double>(stepsOver(60)), 2.0 * static_cast<double>(normal), 1) << "twice the steps";

  world.clock.SetScale(1);
  // A frame of 1/60 s would need over 160,000 steps of this size, so the clock's cap has to cut in
  // on each frame.
  world.clock.SetFixedStep(1e-7f);
  world.Create("Box")->Add<eng::SphereCollider>()->object().Add<eng::Body>();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(stepsOver(1), static_cast<uint64_t>(eng::Clock::kMaxFixedSteps));
  EXPECT_TRUE(std::isfinite(world.FindByName("Box")->transform().position().y));
}

TEST(PhysicsDeterminismTest, SameInputsGiveTheSamePoses) {
  // Physics and world are created inside the lambda, so the two runs share no objects.
  auto run = [] {
    eng::Physics physics;
    eng::World world;
    physics.Connect(world);
    eng::SceneObject* ground = world.Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->Add<eng::BoxCollider>()->SetSize({20, 1, 20});
    std::vector<eng::SceneObject*> boxes;
    for (int i = 0; i < 20; ++i) {
      eng::SceneObject* o = world.Create("Box");
      // Sideways shifts of 0, 0.1 and 0.2 m and twists of 7 degrees more per box make an uneven
      // stack whose boxes fall 5 cm onto each other, so a small difference early on would spread
      // through the pile.
      o->transform().SetPosition({0.1f * static_cast<float>(i % 3), 0.5f + 1.05f * static_cast<float>(i), 0});
      o->transform().SetEulerAngles({0, 7.0f * static_cast<float>(i), 0});
      o->Add<eng::BoxCollider>();
      o->Add<eng::Body>();
      boxes.push_back(o);
    }
    for (int i = 0; i < 200; ++i) physics.Step(kStep);
    std::vector<glm::vec3> poses;
    for (auto* o : boxes) poses.push_back(o->transform().position());
    return poses;
  };
  // Compared bit for bit in effect: no tolerance, since the same inputs must give equal floats.
  EXPECT_EQ(run(), run());
}

}  // namespace
