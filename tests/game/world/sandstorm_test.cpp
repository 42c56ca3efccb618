// The wind zone: bodies staying inside gain the zone's forward times WindForce per step, whatever their
// mass or number of colliders; bodiless colliders and bodies that left are not pushed.
#include "game/world/sandstorm.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/body.h"
#include "tests/game/world/world_fixture.h"

namespace game {
namespace {

using testing_support::kTick;

class SandstormTest : public testing_support::WorldTest {
 protected:
  // A 20 m zone turned so its forward is +X, blowing at 4 m/s².
  void Zone() {
    Load(R"({"name": "Storm", "layer": 2, "rotation": [0, 90, 0], "components": [
              {"type": "BoxCollider", "size": [20, 20, 20], "isTrigger": true},
              {"type": "Sandstorm", "WindForce": 4}]})");
  }
  eng::Body* Loose(const std::string& name, float mass, const std::string& colliders, glm::vec3 at = {0, 0, 0}) {
    Load(fmt::format(R"({{"name": "{}", "layer": 2, "position": [{}, {}, {}], "components": [{},
                        {{"type": "Body", "mass": {}, "useGravity": false}}]}})",
                     name, at.x, at.y, at.z, colliders, mass));
    return Find(name)->Get<eng::Body>();
  }
};

TEST_F(SandstormTest, TakesItsForwardAtCreation) {
  Zone();
  const glm::vec3 wind = Find("Storm")->Get<Sandstorm>()->WindDirection;
  EXPECT_NEAR(wind.x, 1, 1e-5f);
  EXPECT_NEAR(wind.y, 0, 1e-5f);
  EXPECT_NEAR(wind.z, 0, 1e-5f);
}

TEST_F(SandstormTest, BodiesInsideGainWindForceForwardEachStepOnce) {
  Zone();
  struct Case {
    const char* name;
    float mass;
    const char* colliders;
  };
  const Case cases[] = {
      {"Light", 1, R"({"type": "BoxCollider", "size": [0.5, 0.5, 0.5]})"},
      {"Heavy", 50, R"({"type": "BoxCollider", "size": [0.5, 0.5, 0.5]})"},
      // Three colliders in the zone still make one push per step.
      {"Three", 1, R"({"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
                      {"type": "SphereCollider", "radius": 0.3, "center": [0, 0.5, 0]},
                      {"type": "BoxCollider", "size": [0.2, 0.2, 0.2], "center": [0, -0.5, 0]})"},
  };
  for (int i = 0; i < 3; ++i) Loose(cases[i].name, cases[i].mass, cases[i].colliders, {0, 0, -6.0f + 4 * i});
  Ticks(3);  // entered, then inside: the pushes have begun
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Body* body = Find(c.name)->Get<eng::Body>();
    glm::vec3 before = body->velocity();
    EXPECT_GT(before.x, 0);
    for (int step = 0; step < 20; ++step) {
      Ticks(1);
      const glm::vec3 now = body->velocity();
      EXPECT_NEAR(now.x - before.x, 4 * kTick, 1e-4f);
      EXPECT_NEAR(now.y, 0, 1e-5f);
      EXPECT_NEAR(now.z, 0, 1e-5f);
      before = now;
    }
  }
}

TEST_F(SandstormTest, CollidersWithoutBodiesAreLeftAlone) {
  Zone();
  Load(R"({"name": "Rock", "layer": 2, "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]})");
  eng::SceneObject* rock = Find("Rock");
  Find("Storm")->Get<Sandstorm>()->OnTriggerInside(*rock);  // as if reported: nothing to push
  Ticks(30);
  EXPECT_EQ(rock->transform().position(), glm::vec3(0));
  EXPECT_EQ(rock->Get<eng::Body>(), nullptr);
}

TEST_F(SandstormTest, ABodyThatLeavesStopsGaining) {
  Zone();
  eng::Body* body = Loose("Crate", 1, R"({"type": "BoxCollider", "size": [0.5, 0.5, 0.5]})");
  Ticks(10);
  ASSERT_GT(body->velocity().x, 0);
  body->transform().SetPosition({0, 40, 0});  // far above the zone
  Ticks(2);
  const glm::vec3 out = body->velocity();
  Ticks(30);
  EXPECT_NEAR(body->velocity().x, out.x, 1e-5f);
}

}  // namespace
}  // namespace game
