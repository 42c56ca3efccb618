// Flame lights: hops at the speed's rate to points within the radius of the start, intensity within its
// spread of the start, each of the two switched off by a zero, and a missing light.
#include "game/world/light_animation.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/lighting.h"
#include "tests/game/world/world_fixture.h"

namespace game {
namespace {

const glm::vec3 kStart{2, 1.5f, 20};

// One reading of the light, taken after a frame has run.
struct Sample {
  glm::vec3 position;
  float intensity;
};

class LightAnimationTest : public testing_support::WorldTest {
 protected:
  // The text in fields lands straight after the component's type, so it must be empty or begin
  // with a comma. The intensity of 2 given here is the start that the tests' bounds multiply.
  eng::Light* Torch(const std::string& fields) {
    Load(fmt::format(R"({{"name": "Torch", "layer": 2, "position": [{}, {}, {}], "components": [
                        {{"type": "Light", "kind": "Point", "intensity": 2, "range": 6}},
                        {{"type": "LightAnimation"{}}}]}})",
                     kStart.x, kStart.y, kStart.z, fields));
    return Find("Torch")->Get<eng::Light>();
  }
  // The first sample comes after the first frame, so the starting state itself is not in the list.
  std::vector<Sample> Run(eng::Light* light, int frames) {
    std::vector<Sample> out;
    for (int i = 0; i < frames; ++i) {
      Ticks(1);
      out.push_back({light->transform().position(), light->intensity});
    }
    return out;
  }
  // A hop ends with a frame that sets nothing and starts with one that sets what is already there.
  static int Hops(const std::vector<Sample>& samples) {
    int hops = 0;
    // Counts stretches of equal intensity, not equal pairs: 2, 2.1, 2.1, 2.1, 2.3 gives one hop,
    // as the second equal pair follows another equal pair. The i < 2 test must come first, since i
    // - 2 would wrap around at i = 1.
    for (size_t i = 1; i < samples.size(); ++i)
      if (samples[i].intensity == samples[i - 1].intensity && (i < 2 || samples[i - 1].intensity != samples[i - 2].intensity))
        ++hops;
    return hops;
  }
};

TEST_F(LightAnimationTest, WandersWithinTheRadiusOfItsStartAndFlickersWithinTheSpread) {
  eng::Light* light = Torch(R"(, "_radius": 0.5)");
  const std::vector<Sample> samples = Run(light, 64 * 60);  // a minute of hops
  float farthest = 0, lowest = 1e9f, highest = 0;
  for (const Sample& s : samples) {
    farthest = std::max(farthest, glm::distance(s.position, kStart));
    lowest = std::min(lowest, s.intensity);
    highest = std::max(highest, s.intensity);
  }
  EXPECT_LE(farthest, 0.5f + 1e-4f);  // however many hops, never drifting
  // A light that never moved would pass the upper bound, so it must also get well away from its
  // start.
  EXPECT_GT(farthest, 0.3f);
  // A start of 2 with a spread of a fifth gives 1.6 to 2.4. The two checks after these need values
  // under 1.7 and over 2.3, so the draw has to use both ends.
  EXPECT_GE(lowest, 2 * 0.8f - 1e-5f);
  EXPECT_LE(highest, 2 * 1.2f + 1e-5f);
  EXPECT_LT(lowest, 2 * 0.85f);
  EXPECT_GT(highest, 2 * 1.15f);
}

TEST_F(LightAnimationTest, HopsAtTheSpeedsRate) {
  for (float speed : {2.0f, 5.0f, 8.0f}) {
    SCOPED_TRACE(speed);
    // The next torch has the same name, and Find must not meet the old one.
    world.Clear();
    eng::Light* light = Torch(fmt::format(R"(, "_speed": {})", speed));
    const int hops = Hops(Run(light, 64 * 20));
    // Each hop takes 1 / speed seconds and one frame more.
    const float expected = 20 / (1 / speed + testing_support::kTick);
    // At speed 2 a hop lasts 0.5 + 0.015625 s, so 20 s hold about 38.8 hops and the count may be
    // off by about 3.9.
    EXPECT_NEAR(hops, expected, 0.1f * expected);
  }
}

TEST_F(LightAnimationTest, AZeroSwitchesOffItsPart) {
  {
    eng::Light* light = Torch(R"(, "_radius": 0)");
    bool flickered = false;
    for (const Sample& s : Run(light, 300)) {
      EXPECT_EQ(s.position, kStart);
      // Gathered over the whole run, because a single frame may still show the starting value.
      flickered |= s.intensity != 2;
    }
    EXPECT_TRUE(flickered);
  }
  world.Clear();
  {
    eng::Light* light = Torch(R"(, "_randomIntensity": 0)");
    bool wandered = false;
    for (const Sample& s : Run(light, 300)) {
      EXPECT_EQ(s.intensity, 2);
      wandered |= s.position != kStart;
    }
    EXPECT_TRUE(wandered);
  }
}

TEST_F(LightAnimationTest, StandsStillWhileTheGameIsPaused) {
  eng::Light* light = Torch("");
  // Lets the animation run first, so the pause is tested on a light already in progress.
  Ticks(20);
  world.clock.SetScale(0);
  const glm::vec3 at = light->transform().position();
  const float intensity = light->intensity;
  Ticks(100);
  EXPECT_EQ(light->transform().position(), at);
  EXPECT_EQ(light->intensity, intensity);
}

TEST_F(LightAnimationTest, WithoutALightItSaysSoOnceAndStaysPut) {
  Load(R"({"name": "Bare", "position": [1, 2, 3], "components": [{"type": "LightAnimation"}]})");
  Ticks(100);
  EXPECT_EQ(Find("Bare")->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](const std::string& l) { return l.find("LightAnimation: no Light") != std::string::npos; }),
            1);
}

}  // namespace
}  // namespace game
