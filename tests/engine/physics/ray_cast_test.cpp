// Ray casts: nearest hits on every shape, distance limits, layer masks, triggers, and sorted hit lists.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "tests/engine/physics/physics_fixture.h"

namespace {

using testing_support::CubePoints;
using testing_support::Str;

// Lanes along +Z, 3 m apart on X, each with one kind of collider whose near face is at z = 4.5.
class RayCastTest : public testing_support::PhysicsTest {
 protected:
  // A +Z ray from z = 0 at a lane's X meets only that lane, since the widest shape, Wall, reaches
  // just 1 m to each side. Keep that gap when adding lanes, or the nearest-hit rows start to
  // depend on one another.
  RayCastTest() {
    // Lane 0: a trigger, a box on layer 0, a box on layer 3.
    AddBox(Object("Trigger", {0, 0, 2.5f}), glm::vec3(1))->SetTrigger(true);
    AddBox(Object("Near", {0, 0, 5}), glm::vec3(1));
    // Layer 3 lets a mask without bit 0 drop Near and still find this box; its near face is at 10
    // - 0.5 = 9.5.
    AddBox(Object("Far", {0, 0, 10}, 3), glm::vec3(1));
    Object("Sphere", {3, 0, 5})->Add<eng::SphereCollider>()->SetRadius(0.5f);
    auto* hull = Object("Hull", {6, 0, 5})->Add<eng::MeshCollider>();
    hull->SetConvex(true);
    hull->SetPoints(CubePoints(glm::vec3(1)));
    Object("Capsule", {9, 0, 5})->Add<eng::CapsuleCollider>()->SetRadius(0.5f);
    // The sheet is flat at its object's own z, so the object stands at 4.5 instead of 5. Both
    // triangles are wound to face +Z, yet the table expects a normal of -Z from the front and +Z
    // from behind: the reported normal has to oppose the ray.
    Object("Wall", {12, 0, 4.5f})->Add<eng::MeshCollider>()->SetPoints(
        {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    // A box three wide along its own X, turned so that X runs along Z: its near face is at 3.5.
    eng::SceneObject* turned = Object("Turned", {15, 0, 5});
    // The scale has to act along the box's own X before the turn, giving 5 - 1.5 = 3.5. Stretched
    // along world X instead, the near face would stay at 4.5.
    turned->transform().SetLocalScale({3, 1, 1});
    turned->transform().SetEulerAngles({0, 90, 0});
    AddBox(turned, glm::vec3(1));
    // Two boxes of one compound, 1 m before and after its origin.
    eng::SceneObject* pair = Object("Pair", {18, 0, 5});
    // The two boxes span z = 3.5 to 4.5 and 5.5 to 6.5, so a ray enters them at two separate
    // distances.
    AddBox(pair, glm::vec3(1), {0, 0, -1});
    AddBox(pair, glm::vec3(1), {0, 0, 1});
    // A body: hits name it.
    physics.SetGravity({0, 0, 0});
    DynamicBox("Moving", {21, 0, 5});
  }
};

TEST_F(RayCastTest, NearestHitTable) {
  struct Row {
    const char* what;
    glm::vec3 origin, direction;
    float maxDistance;
    uint32_t mask;
    bool triggers;
    const char* hit;  // nullptr: no hit
    // Measured in world units from the origin, whatever the length of the direction: {0, 0, 7}
    // still gives 4.5.
    float distance;
    glm::vec3 normal;
  };
  const glm::vec3 z{0, 0, 1};
  // Distances are near face minus origin along the ray. Starting inside Near at z = 5 skips that
  // box and reaches Far at 9.5 - 5 = 4.5; backwards from 20 meets Far's other face at 10.5, so
  // 9.5. Off centre by 0.3, the sphere of radius 0.5 is entered sqrt(0.25 - 0.09) = 0.4 before its
  // centre, and the normal is (0.3, -0.4) / 0.5 in Y and Z.
  const Row rows[] = {
      {"nearest of two", {0, 0, 0}, z, 100, ~0u, false, "Near", 4.5f, {0, 0, -1}},
      {"direction need not be unit", {0, 0, 0}, {0, 0, 7}, 100, ~0u, false, "Near", 4.5f, {0, 0, -1}},
      {"beyond the distance", {0, 0, 0}, z, 4.4f, ~0u, false, nullptr, 0, {}},
      {"masked layer", {0, 0, 0}, z, 100, ~1u, false, "Far", 9.5f, {0, 0, -1}},
      {"nothing in the mask", {0, 0, 0}, z, 100, 0, false, nullptr, 0, {}},
      {"trigger when asked", {0, 0, 0}, z, 100, ~0u, true, "Trigger", 2.0f, {0, 0, -1}},
      {"starting inside", {0, 0, 5}, z, 100, ~0u, false, "Far", 4.5f, {0, 0, -1}},
      {"backwards", {0, 0, 20}, -z, 100, ~0u, false, "Far", 9.5f, {0, 0, 1}},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, ~0u, false, nullptr, 0, {}},
      {"sphere", {3, 0, 0}, z, 100, ~0u, false, "Sphere", 4.5f, {0, 0, -1}},
      {"sphere off centre", {3, 0.3f, 0}, z, 100, ~0u, false, "Sphere", 5 - 0.4f, {0, 0.6f, -0.8f}},
      {"convex hull", {6, 0, 0}, z, 100, ~0u, false, "Hull", 4.5f, {0, 0, -1}},
      {"capsule", {9, 0, 0}, z, 100, ~0u, false, "Capsule", 4.5f, {0, 0, -1}},
      {"triangle mesh", {12, 0, 0}, z, 100, ~0u, false, "Wall", 4.5f, {0, 0, -1}},
      {"triangle mesh from behind", {12, 0, 9}, -z, 100, ~0u, false, "Wall", 4.5f, {0, 0, 1}},
      {"scaled and turned box", {15, 0, 0}, z, 100, ~0u, false, "Turned", 3.5f, {0, 0, -1}},
      {"compound", {18, 0, 0}, z, 100, ~0u, false, "Pair", 3.5f, {0, 0, -1}},
      {"from the side", {-5, 0, 5}, {1, 0, 0}, 100, ~0u, false, "Near", 4.5f, {-1, 0, 0}},
  };
  for (const Row& r : rows) {
    std::optional<eng::RayHit> hit = physics.RayCast(r.origin, r.direction, r.maxDistance, r.mask, r.triggers);
    if (!r.hit) {
      // The streamed part is evaluated only when the check fails, so an empty optional is not
      // dereferenced here.
      EXPECT_FALSE(hit) << r.what << ": hit " << hit->object->name();
      continue;
    }
    if (!hit) {
      // A recorded failure and a continue let the remaining rows run; an ASSERT would leave the
      // test at the first miss.
      ADD_FAILURE() << r.what << ": no hit";
      continue;
    }
    EXPECT_EQ(hit->object->name(), r.hit) << r.what;
    EXPECT_NEAR(hit->distance, r.distance, 2e-3f) << r.what;
    EXPECT_NEAR(glm::distance(hit->normal, r.normal), 0.0f, 2e-3f) << r.what << ": " << Str(hit->normal);
    // Without normalizing, the row with direction {0, 0, 7} would expect a point 31.5 m away. The
    // zero-direction row expects no hit and has left the loop before this division by length.
    glm::vec3 expected = r.origin + glm::normalize(r.direction) * r.distance;
    EXPECT_NEAR(glm::distance(hit->point, expected), 0.0f, 2e-3f) << r.what << ": " << Str(hit->point);
    EXPECT_EQ(&hit->collider->object(), hit->object) << r.what;
  }
}

TEST_F(RayCastTest, HitsNameTheColliderAndTheBody) {
  auto pair = physics.RayCast({18, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(pair);
  // Index 0 is expected to be the box added first in the constructor, the one at z offset -1.
  auto colliders = world.FindByName("Pair")->GetAllInChildren<eng::BoxCollider>();
  EXPECT_EQ(pair->collider, colliders[0]) << "the nearer of the compound's two boxes";
  EXPECT_EQ(pair->body, nullptr) << "static";

  auto moving = physics.RayCast({21, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(moving);
  EXPECT_EQ(moving->body, world.FindByName("Moving")->Get<eng::Body>());
}

TEST_F(RayCastTest, AllHitsComeNearestFirst) {
  auto names = [](const std::vector<eng::RayHit>& hits) {
    std::string s;
    // Distances are rounded to tenths of a metre, so 4.5 becomes 45 and small float errors don't
    // change the string. Each entry ends in a space, the last one too.
    for (auto& h : hits) s += h.object->name() + "@" + std::to_string(std::lround(h.distance * 10)) + " ";
    return s;
  };
  EXPECT_EQ(names(physics.RayCastAll({0, 0, 0}, {0, 0, 1}, 100, ~0u, true)), "Trigger@20 Near@45 Far@95 ");
  // From z = 20 the ray enters through the far faces: 20 - 10.5 = 9.5 for Far and 20 - 5.5 = 14.5
  // for Near.
  EXPECT_EQ(names(physics.RayCastAll({0, 0, 20}, {0, 0, -1}, 100)), "Far@95 Near@145 ");
  // The limit of 9 falls between Near at 4.5 and Far at 9.5.
  EXPECT_EQ(names(physics.RayCastAll({0, 0, 0}, {0, 0, 1}, 9)), "Near@45 ") << "within the distance";
  EXPECT_EQ(names(physics.RayCastAll({18, 0, 0}, {0, 0, 1}, 100)), "Pair@35 Pair@55 ") << "one hit per collider";
  EXPECT_EQ(names(physics.RayCastAll({0, 0, 0}, {0, 0, 0}, 100)), "");
}

// No check here is preceded by a physics step, so each change must already be visible to the very
// next query.
TEST_F(RayCastTest, ChangesApplyToTheNextRayWithoutAStep) {
  eng::SceneObject* nearObject = world.FindByName("Near");
  nearObject->SetLayer(5);
  EXPECT_EQ(physics.RayCast({0, 0, 0}, {0, 0, 1}, 100, ~(1u << 5))->object->name(), "Far") << "layer change";
  // Restoring the layer, and later the enabled flag, keeps each check dependent on one change
  // only.
  nearObject->SetLayer(0);
  auto* box = nearObject->Get<eng::BoxCollider>();
  box->SetEnabled(false);
  EXPECT_EQ(physics.RayCast({0, 0, 0}, {0, 0, 1}, 100)->object->name(), "Far") << "disabled collider";
  box->SetEnabled(true);
  // Three deep around z = 5, the box now starts at 5 - 1.5 = 3.5.
  box->SetSize({1, 1, 3});
  EXPECT_NEAR(physics.RayCast({0, 0, 0}, {0, 0, 1}, 100)->distance, 3.5f, 1e-4f) << "resized collider";
  // Its near face is at 0.5, ahead of the resized box at 3.5.
  eng::SceneObject* added = Object("Added", {0, 0, 1});
  AddBox(added, glm::vec3(1));
  EXPECT_EQ(physics.RayCast({0, 0, 0}, {0, 0, 1}, 100)->object->name(), "Added") << "new collider";
}

TEST(RayCastFieldTest, MaskedRaysFindTheNearestBoxWhileTheFieldSettlesIn) {
  // Bullet moves still objects into a second tree two steps after they arrive, and the trees are rebuilt as
  // they fill: every ray must find the same box before, during and after.
  testing_support::LogCapture log;
  // Declared before the world, so it is destroyed after it and outlives the colliders the world
  // holds.
  eng::Physics physics;
  eng::World world;
  physics.Connect(world);
  constexpr int kRows = 30;  // boxes along +Z, 2 m apart, alternating between layers 1 and 2
  for (int i = 0; i < kRows; ++i)
    for (int x = 0; x < 10; ++x) {
      eng::SceneObject* o = world.Create(std::to_string(x) + "," + std::to_string(i));
      o->transform().SetPosition({2.0f * static_cast<float>(x), 0, 2.0f * static_cast<float>(i) + 5});
      // Using i + x makes layers alternate along rows and columns alike, so a masked ray always
      // has boxes of the other layer to pass over.
      o->SetLayer(1 + (i + x) % 2);
      o->Add<eng::BoxCollider>();
    }
  // The steps add up: rays are cast after 0, 1, 3, 6 and 16 steps in total.
  for (int steps : {0, 1, 2, 3, 10}) {
    for (int s = 0; s < steps; ++s) physics.Step(testing_support::kStep);
    for (int x = 0; x < 10; ++x)
      for (int layer : {1, 2}) {
        // Solves 1 + (i + x) % 2 == layer for the smallest i. Column 1, layer 1 gives (0 + 1) % 2
        // = 1: row 0 there is on layer 2, row 1 on layer 1.
        const int first = (layer - 1 + x) % 2;  // the nearest row of that layer in this column
        auto hit = physics.RayCast({2.0f * static_cast<float>(x), 0, 0}, {0, 0, 1}, 200, 1u << layer);
        ASSERT_TRUE(hit) << "column " << x << " layer " << layer << " after " << steps << " steps";
        EXPECT_EQ(hit->object->name(), std::to_string(x) + "," + std::to_string(first));
        // Row 0 has its near face at 4.5 and row 1 at 6.5.
        EXPECT_NEAR(hit->distance, 2.0f * static_cast<float>(first) + 4.5f, 1e-4f);
      }
  }
}

}  // namespace
