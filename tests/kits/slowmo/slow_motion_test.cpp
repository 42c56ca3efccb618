// The slow-motion queue: real-time durations, scaled-time delays, one request after another, a scale
// changed by someone else, callbacks, and a fresh queue after a scene left mid-request.
#include "kits/slowmo/slow_motion.h"

#include <gtest/gtest.h>

#include <memory>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "tests/common/frames.h"

namespace {

using kit::SlowMotionController;
using testing_support::Frame;
using testing_support::Frames;
using testing_support::Segments;

constexpr double kStep = 0.125;  // seconds; a binary fraction, so scaled sums are exact

class SlowMotionTest : public ::testing::Test {
 protected:
  SlowMotionTest() : controller(*world.Create("SlowMotion")->Add<SlowMotionController>()) {}
  float scale() const { return world.clock.scale; }
  // The scale after each of `count` frames.
  std::vector<float> Timeline(int count, double seconds = kStep) {
    std::vector<float> scales;
    for (int i = 0; i < count; ++i) {
      Frame(world, seconds);
      scales.push_back(scale());
    }
    return scales;
  }

  eng::World world;
  SlowMotionController& controller;
};

TEST_F(SlowMotionTest, ACreatedControllerIsThatWithAnEmptyQueue) {
  EXPECT_EQ(SlowMotionController::that, &controller);
  EXPECT_TRUE(SlowMotionController::canSlowMotion);
  EXPECT_TRUE(SlowMotionController::slowMotionList.empty());
}

struct DurationCase {
  float freeze;  // real seconds
  float timeScale;
  double frameTime;  // real seconds
  int frames;        // until the scale is back to 1
};

class SlowMotionDurationTest : public SlowMotionTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(SlowMotionDurationTest, HoldsTheScaleForItsRealTimeThenRestoresOne) {
  const DurationCase& c = GetParam();
  controller.AddSlowMotion(c.freeze, c.timeScale, 0);
  EXPECT_EQ(scale(), c.timeScale);  // no delay: at once
  EXPECT_FALSE(SlowMotionController::canSlowMotion);

  Frames(world, c.frames - 1, c.frameTime);
  EXPECT_EQ(scale(), c.timeScale);
  EXPECT_FALSE(SlowMotionController::canSlowMotion);

  Frame(world, c.frameTime);
  EXPECT_EQ(scale(), 1);
  EXPECT_TRUE(SlowMotionController::canSlowMotion);
  EXPECT_TRUE(SlowMotionController::slowMotionList.empty());
}

INSTANTIATE_TEST_SUITE_P(RealTime, SlowMotionDurationTest,
                         ::testing::Values(DurationCase{5, 0.5f, 1.0 / 60.0, 300},
                                           DurationCase{2, 0.25f, kStep, 16},
                                           DurationCase{1, 0, 1.0 / 60.0, 60},  // scaled time stands still
                                           // Frames beyond the 1/3 s cap on the unscaled delta.
                                           DurationCase{2, 0.5f, 0.5, 4},
                                           // Three float frames of 0.1 s add up to a hair under 0.3f.
                                           DurationCase{0.3f, 0.5f, 0.1, 3}));

struct DelayCase {
  float scaleBefore;
  float delay;  // scaled seconds
  double frameTime;
  int frames;  // until it starts
};

class SlowMotionDelayTest : public SlowMotionTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(SlowMotionDelayTest, StartsAfterItsDelayInScaledTime) {
  const DelayCase& c = GetParam();
  world.clock.SetScale(c.scaleBefore);
  controller.AddSlowMotion(1, 0.75f, c.delay);
  EXPECT_FALSE(SlowMotionController::canSlowMotion);  // waiting counts as running

  Frames(world, c.frames - 1, c.frameTime);
  EXPECT_EQ(scale(), c.scaleBefore);
  Frame(world, c.frameTime);
  EXPECT_EQ(scale(), 0.75f);
  // The duration counts from the start, not from the request.
  EXPECT_EQ(Timeline(8), Segments({{7, 0.75f}, {1, 1}}));
}

INSTANTIATE_TEST_SUITE_P(ScaledTime, SlowMotionDelayTest,
                         ::testing::Values(DelayCase{1, 1, kStep, 8}, DelayCase{0.5f, 1, kStep, 16},
                                           DelayCase{0.25f, 0.5f, 1.0 / 64.0, 128}, DelayCase{2, 1, kStep, 4}));

TEST_F(SlowMotionTest, ADelayNeverEndsAtScaleZero) {
  world.clock.SetScale(0);
  controller.AddSlowMotion(1, 0.5f, 1);
  Frames(world, 600, kStep);
  EXPECT_EQ(scale(), 0);
  EXPECT_FALSE(SlowMotionController::canSlowMotion);
  EXPECT_EQ(SlowMotionController::slowMotionList.size(), 1u);

  world.clock.SetScale(1);
  EXPECT_EQ(Timeline(16), Segments({{7, 1}, {8, 0.5f}, {1, 1}}));
}

struct QueueCase {
  float secondDelay;
  std::vector<float> timeline;  // after each frame of kStep
};

class SlowMotionQueueTest : public SlowMotionTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(SlowMotionQueueTest, RequestsQueuedTogetherRunOneAfterTheOther) {
  std::vector<std::string> done;
  controller.AddSlowMotion(1, 0.5f, 0, "first", [&] { done.push_back("first"); });
  controller.AddSlowMotion(2, 0.25f, GetParam().secondDelay, "second", [&] { done.push_back("second"); });
  EXPECT_EQ(scale(), 0.5f);
  EXPECT_EQ(SlowMotionController::slowMotionList.size(), 2u);
  EXPECT_EQ(SlowMotionController::slowMotionList.front().identifier, "first");

  const std::vector<float>& expected = GetParam().timeline;
  EXPECT_EQ(Timeline(static_cast<int>(expected.size())), expected);
  EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(SlowMotionController::canSlowMotion);
  EXPECT_TRUE(SlowMotionController::slowMotionList.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Order, SlowMotionQueueTest,
    ::testing::Values(
        // The second begins in the frame the first ends.
        QueueCase{0, Segments({{7, 0.5f}, {16, 0.25f}, {5, 1}})},
        // Its delay counts from the first one's end, at the restored scale.
        QueueCase{0.5f, Segments({{7, 0.5f}, {4, 1}, {16, 0.25f}, {5, 1}})}));

struct EndCase {
  float endScale;
  float otherScale;  // set by someone else mid-run; negative: nobody
  float expected;
};

class SlowMotionEndTest : public SlowMotionTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SlowMotionEndTest, EndsAtItsEndScaleUnlessSomeoneElseChangedTheScale) {
  const EndCase& c = GetParam();
  controller.AddSlowMotion(1, 0.5f, 0, "", {}, c.endScale);
  Frames(world, 4, kStep);
  if (c.otherScale >= 0) world.clock.SetScale(c.otherScale);
  Frames(world, 4, kStep);
  EXPECT_EQ(scale(), c.expected);
  EXPECT_TRUE(SlowMotionController::canSlowMotion);
  Frames(world, 20, kStep);
  EXPECT_EQ(scale(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Scales, SlowMotionEndTest,
                         ::testing::Values(EndCase{1, -1, 1}, EndCase{0.75f, -1, 0.75f}, EndCase{1, 0.8f, 0.8f},
                                           EndCase{0.75f, 2, 2}, EndCase{1, 0, 0}));

TEST_F(SlowMotionTest, TheCallbackRunsOnceAfterTheEndScaleAndCanQueueTheNext) {
  int calls = 0;
  float scaleSeen = -1;
  size_t queuedSeen = 0;
  controller.AddSlowMotion(1, 0.5f, 0, "hit", [&] {
    ++calls;
    scaleSeen = scale();
    queuedSeen = SlowMotionController::slowMotionList.size();
    // Queued while the first is still finishing: it waits for it, then starts at once.
    controller.AddSlowMotion(1, 0.25f, 0);
    EXPECT_EQ(scale(), 0.75f);
  }, 0.75f);

  Frames(world, 8, kStep);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(scaleSeen, 0.75f);
  EXPECT_EQ(queuedSeen, 1u);  // still listed while its callback runs
  EXPECT_EQ(scale(), 0.25f);

  Frames(world, 40, kStep);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(scale(), 1);
}

struct SceneLeftCase {
  float delay;  // 0: left while running; else while waiting its delay
};

class SlowMotionSceneLeftTest : public SlowMotionTest, public ::testing::WithParamInterface<SceneLeftCase> {};

TEST_P(SlowMotionSceneLeftTest, ANewControllerStartsAFreshQueueAndRunsSlowMotionAgain) {
  int oldCallbacks = 0;
  controller.AddSlowMotion(5, 0.5f, GetParam().delay, "old", [&] { ++oldCallbacks; });
  controller.AddSlowMotion(5, 0.5f, 0, "old queued");
  Frames(world, 4, kStep);
  ASSERT_FALSE(SlowMotionController::canSlowMotion);

  std::vector<std::unique_ptr<eng::SceneObject>> roots;
  roots.push_back(world.NewDetached("SlowMotion"));
  auto* fresh = roots.back()->Add<SlowMotionController>();
  world.ReplaceScene(std::move(roots));
  EXPECT_EQ(SlowMotionController::that, fresh);
  EXPECT_TRUE(SlowMotionController::canSlowMotion);
  EXPECT_TRUE(SlowMotionController::slowMotionList.empty());

  world.clock.SetScale(1);
  fresh->AddSlowMotion(1, 0.25f, 0);
  EXPECT_EQ(scale(), 0.25f);
  EXPECT_EQ(Timeline(96), Segments({{7, 0.25f}, {89, 1}}));  // nothing of the old scene comes back
  EXPECT_EQ(oldCallbacks, 0);
  EXPECT_TRUE(SlowMotionController::canSlowMotion);

  world.Clear();
  EXPECT_EQ(SlowMotionController::that, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Leaving, SlowMotionSceneLeftTest,
                         ::testing::Values(SceneLeftCase{0}, SceneLeftCase{10}));

TEST_F(SlowMotionTest, AnOlderControllerDestroyedLaterLeavesTheNewerOneAsThat) {
  eng::SceneObject* second = world.Create("SlowMotion 2");
  auto* newer = second->Add<SlowMotionController>();
  EXPECT_EQ(SlowMotionController::that, newer);
  world.Remove(controller.object());
  Frame(world, kStep);
  EXPECT_EQ(SlowMotionController::that, newer);
}

}  // namespace
