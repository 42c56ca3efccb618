// The gameplay camera's touch look on a bare world: set-up from the camera controller, yaw wrap and pitch
// limits, recoil, input and smoothing at any time scale, the paused view, and re-basing on a new facing.
#include "game/input/smooth_mouse_look.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/body.h"
#include "engine/physics/physics.h"
#include "kits/fps/fps_camera.h"
#include "kits/fps/fps_input.h"
#include "tests/common/frames.h"

namespace game {
namespace {

using testing_support::Frame;

// Degrees between two rotations.
float AngleBetween(glm::quat a, glm::quat b) {
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped. Rounding can push the product slightly above 1, where acos would give NaN, hence the
  // upper limit.
  float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  // The dot product of two unit quaternions is the cosine of half the angle between them, so the
  // result is doubled.
  return glm::degrees(2 * std::acos(d));
}

// Yaw then pitch (positive up) as the look builds them, without roll.
glm::quat View(float yaw, float pitch) { return eng::Euler({-pitch, yaw, 0}); }

class LookTest : public ::testing::Test {
 protected:
  LookTest() {
    world.input = &input;
    player = world.Create("Player");
    fpsInput = player->Add<kit::FpsInput>();
    rig = world.Create("Rig");
    camera = world.Create("Camera", rig);
    camera->SetTag("MainCamera");
    // The camera is switched off before the look is added, so a test can still change the designer
    // values, or take the player away, before Wake sets the look up.
    camera->SetActive(false);
    controller = camera->Add<kit::FpsCamera>();
    controller->playerObj = player;
    look = camera->Add<SmoothMouseLook>();
  }
  // Wakes the look, as a scene load would once its designer values are in.
  void Wake() { camera->SetActive(true); }
  // One frame with these look amounts.
  void Look(float x, float y, double seconds = 1.0 / 60.0) {
    // Both amounts are written on each call, so one from an earlier frame does not carry over. A
    // test that wants the view to settle calls this with zeros.
    fpsInput->lookX = x;
    fpsInput->lookY = y;
    Frame(world, seconds);
  }
  // Gives the yaw as a signed angle, so a small turn to the left reads as -1 and not as 359.
  float Yaw() const { return eng::DeltaAngle(0, camera->transform().eulerAngles().y); }

  // Declared before the world, so it is destroyed after the world that a test may have connected
  // to it.
  eng::Physics physics;
  eng::World world;
  eng::Input input;
  eng::SceneObject *player, *rig, *camera;
  kit::FpsInput* fpsInput;
  kit::FpsCamera* controller;
  SmoothMouseLook* look;
};

TEST_F(LookTest, SetUpFindsThePlayerAndOffersItselfToTheWeapons) {
  physics.Connect(world);
  auto* body = camera->Add<eng::Body>();
  rig->transform().SetRotation(eng::Euler({10, 30, 20}));
  look->sensitivity = 6;
  input.SetCursorVisible(false);
  Wake();
  EXPECT_EQ(controller->look, static_cast<kit::FpsLook*>(look));
  EXPECT_TRUE(body->freezeRotation());
  EXPECT_LT(AngleBetween(look->originalRotation, eng::Euler({10, 30, 0})), 0.01f);
  EXPECT_EQ(look->sensitivityAmt, 6);
  EXPECT_TRUE(input.cursorVisible());
  const glm::quat before = camera->transform().rotation();
  Look(1, 0);
  EXPECT_EQ(look->rotationX, 6) << "the player's input, found through the camera controller";
  EXPECT_GT(AngleBetween(camera->transform().rotation(), before), 0.01f);
  world.Remove(*look);
  Frame(world);
  EXPECT_EQ(controller->look, nullptr);  // no dangling look for the weapons
}

TEST_F(LookTest, ALookWithoutAPlayerTurnsNothingAndDoesNotFail) {
  controller->playerObj = nullptr;
  Wake();
  Look(1, 1);
  EXPECT_EQ(look->rotationX, 0);
  EXPECT_TRUE(look->isActiveAndEnabled());
}

TEST(ClampAngleTest, WrapsByWholeTurnsKeepingTheSignThenClamps) {
  struct Case {
    float angle, min, max, expected;
  } cases[] = {
      {91, -360, 360, 91},     {-91, -360, 360, -91}, {180, -360, 360, 180}, {360.5f, -360, 360, 0.5f},
      {-370, -360, 360, -10},  {86, -85, 85, 85},     {-86, -85, 85, -85},   {84, -90, 80, 80},
      {100, -85, 85, 85},      {0, 5, 10, 5},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(SmoothMouseLook::ClampAngle(c.angle, c.min, c.max), c.expected)
        << c.angle << " in [" << c.min << ", " << c.max << "]";
}

// Turning on past 90 degrees, or past a whole turn, keeps turning the same way: the view never swings back.
TEST_F(LookTest, YawPastNinetyEitherWayGoesOnTurning) {
  Wake();
  for (auto [start, lookX, expected] :
       {std::tuple{89.0f, 0.5f, 91.0f}, {-89.0f, -0.5f, -91.0f}, {80.0f, 1.0f, 84.0f}, {359.0f, 0.5f, 1.0f}}) {
    look->rotationX = start;
    Look(lookX, 0);
    EXPECT_FLOAT_EQ(look->rotationX, expected) << "from " << start;
    EXPECT_NEAR(look->horizontalDelta, lookX * 4, 1e-3f) << "from " << start;
  }
  // A steady drag turns the camera all the way round, each frame a little further the same way.
  look->rotationX = 0;
  for (int i = 0; i < 60; ++i) Look(0, 0);
  float last = 0, turned = 0;
  for (int i = 0; i < 200; ++i) {
    Look(2, 0);
    float yaw = camera->transform().eulerAngles().y;
    float step = eng::DeltaAngle(last, yaw);
    EXPECT_GE(step, -0.01f) << "swung back at frame " << i;
    turned += step;
    last = yaw;
  }
  EXPECT_GT(turned, 360);
}

TEST_F(LookTest, LookAmountsAddUpIntoYawAndPitchAndTheCameraFollows) {
  Wake();
  // Three looks of (1, 0.5) at 4 degrees a unit add up to a yaw of 12 and a pitch of 6. The
  // horizontal delta covers the last frame only, so it is 4 here and falls to 0 once the looks
  // stop.
  for (int i = 0; i < 3; ++i) Look(1, 0.5f);
  EXPECT_FLOAT_EQ(look->rotationX, 12);
  EXPECT_FLOAT_EQ(look->rotationY, 6);
  EXPECT_FLOAT_EQ(look->inputY, 6);
  EXPECT_FLOAT_EQ(look->horizontalDelta, 4);
  EXPECT_GT(AngleBetween(camera->transform().rotation(), View(12, 6)), 1);  // still closing in
  // The stored angles reach their targets at once, but the camera closes on them over many frames,
  // so the view is compared only after it has had time to settle.
  for (int i = 0; i < 120; ++i) Look(0, 0);
  EXPECT_LT(AngleBetween(camera->transform().rotation(), View(12, 6)), 0.01f);
  EXPECT_FLOAT_EQ(look->horizontalDelta, 0);
  // Positive pitch looks up, positive yaw turns +Z towards +X.
  glm::vec3 f = camera->transform().forward();
  EXPECT_GT(f.y, 0);
  EXPECT_GT(f.x, 0);
  EXPECT_NEAR(camera->transform().eulerAngles().z, 0, 0.01f);
}

TEST_F(LookTest, InvertDeadZoneAndThirdPersonChangeWhatALookDoes) {
  struct Case {
    // Inverting flips only the pitch. Dead-zone aiming stops the angles from adding up at all,
    // while third person still adds them up but leaves the camera where it is.
    bool invert, dzAiming, thirdPerson;
    float pitch, yaw;    // after one look of (1, 1)
    bool cameraTurns;
  } cases[] = {
      {false, false, false, 4, 4, true},
      {true, false, false, -4, 4, true},
      {false, true, false, 0, 0, false},
      {false, false, true, 4, 4, false},
  };
  Wake();
  for (const Case& c : cases) {
    look->rotationX = look->rotationY = 0;
    // The camera goes back to no rotation before each case; otherwise the turn left by the case
    // before would count as a turn in this one.
    camera->transform().SetRotation(glm::quat(1, 0, 0, 0));
    look->invertVerticalLook = c.invert;
    look->dzAiming = c.dzAiming;
    look->thirdPerson = c.thirdPerson;
    Look(1, 1);
    EXPECT_FLOAT_EQ(look->rotationY, c.pitch) << c.invert << c.dzAiming << c.thirdPerson;
    EXPECT_FLOAT_EQ(look->rotationX, c.yaw) << c.invert << c.dzAiming << c.thirdPerson;
    EXPECT_EQ(AngleBetween(camera->transform().rotation(), glm::quat(1, 0, 0, 0)) > 0.1f, c.cameraTurns)
        << c.invert << c.dzAiming << c.thirdPerson;
  }
}

TEST_F(LookTest, PitchStopsAtItsLimitsShiftedByTheVerticalRecoil) {
  struct Case {
    float lookY, recoilY, pitch;
  } cases[] = {{0.25f, 0, 85}, {-0.25f, 0, -85}, {0.25f, 5, 80}, {-0.25f, 3, -88}};
  Wake();
  for (const Case& c : cases) {
    look->rotationY = 0;
    look->recoilY = c.recoilY;
    // A hundred frames at one degree each would pass 85, so the loop ends with the pitch resting
    // against its limit.
    for (int i = 0; i < 100; ++i) Look(0, c.lookY);  // a degree a frame
    EXPECT_FLOAT_EQ(look->rotationY, c.pitch) << c.lookY << " with recoil " << c.recoilY;
    EXPECT_FLOAT_EQ(look->inputY, c.pitch + c.recoilY) << c.lookY << " with recoil " << c.recoilY;
  }
}

TEST_F(LookTest, RecoilLiftsTheViewAndIsHandedOverWhenItWouldPassTheLimit) {
  Wake();
  // Recoil within the limit is kept apart from the pitch: it stays at 5, the pitch stays at 0, and
  // only their sum in inputY lifts the view.
  look->recoilY = 5;
  for (int i = 0; i < 200; ++i) Look(0, 0);
  EXPECT_FLOAT_EQ(look->recoilY, 5);
  EXPECT_FLOAT_EQ(look->rotationY, 0);
  EXPECT_FLOAT_EQ(look->inputY, 5);
  EXPECT_LT(AngleBetween(camera->transform().rotation(), View(0, 5)), 0.01f);

  look->recoilY = 86;  // past maximumY: becomes part of the pitch, which is then limited
  Look(0, 0);
  EXPECT_FLOAT_EQ(look->recoilY, 0);
  EXPECT_FLOAT_EQ(look->rotationY, 85);

  // The yaw limits are narrowed so that a recoil of 12 passes them. It is then moved into the yaw,
  // which is held at 10, and the recoil itself is cleared.
  look->maximumX = 10;
  look->minimumX = -10;
  look->recoilX = 12;
  Look(0, 0);
  EXPECT_FLOAT_EQ(look->recoilX, 0);
  EXPECT_FLOAT_EQ(look->rotationX, 10);
}

// A finger's turn is the same in an arrow's slow motion: the look amounts are per frame of the finger.
TEST_F(LookTest, LookAmountsTurnAsFarAtAnyTimeScale) {
  Wake();
  for (float scale : {1.0f, 0.2f, 0.001f}) {
    world.clock.SetScale(scale);
    look->rotationX = look->rotationY = 0;
    Look(1, 0.5f);
    EXPECT_FLOAT_EQ(look->rotationX, 4) << "at scale " << scale;
    EXPECT_FLOAT_EQ(look->rotationY, 2) << "at scale " << scale;
  }
}

// A big step of pitch past 90 degrees stops at the limit instead of wrapping back towards level, and a
// designer limit past the vertical is held short of it, so the view never flips over.
TEST_F(LookTest, PitchPastNinetyStopsAtTheLimitAndNeverFlips) {
  struct Case {
    float start, lookY, maximumY, minimumY, pitch;
  } cases[] = {
      {84, 2.5f, 85, -85, 85},      // 94 would have wrapped to 4
      {-84, -2.5f, 85, -85, -85},
      {80, 10, 85, -85, 85},        // 120 would have wrapped to 30
      {80, 5, 120, -120, 89},       // limits past the vertical
      {-80, -5, 120, -120, -89},
  };
  Wake();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.start << " by " << c.lookY * 4);
    look->maximumY = c.maximumY;
    look->minimumY = c.minimumY;
    look->rotationY = c.start;
    Look(0, c.lookY);
    EXPECT_FLOAT_EQ(look->rotationY, c.pitch);
    for (int i = 0; i < 60; ++i) Look(0, c.lookY);
    EXPECT_FLOAT_EQ(look->rotationY, c.pitch);
    glm::vec3 f = camera->transform().forward();
    EXPECT_GT(f.z, 0) << "the view turned over";
    EXPECT_GT(f.y * c.pitch, 0) << "the view swung back past level";
    EXPECT_NEAR(camera->transform().eulerAngles().z, 0, 0.01f);
  }
}

// One frame's turn from rest towards a yaw of 10 degrees.
struct SmoothCase {
  // The share closed in a frame is the smoothing speed times the frame's real length in sixtieths
  // of a second. At 0.35 a frame of 1/30 closes 0.7 of the 10 degrees, giving 7, while one of 1/3
  // would close seven times the distance and stops at 10.
  float scale, smoothSpeed;
  double frameSeconds;
  float yaw;  // after that frame
};

class LookSmoothingTest : public LookTest, public ::testing::WithParamInterface<SmoothCase> {};

TEST_P(LookSmoothingTest, ClosesAtTheSameRealTimeRateAndNeverOvershoots) {
  const SmoothCase& c = GetParam();
  look->smoothSpeed = c.smoothSpeed;
  Wake();
  world.clock.SetScale(c.scale);
  Look(10.0f / 4, 0, c.frameSeconds);
  EXPECT_FLOAT_EQ(look->rotationX, 10);
  EXPECT_NEAR(Yaw(), c.yaw, 0.01f);
}

// At 60 frames a second the smoothing closes 0.35 of the way each frame at any time scale (the division by
// the scale undoes the scaled frame time); a factor above 1 (fast smoothing, a slow frame) stops at the target.
INSTANTIATE_TEST_SUITE_P(Scales, LookSmoothingTest,
                         ::testing::Values(SmoothCase{1, 0.35f, 1.0 / 60, 3.5f}, SmoothCase{0.2f, 0.35f, 1.0 / 60, 3.5f},
                                           SmoothCase{0.001f, 0.35f, 1.0 / 60, 3.5f},
                                           SmoothCase{1, 3, 1.0 / 60, 10}, SmoothCase{0.2f, 0.35f, 1.0 / 3, 10},
                                           SmoothCase{1, 0.35f, 1.0 / 30, 7}));

TEST_F(LookTest, AnAbruptMoveOfThePlayerSnapsTheViewForATenthOfASecond) {
  Wake();
  look->playerMovedTime = 0;
  Look(2.5f, 0);  // frame time 1/60: inside the tenth
  EXPECT_NEAR(Yaw(), 10, 0.01f);
  for (int i = 0; i < 5; ++i) Look(0, 0);
  EXPECT_NEAR(Yaw(), 10, 0.01f);
  // Puts the move 0.2 seconds back, outside the tenth, so the view no longer snaps: of the 10
  // degrees from 10 to 20 it closes 0.35, ending at 13.5.
  look->playerMovedTime = world.clock.time - 0.2;
  Look(2.5f, 0);  // target 20: smoothed again
  EXPECT_NEAR(Yaw(), 10 + 10 * 0.35f, 0.01f);
}

TEST_F(LookTest, APausedGameFreesTheCursorAndFreezesTheView) {
  Wake();
  Look(1, 0);
  EXPECT_TRUE(input.cursorLocked());
  glm::quat before = camera->transform().rotation();
  world.clock.SetScale(0);
  // Hidden by hand, so that finding it visible afterwards shows that the paused look itself brings
  // it back.
  input.SetCursorVisible(false);
  for (int i = 0; i < 10; ++i) Look(5, 5);
  EXPECT_FALSE(input.cursorLocked());
  EXPECT_TRUE(input.cursorVisible());
  EXPECT_FLOAT_EQ(look->rotationX, 4);
  EXPECT_FLOAT_EQ(look->rotationY, 0);
  EXPECT_EQ(camera->transform().rotation(), before);
  world.clock.SetScale(1);
  Look(0, 0);
  EXPECT_TRUE(input.cursorLocked());
}

TEST_F(LookTest, ReBasingKeepsTheTurnedYawAndPitchAsAnOffsetFromTheNewFacing) {
  Wake();
  // Only the first frame carries input, 10 degrees of yaw and 4 of pitch; the rest let the view
  // settle so that re-basing starts from a known view.
  for (int i = 0; i < 200; ++i) Look(i == 0 ? 2.5f : 0, i == 0 ? 1 : 0);
  ASSERT_LT(AngleBetween(camera->transform().rotation(), View(10, 4)), 0.01f);
  look->sensitivity = 2;
  look->sensitivityAmt = 1;  // as a zoomed weapon leaves it
  glm::quat facing = eng::Euler({0, 90, 0});
  // Replaces only the base rotation and puts the working sensitivity back to the designer's value.
  // The view becomes the new facing followed by the stored yaw and pitch, in that order of
  // multiplication.
  look->runsstartagain(facing);
  EXPECT_EQ(look->originalRotation, facing);
  EXPECT_FLOAT_EQ(look->rotationX, 10);
  EXPECT_FLOAT_EQ(look->rotationY, 4);
  EXPECT_FLOAT_EQ(look->sensitivityAmt, 2);

  Look(0, 0);
  float left = AngleBetween(camera->transform().rotation(), facing * View(10, 4));
  EXPECT_GT(left, 1);  // turning smoothly
  for (int i = 0; i < 200; ++i) Look(0, 0);
  EXPECT_LT(AngleBetween(camera->transform().rotation(), facing * View(10, 4)), 0.01f);

  look->runsstartagain(eng::Euler({0, -45, 0}));
  // Marking the player as just moved makes the next frame take the new facing in one go; without
  // it the view would turn there over many frames, as it did above.
  look->playerMovedTime = world.clock.time;
  Look(0, 0);  // within a tenth of the move: at once
  EXPECT_LT(AngleBetween(camera->transform().rotation(), eng::Euler({0, -45, 0}) * View(10, 4)), 0.01f);
}

}  // namespace
}  // namespace game
