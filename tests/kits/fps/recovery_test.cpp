// The slow-motion recovery: 3 x the scaled delta back towards 1, snapping within 0.05, the fixed step
// following; and the hand-over from an arrow deactivated in the middle of its launch slow motion.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/kits/fps/fps_fixture.h"

namespace {

using fps_testing::FpsTest;
using fps_testing::kDt;

class RecoveryTest : public FpsTest {
 protected:
  float scale() const { return world.clock.scale; }
  // Runs frames until the scale is 1 (at most `limit`), checking each step against the easing.
  int EaseToOne(int limit = 400) {
    int frames = 0;
    while (scale() < 1 && frames < limit) {
      float before = scale();
      Frame();
      ++frames;
      float step = before + 3 * static_cast<float>(kDt) * before;  // this frame's scaled delta is dt x scale
      if (1 - step < 0.05f)
        EXPECT_EQ(scale(), 1) << "frame " << frames;
      else
        EXPECT_NEAR(scale(), step, 1e-6f) << "frame " << frames;
      EXPECT_NEAR(world.clock.fixedStep, 0.02f * scale(), 1e-7f);
    }
    return frames;
  }
  kit::FpsArrow& LaunchedArrow() {
    edits.arrowLaunchBegin = [](kit::FpsArrow& a) { a.StartCamEffect(); };
    eng::SceneObject* o = world.Create("Arrow");
    o->SetActive(false);
    auto* a = o->Add<kit::FpsArrow>();
    a->edits = &edits;
    a->Launch({0, 50, 0}, {0, 0, 1}, 1, nullptr);
    return *a;
  }
};

TEST_F(RecoveryTest, EasesFromTheArrowsSlowMotionBackToOne) {
  Player(0);
  world.clock.SetScale(0.001f);
  int frames = EaseToOne();
  EXPECT_EQ(scale(), 1);
  EXPECT_GT(frames, 100);  // about 2.3 s: the scale grows by 5% a frame
  EXPECT_LT(frames, 160);
  EXPECT_EQ(world.clock.fixedStep, 0.02f);
}

struct IdleCase {
  const char* name;
  float scale;
  bool bulletTime;
  bool bulletTimeRunning;
};

class RecoveryIdleTest : public RecoveryTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(RecoveryIdleTest, LeavesTheScaleAlone) {
  const IdleCase& c = GetParam();
  Player(0, {}, [&](kit::FpsPlayer& p) {
    p.bulletTime = c.bulletTime;
    p.bulletTimeRunning = c.bulletTimeRunning;
  });
  world.clock.SetScale(c.scale);
  world.clock.SetFixedStep(0.01f);
  Frames(30);
  EXPECT_EQ(scale(), c.scale);
  EXPECT_EQ(world.clock.fixedStep, 0.01f);  // someone else's step is theirs
}

INSTANTIATE_TEST_SUITE_P(Cases, RecoveryIdleTest,
                         ::testing::Values(IdleCase{"Frozen", 0, true, false}, IdleCase{"Off", 0.5f, false, false},
                                           IdleCase{"OwnBulletTime", 0.5f, true, true},
                                           IdleCase{"AtOne", 1, true, false}, IdleCase{"Fast", 2, true, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RecoveryTest, AScaleSetToOneBySomeoneElseGetsTheFixedStepBack) {
  Player(0);
  world.clock.SetScale(0.01f);
  Frames(5);
  EXPECT_LT(world.clock.fixedStep, 0.001f);
  world.clock.SetScale(1);  // the Play button, say
  Frame();
  EXPECT_EQ(world.clock.fixedStep, 0.02f);

  world.clock.SetScale(0.01f);
  Frames(5);
  world.clock.SetScale(1);
  world.clock.SetFixedStep(0.005f);  // someone who also chose a step keeps it
  Frames(3);
  EXPECT_EQ(world.clock.fixedStep, 0.005f);
}

TEST_F(RecoveryTest, TheArrowsSlowMotionRunsFiveSecondsOfGameTime) {
  Player(0, {}, [](kit::FpsPlayer& p) { p.bulletTime = false; });
  kit::FpsArrow& arrow = LaunchedArrow();
  EXPECT_EQ(scale(), 0.001f);
  EXPECT_TRUE(arrow.camEffectRunning());
  world.clock.SetScale(1);  // hurry the five seconds up
  Frames(319);
  EXPECT_TRUE(arrow.camEffectRunning());
  world.clock.SetScale(0.5f);
  Frames(2);
  EXPECT_FALSE(arrow.camEffectRunning());
  EXPECT_EQ(scale(), 1);  // the routine's last step
  EXPECT_TRUE(arrow.Call(kit::FpsArrow::kStartCamEffect));  // callable by name
  EXPECT_EQ(scale(), 0.001f);
}

TEST_F(RecoveryTest, AnArrowDeactivatedMidSlowMotionHandsTheScaleToThePlayer) {
  Player(0, {}, [](kit::FpsPlayer& p) { p.bulletTime = false; });
  kit::FpsArrow& arrow = LaunchedArrow();
  Frames(10);
  EXPECT_EQ(scale(), 0.001f);  // with bulletTime off nothing eases it yet
  arrow.Retire();
  EXPECT_TRUE(player->recoveryTakenOver());
  EaseToOne();
  EXPECT_EQ(scale(), 1);
  EXPECT_FALSE(player->recoveryTakenOver());
  EXPECT_EQ(world.clock.fixedStep, 0.02f);
}

TEST_F(RecoveryTest, AnArrowDeactivatedDuringTheRecoveryHandsOverToo) {
  Player(0);  // bullet time on: the recovery eases while the arrow still waits
  kit::FpsArrow& arrow = LaunchedArrow();
  Frames(20);
  EXPECT_GT(scale(), 0.001f);
  player->bulletTime = false;
  arrow.Retire();
  EXPECT_TRUE(player->recoveryTakenOver());
  EaseToOne();
  EXPECT_EQ(scale(), 1);
}

TEST_F(RecoveryTest, TheHandOverStopsWhenSomeoneElseSetsTheScale) {
  Player(0, {}, [](kit::FpsPlayer& p) { p.bulletTime = false; });
  kit::FpsArrow& arrow = LaunchedArrow();
  arrow.Retire();
  Frames(10);
  float eased = scale();
  EXPECT_GT(eased, 0.001f);
  world.clock.SetScale(0.2f);  // a slow-motion queue, or a pause
  Frames(30);
  EXPECT_EQ(scale(), 0.2f);
  EXPECT_FALSE(player->recoveryTakenOver());
}

TEST_F(RecoveryTest, AScaleSomeoneElseSetBeforeTheArrowWentIsNotTaken) {
  Player(0, {}, [](kit::FpsPlayer& p) { p.bulletTime = false; });
  kit::FpsArrow& arrow = LaunchedArrow();
  Frames(5);
  world.clock.SetScale(0.3f);
  arrow.Retire();
  EXPECT_FALSE(player->recoveryTakenOver());
  Frames(30);
  EXPECT_EQ(scale(), 0.3f);
}

TEST_F(RecoveryTest, AnArrowWhoseSlowMotionEndedHandsNothingOver) {
  Player(0, {}, [](kit::FpsPlayer& p) { p.bulletTime = false; });
  eng::SceneObject* o = world.Create("Arrow");
  o->SetActive(false);
  auto* arrow = o->Add<kit::FpsArrow>();
  arrow->Launch({0, 50, 0}, {0, 0, 1}, 1, nullptr);  // no slow motion this time
  world.clock.SetScale(0.4f);
  arrow->Retire();
  EXPECT_FALSE(player->recoveryTakenOver());
}

}  // namespace
