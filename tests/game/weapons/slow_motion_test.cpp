// The level's slow-motion behaviours loaded from scene text: what ApplyingSlowMotion queues, two of them in
// one scene, no controller at all, and TimeManager's slowdown.
#include "game/weapons/slow_motion.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/loader.h"
#include "game/register.h"
#include "kits/slowmo/slow_motion.h"
#include "tests/common/frames.h"
#include "tests/common/support.h"

namespace game {
namespace {

using kit::SlowMotionController;
using testing_support::Frame;
using testing_support::Frames;
using testing_support::Segments;

// Builds small scenes from JSON text, steps them an eighth of a second at a time and watches the
// slow-motion queue and the world's clock scale. Load wraps the given objects in a scene and hands
// its roots to the world, and Timeline records the scale frame by frame. The queue, the controller
// pointer and the ready flag are static members of SlowMotionController, shared by all worlds, so
// the tests check them as well as the clock.
constexpr double kStep = 0.125;  // seconds; a binary fraction, so scaled sums are exact

class SlowMotionSceneTest : public ::testing::Test {
 protected:
  // The types must be registered before Load, since the scene text names its components by type.
  void SetUp() override { RegisterTypes(); }
  // Takes JSON objects separated by commas, without the enclosing brackets. A failed ASSERT here
  // leaves only Load, not the test that called it.
  void Load(const std::string& objects) {
    eng::SceneLoader loader(world, assets.path());
    auto roots = loader.LoadSceneText("scenes/Test.json", R"({"objects": [)" + objects + "]}");
    ASSERT_TRUE(roots) << roots.error();
    world.AddRoots(std::move(*roots));
  }
  // Each entry is the scale after its frame has run, so a change made during a frame shows in that
  // frame's own entry.
  std::vector<float> Timeline(int count) {
    std::vector<float> scales;
    for (int i = 0; i < count; ++i) {
      Frame(world, kStep);
      scales.push_back(world.clock.scale);
    }
    return scales;
  }

  testing_support::TempDir assets;
  eng::World world;
};

constexpr const char* kController = R"({"name": "SlowMotion", "components": [{"type": "SlowMotionController"}]})";

TEST_F(SlowMotionSceneTest, ApplyingSlowMotionQueuesOnlyItsDelayDurationAndScaleAtItsStart) {
  struct Case {
    // This is spliced in right after the type's value, so a non-empty one has to begin with a
    // comma.
    std::string fields;
    float delay, freeze, timeScale;
  };
  const Case cases[] = {
      {"", 1, 5, 0.5f},  // the defaults
      {R"(, "delay": 0.25, "desiredFreezeDuration": 2, "desiredTimeScale": 0.3)", 0.25f, 2, 0.3f},
      // The end scale and the identifier stay behind.
      {R"(, "desiredEndTimeScale": 0.75, "identifier": "boom")", 1, 5, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // Each case starts from an emptied world, so neither the controller nor the request of the
    // case before is still there.
    world.Clear();
    Load(std::string(kController) + R"(, {"name": "Hit", "components": [{"type": "ApplyingSlowMotion")" + c.fields +
         "}]}");
    EXPECT_TRUE(SlowMotionController::slowMotionList.empty());  // not before its start step
    Frame(world, kStep);
    ASSERT_EQ(SlowMotionController::slowMotionList.size(), 1u);
    const kit::SlowMotionClass& r = SlowMotionController::slowMotionList.front();
    EXPECT_EQ(r.delay, c.delay);
    EXPECT_EQ(r.desiredFreezeDuration, c.freeze);
    EXPECT_EQ(r.desiredTimeScale, c.timeScale);
    // The third case asks for an end scale of 0.75 and the identifier "boom", yet the request
    // still holds 1 and an empty identifier.
    EXPECT_EQ(r.desiredEndTimeScale, 1);
    EXPECT_EQ(r.identifier, "");
    EXPECT_FALSE(r.callback);
  }
}

// Each segment is a number of frames and their scale. At 0.125 s a frame, A's delay of 0.5 s gives
// 4 frames at 1 and its 1 s gives 8 at the default 0.5; B's delay of 0.25 s gives 2 and its 2 s
// gives 16 at 0.25. The last 10 fill up the 40. Counted in scaled time, B's span would take 64
// frames instead of 16.
TEST_F(SlowMotionSceneTest, TwoCreatedTogetherRunOneAfterTheOther) {
  Load(std::string(kController) + R"(,
    {"name": "Hit A", "components": [{"type": "ApplyingSlowMotion", "delay": 0.5, "desiredFreezeDuration": 1}]},
    {"name": "Hit B", "components": [{"type": "ApplyingSlowMotion", "delay": 0.25, "desiredFreezeDuration": 2,
                                      "desiredTimeScale": 0.25}]})");
  // Frame 1 queues both; A starts 0.5 s later, B 0.25 s after A ends, each for its own real-time span.
  EXPECT_EQ(Timeline(40), Segments({{4, 1}, {8, 0.5f}, {2, 1}, {16, 0.25f}, {10, 1}}));
  EXPECT_TRUE(SlowMotionController::slowMotionList.empty());
  EXPECT_TRUE(SlowMotionController::canSlowMotion);
}

TEST_F(SlowMotionSceneTest, WithoutAControllerItLogsOneLineAndQueuesNothing) {
  testing_support::LogCapture log;
  Load(R"({"name": "Hit", "components": [{"type": "ApplyingSlowMotion", "delay": 0}]})");
  ASSERT_EQ(SlowMotionController::that, nullptr);
  // The list is static, so the test compares against its present size instead of assuming it is
  // empty.
  size_t queued = SlowMotionController::slowMotionList.size();
  Frames(world, 10, kStep);
  EXPECT_EQ(world.clock.scale, 1);
  EXPECT_EQ(SlowMotionController::slowMotionList.size(), queued);
  // One line after ten frames shows that the missing controller is reported once, not on every
  // frame.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Hit: ApplyingSlowMotion: no SlowMotionController"), std::string::npos)
      << log.lines[0];
}

TEST_F(SlowMotionSceneTest, TimeManagerDoSlowmotionSetsItsFactor) {
  struct Case {
    std::string fields;
    float expected;
  };
  const Case cases[] = {{"", 0.05f}, {R"(, "SlowdownFactore": 0.2, "SlowdownLenght": 4)", 0.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    world.Clear();
    // The slowdown is never undone, so the scale is set to 1 by hand and each case starts from the
    // same value.
    world.clock.SetScale(1);
    Load(R"({"name": "Time", "components": [{"type": "TimeManager")" + c.fields + "}]}");
    auto* manager = world.FindByName("Time")->Get<TimeManager>();
    ASSERT_TRUE(manager->Call(TimeManager::kDoSlowmotion));
    EXPECT_EQ(world.clock.scale, c.expected);
    Frames(world, 30, kStep);
    EXPECT_EQ(world.clock.scale, c.expected);  // nothing puts it back
  }
}

}  // namespace
}  // namespace game
