// A bare world with physics attached, and builders for the bodies and colliders the physics tests use.
#pragma once
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "tests/common/support.h"

namespace testing_support {

inline constexpr float kStep = 0.02f;  // seconds, the clock's default fixed step

inline std::string Str(glm::vec3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

// The eight corners of a box of `size` centred on the origin.
inline std::vector<glm::vec3> CubePoints(glm::vec3 size, glm::vec3 center = glm::vec3(0)) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < 8; ++i)
    points.push_back(center + 0.5f * size * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
  return points;
}

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() { physics.Connect(world); }

  eng::SceneObject* Object(const std::string& name, glm::vec3 position, int layer = 0) {
    eng::SceneObject* o = world.Create(name);
    o->transform().SetPosition(position);
    o->SetLayer(layer);
    return o;
  }
  eng::BoxCollider* AddBox(eng::SceneObject* o, glm::vec3 size, glm::vec3 center = glm::vec3(0)) {
    auto* box = o->Add<eng::BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
    return box;
  }
  // A static box whose top face is at y = 0.
  eng::SceneObject* Ground(int layer = 0) {
    eng::SceneObject* g = Object("Ground", {0, -0.5f, 0}, layer);
    AddBox(g, {40, 1, 40});
    return g;
  }
  eng::Body* DynamicBox(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1), float mass = 1,
                        int layer = 0) {
    eng::SceneObject* o = Object(name, position, layer);
    AddBox(o, size);
    auto* body = o->Add<eng::Body>();
    body->SetMass(mass);
    return body;
  }
  void Steps(int count, float seconds = kStep) {
    for (int i = 0; i < count; ++i) physics.Step(seconds);
  }

  LogCapture log;
  eng::Physics physics;  // before the world: the world's objects leave the physics as it is destroyed
  eng::World world;
};

}  // namespace testing_support
