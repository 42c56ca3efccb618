// Tweens of interface rectangles: timing, eases, real time, replacement, removal and zero durations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "kits/tween/tween.h"
#include "tests/common/frames.h"

namespace {

using kit::Ease;
using kit::Tween;
using testing_support::Frame;
using testing_support::Frames;

// Starts tweens on a UiRect, steps a world by a fixed frame time and checks the rect, the callback
// count and the handle at chosen frames. The fixture supplies the world and NewRect, and Frame and
// Frames then move its clock and the tween runner along. At 60 frames to the second a 0.5 s tween
// takes 30 frames, and the expected positions and frame counts are worked out from that. The
// parameterised suites replay one body over eases, ways of removal and durations, while the last
// test calls EaseValue with no world at all.
constexpr double kFrameTime = 1.0 / 60.0;  // seconds

// GoogleTest builds a new fixture for each test, so no rect, runner or clock value carries over
// from one test to the next.
class TweenTest : public ::testing::Test {
 protected:
  // The component belongs to the world, so the reference is dead once its object is destroyed or
  // the world is cleared.
  eng::UiRect& NewRect(const char* name = "Panel") { return *world.Create(name)->Add<eng::UiRect>(); }
  eng::World world;
};

struct EndCase {
  Ease ease;
  bool size;         // MoveSize instead of Move
  float seconds;     // of the tween
  double frameTime;  // seconds
  // Has to be the exact landing frame, 0.5 s * 60 = 30 for example: one too many fails the check
  // before the end, one too few fails the check at the end.
  int frames;        // to the end time
};

class TweenEndTest : public TweenTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TweenEndTest, LandsExactlyOnTheTargetAtTheEndTimeAndNotBefore) {
  eng::UiRect& rect = NewRect();
  const glm::vec2 target{300, -120};
  int calls = 0;
  // Default arguments do not travel through a function pointer, so the call below has to pass the
  // ease and the callback itself.
  auto start = GetParam().size ? &Tween::MoveSize : &Tween::Move;
  const EndCase& c = GetParam();
  kit::TweenHandle h = start(rect, target, c.seconds, c.ease, [&] { ++calls; });
  // Held by reference, so each check below reads the field as the latest frame left it.
  glm::vec2& moved = c.size ? rect.sizeDelta : rect.anchoredPosition;

  // Stops one frame short, after 29 of 30 in most rows, where even a spring must not yet sit
  // exactly on the target.
  Frames(world, c.frames - 1, c.frameTime);
  EXPECT_NE(moved, target);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(h.running());

  Frame(world, c.frameTime);
  EXPECT_EQ(moved, target);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(h.running());

  // Runs on past the end to show that a finished tween neither moves the rect again nor calls back
  // twice.
  Frames(world, 10, c.frameTime);
  EXPECT_EQ(moved, target);
  EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Eases, TweenEndTest,
                         ::testing::Values(EndCase{Ease::Linear, false, 0.5f, kFrameTime, 30},
                                           EndCase{Ease::OutQuad, false, 0.5f, kFrameTime, 30},
                                           EndCase{Ease::Spring, false, 0.5f, kFrameTime, 30},
                                           EndCase{Ease::OutQuad, true, 0.5f, kFrameTime, 30},
                                           EndCase{Ease::Spring, true, 0.5f, kFrameTime, 30},
                                           // Three float frames of 0.1 s add up to a hair under 0.3f.
                                           EndCase{Ease::Linear, false, 0.3f, 0.1, 3}));

// Starts a tween from its own OnFrame on a chosen frame, as a button or a screen would.
class Starter : public eng::Behaviour {
  ENG_CLASS(Starter)
 public:
  // Must be set before the clock reaches onFrame, because OnFrame dereferences it without a test.
  eng::UiRect* rect = nullptr;
  uint64_t onFrame = 0;
  void OnFrame() override {
    // Equality, not "at least": with a later frame also matching, Move would replace its own
    // running tween each time and never arrive.
    if (clock().frame == onFrame) Tween::Move(*rect, {60, 0}, 0.5f, Ease::Linear);
  }
};

TEST_F(TweenTest, ATweenStartedInsideAFrameStillTakesItsFullTime) {
  eng::UiRect& rect = NewRect();
  // The starter runs before the runner in each frame.
  auto* starter = world.Create("Starter")->Add<Starter>();
  // Any tween on another rect would do. It gets the runner going after the starter was added,
  // which gives the order described above.
  Tween::MoveSize(NewRect("Other"), {1, 1}, 0);
  starter->rect = &rect;
  starter->onFrame = 2;
  // The tween begins during the second of these frames, and the runner still has its turn in that
  // frame. The rect must stay at 0, as time before the start does not count.
  Frames(world, 2, kFrameTime);
  EXPECT_EQ(rect.anchoredPosition, glm::vec2(0, 0));
  // 15 of the tween's 30 frames, so half of 60. Counting the starting frame as well would give 32.
  Frames(world, 15, kFrameTime);
  EXPECT_NEAR(rect.anchoredPosition.x, 30, 0.01);
  Frames(world, 15, kFrameTime);
  EXPECT_EQ(rect.anchoredPosition, glm::vec2(60, 0));
}

TEST_F(TweenTest, DefaultOutQuadIsAheadOfLinearAtHalfTime) {
  eng::UiRect& linear = NewRect("Linear");
  eng::UiRect& quad = NewRect("Quad");
  Tween::Move(linear, {100, 0}, 1.0f, Ease::Linear);
  // No ease is passed, so this one shows what the default is.
  Tween::Move(quad, {100, 0}, 1.0f);
  Frames(world, 30, kFrameTime);
  EXPECT_NEAR(linear.anchoredPosition.x, 50, 0.01);
  EXPECT_NEAR(quad.anchoredPosition.x, 75, 0.01);  // 1 - (1 - 1/2)^2
}

TEST_F(TweenTest, SpringOvershootsThenSettlesOnTheTarget) {
  eng::UiRect& rect = NewRect();
  // Start and target share Y = 40, so the overshoot on X must not leak into Y on any frame.
  rect.anchoredPosition = {0, 40};
  Tween::Move(rect, {200, 40}, 1.0f, Ease::Spring);
  std::vector<float> xs;
  for (int i = 0; i < 60; ++i) {
    Frame(world, kFrameTime);
    xs.push_back(rect.anchoredPosition.x);
    EXPECT_EQ(rect.anchoredPosition.y, 40);
  }
  float peak = *std::max_element(xs.begin(), xs.end());
  EXPECT_GT(peak, 210);  // more than 5% past the target
  size_t peakAt = std::max_element(xs.begin(), xs.end()) - xs.begin();
  // Index i holds frame i + 1, so an index below 30 means the peak comes no later than frame 30 of
  // 60.
  EXPECT_LT(peakAt, 30u);  // in the first half
  // From frame 46 on, the last quarter, the swing must stay within 2 units, which is 1% of the 200
  // travelled.
  for (size_t i = 45; i < xs.size(); ++i) EXPECT_NEAR(xs[i], 200, 2) << "frame " << i + 1;
  EXPECT_EQ(xs.back(), 200);
}

TEST_F(TweenTest, MovesOnRealTimeWhileTheTimeScaleIsZero) {
  world.clock.SetScale(0);
  eng::UiRect& rect = NewRect();
  bool done = false;
  Tween::Move(rect, {0, 80}, 0.25f, Ease::Linear, [&] { done = true; });
  Frames(world, 8, kFrameTime);
  // 0.25 s is 15 frames, so 8 of them cover 8/15 of 80, about 42.67.
  EXPECT_NEAR(rect.anchoredPosition.y, 80 * 8 / 15.0, 0.01);
  Frames(world, 7, kFrameTime);
  EXPECT_TRUE(done);
  EXPECT_EQ(rect.anchoredPosition, glm::vec2(0, 80));
  // Scaled time has not moved at all, so the tween cannot have been driven by it.
  EXPECT_EQ(world.clock.time, 0);
}

TEST_F(TweenTest, ANewTweenReplacesTheRunningOneWithoutItsCallback) {
  eng::UiRect& rect = NewRect();
  int first = 0, second = 0;
  kit::TweenHandle old = Tween::Move(rect, {100, 0}, 1.0f, Ease::Linear, [&] { ++first; });
  Frames(world, 30, kFrameTime);
  glm::vec2 midway = rect.anchoredPosition;

  Tween::Move(rect, {0, 100}, 0.5f, Ease::Linear, [&] { ++second; });
  // The old handle goes dead inside the second Move, without waiting for a frame.
  EXPECT_FALSE(old.running());
  Frame(world, kFrameTime);
  // The new tween sets out from where the rect is, about (50, 0), not from the first tween's
  // start. The way to (0, 100) is about 111.8 long, so one of 30 linear frames covers about 3.73.
  EXPECT_NEAR(glm::distance(rect.anchoredPosition, midway), glm::distance(midway, {0, 100}) / 30, 0.01);

  // Long enough for the first tween to have ended too, had it still been running, so a count of 0
  // means its callback was dropped.
  Frames(world, 60, kFrameTime);
  EXPECT_EQ(rect.anchoredPosition, glm::vec2(0, 100));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(TweenTest, PositionAndSizeTweensOfOneRectRunSideBySide) {
  eng::UiRect& rect = NewRect();
  int done = 0;
  Tween::Move(rect, {10, 20}, 0.5f, Ease::OutQuad, [&] { ++done; });
  Tween::MoveSize(rect, {300, 60}, 0.25f, Ease::Linear, [&] { ++done; });
  // The size tween ends at frame 15 and the position tween at frame 30. Replacement goes by rect
  // and field together, so neither cancels the other.
  Frames(world, 30, kFrameTime);
  EXPECT_EQ(rect.anchoredPosition, glm::vec2(10, 20));
  EXPECT_EQ(rect.sizeDelta, glm::vec2(300, 60));
  EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, CancelStopsWhereItIsWithoutTheCallback) {
  eng::UiRect& rect = NewRect();
  bool done = false;
  kit::TweenHandle h = Tween::Move(rect, {120, 0}, 1.0f, Ease::Linear, [&] { done = true; });
  Frames(world, 15, kFrameTime);
  h.Cancel();
  glm::vec2 stopped = rect.anchoredPosition;
  // Only 45 frames were left, so a tween that was still alive would have reached 120 and called
  // back by now.
  Frames(world, 60, kFrameTime);
  EXPECT_NEAR(stopped.x, 30, 0.01);
  EXPECT_EQ(rect.anchoredPosition, stopped);
  EXPECT_FALSE(done);
  EXPECT_FALSE(h.running());
  h.Cancel();  // a second time is harmless
}

TEST_F(TweenTest, ACallbackMayStartTheNextTween) {
  eng::UiRect& rect = NewRect();
  std::vector<int> legs;
  Tween::Move(rect, {0, -50}, 0.25f, Ease::OutQuad, [&] {
    legs.push_back(1);
    // Runs while the runner is finishing the first leg, so the runner must cope with a new tween
    // arriving from inside a callback. The captured locals outlive both legs.
    Tween::Move(rect, {0, 0}, 0.25f, Ease::OutQuad, [&] { legs.push_back(2); });
  });
  Frames(world, 15, kFrameTime);
  EXPECT_EQ(rect.anchoredPosition, glm::vec2(0, -50));
  // Exactly 15 more frames suffice, so the second leg loses no time by starting inside a callback.
  Frames(world, 15, kFrameTime);
  EXPECT_EQ(rect.anchoredPosition, glm::vec2(0, 0));
  EXPECT_EQ(legs, (std::vector<int>{1, 2}));
}

struct Removal {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  int framesBefore;  // of the 30 the tween takes
  void (*remove)(eng::World&, eng::UiRect&);
};

class TweenRemovalTest : public TweenTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(TweenRemovalTest, EndsQuietlyWhenTheRectGoes) {
  eng::UiRect& rect = NewRect();
  bool done = false;
  kit::TweenHandle h = Tween::Move(rect, {100, 100}, 0.5f, Ease::Spring, [&] { done = true; });
  Frames(world, GetParam().framesBefore, kFrameTime);
  // Taken before the removal, to compare with the runner found afterwards.
  kit::TweenRunner* runner = &kit::TweenRunner::Of(world);
  GetParam().remove(world, rect);
  Frames(world, 60, kFrameTime);
  EXPECT_FALSE(done);
  EXPECT_FALSE(h.running());
  // The runner is kept across scene loads and still serves the world.
  EXPECT_EQ(&kit::TweenRunner::Of(world), runner);
  EXPECT_EQ(runner->count(), 0u);
  eng::UiRect& next = NewRect("Next");
  // 0.1 s is 6 frames: the runner that lost its rect still carries a new tween to its end.
  Tween::Move(next, {5, 5}, 0.1f);
  Frames(world, 6, kFrameTime);
  EXPECT_EQ(next.anchoredPosition, glm::vec2(5, 5));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TweenRemovalTest,
    ::testing::Values(Removal{"Object", 5, [](eng::World& w, eng::UiRect& r) { w.Remove(r.object()); }},
                      Removal{"Component", 5, [](eng::World& w, eng::UiRect& r) { w.Remove(r); }},
                      Removal{"SceneLoad", 5, [](eng::World& w, eng::UiRect&) { w.ReplaceScene({}); }},
                      // Marked for removal, still alive during the frame that would have ended the tween.
                      Removal{"ObjectOnTheLastFrame", 29, [](eng::World& w, eng::UiRect& r) { w.Remove(r.object()); }},
                      Removal{"ComponentOnTheLastFrame", 29, [](eng::World& w, eng::UiRect& r) { w.Remove(r); }},
                      // Removed and destroyed between two frames, before the runner's next look.
                      Removal{"DestroyedAtOnce", 5,
                              [](eng::World& w, eng::UiRect& r) {
                                w.Remove(r.object());
                                // Destroys the marked object here and now, so the runner gets no
                                // frame in which the rect is marked but still alive.
                                w.RemovalStage();
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, RunnerGoesWithAClearedWorldAndHandlesStayHarmless) {
  eng::UiRect& rect = NewRect();
  kit::TweenHandle h = Tween::Move(rect, {1, 1}, 1.0f);
  // The rect dies here, so from now on the handle has to answer without reaching for it or for the
  // runner.
  world.Clear();
  EXPECT_FALSE(h.running());
  h.Cancel();
  Frames(world, 3, kFrameTime);
}

class TweenZeroTest : public TweenTest, public ::testing::WithParamInterface<float> {};

// Move writes the target itself but leaves the callback to the next frame, so the callback never
// runs before Move has returned.
TEST_P(TweenZeroTest, JumpsAtOnceAndCallsBackOnTheNextFrame) {
  eng::UiRect& rect = NewRect();
  int calls = 0;
  Tween::Move(rect, {42, 7}, GetParam(), Ease::Spring, [&] { ++calls; });
  EXPECT_EQ(rect.anchoredPosition, glm::vec2(42, 7));
  EXPECT_EQ(calls, 0);
  Frame(world, kFrameTime);
  EXPECT_EQ(calls, 1);
  Frames(world, 3, kFrameTime);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(rect.anchoredPosition, glm::vec2(42, 7));
}

// A negative duration behaves just like zero.
INSTANTIATE_TEST_SUITE_P(Durations, TweenZeroTest, ::testing::Values(0.0f, -1.0f));

// The comparisons are exact, so even the spring, which passes 1 on its way, must give precisely 1
// at the end and beyond it.
TEST(EaseValueTest, StartsAtZeroEndsAtOneAndClampsTheFraction) {
  for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::Spring}) {
    EXPECT_EQ(kit::EaseValue(e, 0), 0);
    EXPECT_EQ(kit::EaseValue(e, 1), 1);
    EXPECT_EQ(kit::EaseValue(e, -2), 0);
    EXPECT_EQ(kit::EaseValue(e, 3), 1);
  }
}

}  // namespace
