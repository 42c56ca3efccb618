// The spinning props: each one's axis, sign and rate, whether it follows the frame rate, and whether it
// stops while the time scale is 0.
#include "game/world/spinners.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tests/game/world/world_fixture.h"

namespace game {
namespace {

using testing_support::kTick;

enum class Rate { PerSecond, PerFrame, PerStep };

struct Spinner {
  const char* type;
  const char* fields;
  glm::vec3 axis;  // signed
  float amount;    // degrees per second, frame or physics step
  Rate rate;
};

const Spinner kSpinners[] = {
    {"ObjectRotaion", "", {0, 1, 0}, 50, Rate::PerSecond},
    {"rotation", R"(, "speed": 30)", {0, 1, 0}, 30, Rate::PerSecond},
    {"rotation1", R"(, "speed": 0.5)", {1, 0, 0}, 0.5f, Rate::PerFrame},
    {"rotation2", R"(, "speed": 0.5)", {0, 0, 1}, 0.5f, Rate::PerFrame},
    {"rotation3", R"(, "speed": 0.5)", {-1, 0, 0}, 0.5f, Rate::PerFrame},
    {"rotation4", R"(, "speed": 30)", {0, 0, 1}, 30, Rate::PerSecond},
    {"imagerotate", R"(, "speed": 30)", {0, 0, 1}, 30, Rate::PerSecond},
    {"planetrotate", R"(, "speed": -20)", {0, 0, 1}, -20, Rate::PerSecond},
    {"Rotator", R"(, "rotationSpeed": 0.5, "rotate": true)", {0, 0, 1}, 0.5f, Rate::PerStep},
};

class SpinnersTest : public testing_support::WorldTest {
 protected:
  // A prop tilted first, so a turn about a world axis would show as a different rotation.
  eng::Transform& Prop(const Spinner& s) {
    Load(fmt::format(R"({{"name": "Prop", "rotation": [20, 35, 10], "components": [{{"type": "{}"{}}}]}})", s.type,
                     s.fields));
    return Find("Prop")->transform();
  }
  static void ExpectTurned(const eng::Transform& t, glm::quat start, glm::vec3 axis, float degrees) {
    const glm::quat expected = start * glm::angleAxis(glm::radians(degrees), axis);
    EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), expected)), 1, 1e-5f)
        << "turned " << glm::degrees(glm::angle(glm::inverse(start) * t.localRotation())) << " instead of "
        << degrees;
  }
};

TEST_F(SpinnersTest, EachTurnsAboutItsOwnAxisAtItsRate) {
  // Two frame rates over the same half second: per-second and per-step turns agree, per-frame ones do not.
  for (const Spinner& s : kSpinners) {
    for (int frames : {32, 16}) {
      SCOPED_TRACE(fmt::format("{} at {} frames", s.type, frames));
      world.Clear();
      eng::Transform& t = Prop(s);
      const glm::quat start = t.localRotation();
      Ticks(frames, 0.5f / frames);
      const float degrees = s.rate == Rate::PerFrame ? s.amount * frames
                            : s.rate == Rate::PerStep ? s.amount * (0.5f / kTick)
                                                      : s.amount * 0.5f;
      ExpectTurned(t, start, s.axis, degrees);
    }
  }
}

TEST_F(SpinnersTest, OnlyThePerFrameOnesTurnWhileTheTimeScaleIsZero) {
  for (const Spinner& s : kSpinners) {
    SCOPED_TRACE(s.type);
    world.Clear();
    world.clock.SetScale(0);
    eng::Transform& t = Prop(s);
    const glm::quat start = t.localRotation();
    Ticks(10);
    ExpectTurned(t, start, s.axis, s.rate == Rate::PerFrame ? s.amount * 10 : 0);
    world.clock.SetScale(1);
  }
}

TEST_F(SpinnersTest, ARotatorStandsStillUntilToldToRotate) {
  eng::Transform& t = Prop({"Rotator", R"(, "rotationSpeed": 3)", {0, 0, 1}, 0, Rate::PerStep});
  const glm::quat start = t.localRotation();
  Ticks(10);
  ExpectTurned(t, start, {0, 0, 1}, 0);
  Find("Prop")->Get<Rotator>()->rotate = true;
  Ticks(10);
  ExpectTurned(t, start, {0, 0, 1}, 30);
}

}  // namespace
}  // namespace game
