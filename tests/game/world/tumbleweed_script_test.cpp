// Tumbleweeds: their size draw over many seeds, stillness at WindForce 0, the gust's heading in radians,
// the wait ranges (a zero wait runs on the next frame, not the same one), and a missing body.
#include "game/world/tumbleweed_script.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/body.h"
#include "tests/game/world/world_fixture.h"

namespace game {
namespace {

using testing_support::kTick;

class TumbleweedTest : public testing_support::WorldTest {
 protected:
  // A weightless tumbleweed with the given designer values, and its body.
  TumbleweedScript* Weed(const std::string& fields, float scale = 1, bool body = true) {
    // The three scales differ on purpose (x, half of x, twice x), so a size taken from y or z
    // would show. The body text brings the commas on both sides of itself; without a body a lone
    // comma still separates the collider from the script.
    Load(fmt::format(R"({{"name": "Weed", "layer": 2, "scale": [{}, {}, {}], "components": [
                        {{"type": "SphereCollider", "radius": 0.4}}{}
                        {{"type": "TumbleweedScript"{}}}]}})",
                     scale, scale * 0.5f, scale * 2, body ? R"(, {"type": "Body", "useGravity": false},)" : ",",
                     fields));
    return Find("Weed")->Get<TumbleweedScript>();
  }
};

TEST_F(TumbleweedTest, SizeIsDrawnOnceWithinItsRangeOfTheOwnXScale) {
  struct Case {
    std::string fields;
    float low, high;  // times the own x scale
  };
  // The rows fit a range from 1 - 0.3 r to 1 + r for a SizeRandomize of r: 1 gives 0.7 to 2, and 0
  // leaves the scale as it was.
  const Case cases[] = {
      {"", 0.85f, 1.5f},
      {R"(, "SizeRandomize": 0)", 1, 1},
      {R"(, "SizeRandomize": 1)", 0.7f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    float lowest = 1e9f, highest = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
      world.Clear();
      // Seeding has to come before the load, because the size is already drawn when Weed returns;
      // no frame runs before it is read.
      eng::Random::Seed(seed);
      TumbleweedScript* weed = Weed(c.fields, 2);
      const float s = weed->transform().localScale().x;
      EXPECT_EQ(weed->transform().localScale(), glm::vec3(s));
      // The weed was loaded with an x scale of 2, so halving gives the drawn factor.
      lowest = std::min(lowest, s / 2);
      highest = std::max(highest, s / 2);
    }
    EXPECT_GE(lowest, c.low - 1e-5f);
    EXPECT_LE(highest, c.high + 1e-5f);
    // For 0.85 to 1.5 the lowest draw must fall under about 0.8825 and the highest rise above
    // about 1.4675. The small extra term lets the strict comparison pass when the range has no
    // width.
    EXPECT_LT(lowest, c.low + 0.05f * (c.high - c.low) + 1e-5f);  // the draw covers the range
    EXPECT_GT(highest, c.high - 0.05f * (c.high - c.low) - 1e-5f);
  }
}

TEST_F(TumbleweedTest, AHugeSizeRandomizeStillLeavesAPositiveScale) {
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    world.Clear();
    eng::Random::Seed(seed);
    TumbleweedScript* weed = Weed(R"(, "SizeRandomize": 5)");
    // By the same range a SizeRandomize of 5 would run from -0.5 to 6, so the low end has to be
    // held at kMinScale.
    EXPECT_GE(weed->transform().localScale().x, TumbleweedScript::kMinScale);
    EXPECT_LE(weed->transform().localScale().x, 6);
  }
}

TEST_F(TumbleweedTest, WindForceZeroKeepsItsSizeButNeverMoves) {
  // A fixed seed makes the drawn size repeatable, so the check that it differs from 1 cannot fail
  // by chance.
  eng::Random::Seed(7);
  TumbleweedScript* weed = Weed(R"(, "WindForce": 0)", 1);
  EXPECT_NE(weed->transform().localScale().x, 1);
  Ticks(400);
  EXPECT_EQ(weed->transform().position(), glm::vec3(0));
  EXPECT_EQ(weed->object().Get<eng::Body>()->velocity(), glm::vec3(0));
  // No gust is even waiting, which is more than gusts of no strength would show.
  EXPECT_FALSE(weed->IsCallPending(TumbleweedScript::kAddForce));
}

TEST_F(TumbleweedTest, GustHeadsAlongTheAngleInRadiansWithHalfItsStrengthUpwards) {
  // 180 tells radians from degrees: its cosine is about -0.6 in radians but -1 in degrees. A
  // quarter turn, 1.5707964, heads along +Z.
  for (float angle : {0.0f, 1.0f, 1.5707964f, 180.0f, -2.5f}) {
    SCOPED_TRACE(angle);
    world.Clear();
    TumbleweedScript* weed =
        Weed(fmt::format(R"(, "WindDirection": {}, "DirectionRandomize": 0, "ForceRandomize": 0, "WindForce": 8,
                            "ForceInterval": 100)",
                         angle));
    Ticks(1);  // the first gust is called on the frame after creation
    EXPECT_EQ(weed->object().Get<eng::Body>()->velocity(), glm::vec3(0));
    Ticks(1);  // and pushes in the next step
    const glm::vec3 heading(std::cos(angle), 0.5f, std::sin(angle));
    const glm::vec3 v = weed->object().Get<eng::Body>()->velocity();
    // At angle 0 the velocity becomes 8 / 64 = 0.125 along x and half of that, 0.0625, upwards.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], heading[i] * 8 * kTick, 1e-4f);
    Ticks(10);  // one step only: no further gain
    EXPECT_NEAR(weed->object().Get<eng::Body>()->velocity().y, 0.5f * 8 * kTick, 1e-4f);
  }
}

TEST_F(TumbleweedTest, WaitsBetweenGustsLieInTheirRange) {
  struct Case {
    std::string fields;
    float low, high;  // seconds
  };
  // A wait runs from ForceInterval * (1 - IntervalRandomize) up to ForceInterval, so 4 and 0.25
  // give 3 to 4 s.
  const Case cases[] = {
      {"", 1, 2},
      {R"(, "IntervalRandomize": 0)", 2, 2},
      {R"(, "IntervalRandomize": 1)", 0, 2},
      {R"(, "ForceInterval": 4, "IntervalRandomize": 0.25)", 3, 4},
      {R"(, "IntervalRandomize": 1.5)", 0, 2},  // would reach -1 s: the next frame instead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    world.Clear();
    TumbleweedScript* weed = Weed(c.fields);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 400; ++i) {
      // Called directly, a gust draws the next wait at once, so 400 waits are sampled without
      // running a frame.
      weed->AddForce();
      lowest = std::min(lowest, weed->nextGustIn());
      highest = std::max(highest, weed->nextGustIn());
    }
    EXPECT_GE(lowest, c.low);
    EXPECT_LE(highest, c.high);
    EXPECT_LT(lowest, c.low + 0.1f * (c.high - c.low) + 1e-6f);
    EXPECT_GT(highest, c.high - 0.1f * (c.high - c.low) - 1e-6f);
  }
}

TEST_F(TumbleweedTest, AZeroWaitRunsTheNextGustOnTheNextFrame) {
  TumbleweedScript* weed = Weed(R"(, "ForceInterval": 0, "DirectionRandomize": 0, "ForceRandomize": 0,
                                    "WindDirection": 0, "WindForce": 2)");
  // The first gust needs two frames to show in the velocity, so the loop starts from a body
  // already pushed once.
  Ticks(2);
  float before = weed->object().Get<eng::Body>()->velocity().y;
  for (int frame = 0; frame < 30; ++frame) {
    Ticks(1);
    const float now = weed->object().Get<eng::Body>()->velocity().y;
    EXPECT_NEAR(now - before, 0.5f * 2 * kTick, 1e-5f);  // exactly one gust a frame
    before = now;
  }
}

TEST_F(TumbleweedTest, WithoutABodyItSaysSoOnceAndNeverPushes) {
  TumbleweedScript* weed = Weed("", 1, false);
  // 200 frames are a little over 3 s, longer than the longest default wait of 2 s, so a repeated
  // message would be counted.
  Ticks(200);
  EXPECT_EQ(weed->object().Get<eng::Body>(), nullptr);
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](const std::string& l) { return l.find("TumbleweedScript: no Body") != std::string::npos; }),
            1);
  EXPECT_FALSE(weed->IsCallPending(TumbleweedScript::kAddForce));
}

}  // namespace
}  // namespace game
