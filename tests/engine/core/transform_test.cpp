// Space conventions, the transform hierarchy, the interpolation helpers and the seeded random numbers.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace {

// Vectors are compared by the distance between them, with a tolerance of 1e-4, as rotations and
// scales leave small rounding errors. The space tests use this to pin down the axis conventions,
// then build on them for parent and child poses, look-at and rotation. The maths and random tests
// need no world and check plain functions: their end values, their limits and what they do with no
// time or an empty range.
void ExpectNear(glm::vec3 a, glm::vec3 b, const char* what) {
  EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

TEST(SpaceTest, EulerAnglesFollowTheConventions) {
  struct Row {
    glm::vec3 euler;
    glm::vec3 forward;  // where +Z goes
    glm::vec3 up;       // where +Y goes
    const char* what;
  };
  // Each combined row tells one order from the other. With pitch and yaw both 90, pitch takes +Y
  // to +Z and yaw then takes that to +X; yaw first would leave +Y in place, and pitch would end at
  // +Z.
  const Row rows[] = {
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, "positive yaw turns +Z towards +X"},
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}, "positive pitch looks down"},
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, "roll turns +Y towards -X"},
      {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}, "pitch applies before yaw"},
      {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}, "roll applies before yaw"},
  };
  for (const Row& r : rows) {
    glm::quat q = eng::Euler(r.euler);
    ExpectNear(q * eng::kForward, r.forward, r.what);
    ExpectNear(q * eng::kUp, r.up, r.what);
  }
}

TEST(SpaceTest, EulerAnglesRoundTrip) {
  const glm::vec3 angles[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 10, 200}, {0, 0, 0}};
  for (glm::vec3 a : angles) {
    glm::vec3 back = eng::EulerAngles(eng::Euler(a));
    glm::quat q1 = eng::Euler(a), q2 = eng::Euler(back);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. Rotations are compared, not angles, because different angle triples can describe
    // the same one.
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-5f) << a.x << " " << a.y << " " << a.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  ExpectNear(eng::EulerAngles(eng::Euler({0, 270, 0})), {0, 270, 0}, "angles in [0, 360)");
}

TEST(SpaceTest, HierarchyKeepsWorldPosesAndCachesStayFresh) {
  eng::World world;
  auto* parent = world.Create("Parent");
  auto* child = world.Create("Child", parent);
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  child->transform().SetLocalPosition({0, 0, 1});
  // The parent's yaw turns the child's offset (0, 0, 1) into (1, 0, 0), which is added to (10, 0,
  // 0). Reading the position here also gives the child a pose that the next move has to replace.
  ExpectNear(child->transform().position(), {11, 0, 0}, "child follows parent rotation");
  ExpectNear(child->transform().forward(), {1, 0, 0}, "and its forward");

  parent->transform().SetLocalPosition({0, 5, 0});  // must refresh the child's cached pose
  ExpectNear(child->transform().position(), {1, 5, 0}, "moved parent");

  child->SetParent(nullptr);
  ExpectNear(child->transform().position(), {1, 5, 0}, "SetParent keeps the world pose");
  ExpectNear(child->transform().forward(), {1, 0, 0}, "and the world rotation");
  // Without a parent the child's local position equalled its world position, (1, 5, 0). Passing
  // false keeps those local numbers and lets the world pose change.
  child->SetParent(parent, false);
  ExpectNear(child->transform().localPosition(), {1, 5, 0}, "unless asked not to");

  parent->transform().SetLocalScale({2, 2, 2});
  // The setter has to undo the parent's move, turn and scale: (3, 3, 3) less (0, 5, 0) is (3, -2,
  // 3), which turned back and halved gives a local position of (-1.5, -1, 1.5).
  child->transform().SetPosition({3, 3, 3});
  ExpectNear(child->transform().position(), {3, 3, 3}, "world position through a scaled parent");
  ExpectNear(child->transform().InverseTransformPoint(child->transform().TransformPoint({1, 2, 3})), {1, 2, 3},
             "point round trip");
  child->SetParent(child);  // refused: would make a loop
  EXPECT_EQ(child->parent(), parent);
  // The same refusal one level up: the parent cannot go under its own child.
  parent->SetParent(child);
  EXPECT_EQ(parent->parent(), nullptr);
}

TEST(SpaceTest, LookAtAndRotate) {
  eng::World world;
  auto& t = world.Create("Eye")->transform();
  t.SetPosition({0, 0, 0});
  t.LookAt({5, 0, 0});
  ExpectNear(t.forward(), {1, 0, 0}, "looks at the target");
  ExpectNear(t.up(), {0, 1, 0}, "stays upright");
  t.Rotate({0, 90, 0});
  ExpectNear(t.forward(), {0, 0, -1}, "local yaw");
  // Turning back by 90 degrees about the world's Y axis undoes the local yaw above.
  t.Rotate({0, 1, 0}, -90, eng::Space::World);
  ExpectNear(t.forward(), {1, 0, 0}, "world axis");
  ExpectNear(t.TransformDirection({0, 0, 1}), t.forward(), "direction");
}

TEST(MathTest, AnglesAndSmoothing) {
  struct Row {
    float a, b, t, want;
  };
  // The shorter way round is taken and the result is not wrapped: 350 to 10 is +20, so halfway is
  // 360, and 0 to 270 ends at -90. A t of 2 counts as 1, and -180 to 180 is no distance at all.
  const Row rows[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 2, 90}, {0, 270, 1, -90}, {-180, 180, 1, -180}};
  for (const Row& r : rows) EXPECT_NEAR(eng::LerpAngle(r.a, r.b, r.t), r.want, 1e-4f) << r.a << " -> " << r.b;

  // v holds the speed between calls, so the same variable has to be passed each time for the
  // motion to stay smooth.
  float v = 0, x = 0;
  float peak = 0;
  for (int i = 0; i < 300; ++i) {
    x = eng::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
    peak = std::max(peak, x);
  }
  EXPECT_NEAR(x, 10, 1e-3f);
  EXPECT_LE(peak, 10.0f) << "never overshoots";
  EXPECT_EQ(eng::SmoothDamp(4, 10, v, 0.3f, 0), 4) << "no time, no motion";
  glm::vec3 vel(0);
  glm::vec3 p(0);
  for (int i = 0; i < 120; ++i) p = eng::SmoothDamp(p, glm::vec3(1, 2, 3), vel, 0.1f, 1.0f / 60);
  ExpectNear(p, {1, 2, 3}, "vector form arrives");
}

TEST(RandomTest, SeededRangesRepeatAndStayInBounds) {
  eng::Random::Seed(42);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(eng::Random::Range(0, 10));
  eng::Random::Seed(42);
  // The same seed must give the same numbers in the same order, so they are compared one by one
  // with the first run.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(eng::Random::Range(0, 10), first[static_cast<size_t>(i)]);

  bool sawMax = false, sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    // Whole numbers run from -3 to 2, while the float form below may also return its maximum.
    int n = eng::Random::Range(-3, 3);
    EXPECT_GE(n, -3);
    EXPECT_LT(n, 3) << "the maximum is exclusive";
    // One hit in the 2000 draws is enough to show that each end of the range can come up.
    sawMin |= n == -3;
    sawMax |= n == 2;
    float f = eng::Random::Range(-1.5f, 2.5f);
    EXPECT_GE(f, -1.5f);
    EXPECT_LE(f, 2.5f);
    EXPECT_NEAR(glm::length(eng::Random::OnUnitSphere()), 1.0f, 1e-5f);
    EXPECT_LE(glm::length(eng::Random::InsideUnitSphere()), 1.0f + 1e-6f);
  }
  EXPECT_TRUE(sawMin && sawMax);
  EXPECT_EQ(eng::Random::Range(5, 5), 5) << "an empty range gives its minimum";
  // With the bounds reversed, the first argument comes back.
  EXPECT_EQ(eng::Random::Range(7, 2), 7);
}

}  // namespace
