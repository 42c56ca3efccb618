// The touch pad over scripted touches: the anchor layout on several screen sizes, inclusive edges, a bad
// anchor, and the press, release, direction and drag queries with one and two fingers.
#include "game/rifle/touch_pad.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "tests/common/support.h"

namespace game {
namespace {

using TP = TouchPosition;

// Each test scripts fingers on `input`, calls Step() to begin the frame that delivers them, then
// asks `pad`. The pad is never handed the input, so SetUp links the input to the world and makes
// that world active before the first query.
class TouchPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.input = &input;
    world.MakeActive();
    // The surface size is set through a free function and outlives the fixture, so it is put back
    // in TearDown too: several tests change it.
    eng::SetSurfaceSize({1280, 720});
  }
  void TearDown() override { eng::SetSurfaceSize({1280, 720}); }
  // Touches scripted before the call show their phase after it. A second call with no new touch
  // turns a fresh finger into a stationary one.
  void Step() { input.BeginFrame(1.0f / 60); }

  testing_support::LogCapture log;
  eng::World world;
  eng::Input input;
  // 100..300 across and down: away from every other anchor's place.
  TouchPad pad{{100, 100, 200, 200}, TP::TopLeft};
};

// The offset is added to the anchored place. Top on 1280 wide gives 640 + 10 - 50 = 600; Middle on
// 720 high gives 360 + 20 - 25 = 355; Right gives 1280 + 10 - 100 = 1190, so a positive offset
// pushes a right or bottom pad past the screen's edge.
TEST_F(TouchPadTest, AnchorsPlaceThePadOnEachScreenSize) {
  struct Case {
    TP anchor;
    glm::ivec2 screen;
    float left, top;
  };
  // Pad (x 10, y 20, 100 x 50); the screen halves drop their fraction (1081 -> 540, 601 -> 300).
  const Case cases[] = {
      {TP::Top, {1280, 720}, 600, 20},          {TP::Middle, {1280, 720}, 600, 355},
      {TP::Bottom, {1280, 720}, 600, 690},      {TP::TopLeft, {1280, 720}, 10, 20},
      {TP::TopRight, {1280, 720}, 1190, 20},    {TP::MiddleLeft, {1280, 720}, 10, 355},
      {TP::MiddleRight, {1280, 720}, 1190, 355}, {TP::BottomLeft, {1280, 720}, 10, 690},
      {TP::BottomRight, {1280, 720}, 1190, 690}, {TP::Top, {1081, 601}, 500, 20},
      {TP::Middle, {1081, 601}, 500, 295},      {TP::Bottom, {1081, 601}, 500, 571},
      {TP::TopRight, {1081, 601}, 991, 20},     {TP::MiddleLeft, {1081, 601}, 10, 295},
      {TP::MiddleRight, {1081, 601}, 991, 295}, {TP::BottomRight, {1081, 601}, 991, 571},
  };
  for (const Case& c : cases) {
    // The size must be set before the pad is built, because the constructor lays the pad out at
    // once.
    eng::SetSurfaceSize(c.screen);
    TouchPad p({10, 20, 100, 50}, c.anchor);
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.anchor) << " on " << c.screen.x << "x" << c.screen.y);
    EXPECT_EQ(p.AreaTouch, (eng::Rect{c.left, c.top, 100, 50}));
    // The knob's rest place is the centre of the area, half of 100 x 50 in from its corner.
    EXPECT_EQ(p.buttonPositionInitial, glm::vec2(c.left + 50, c.top + 25));
  }
  // An odd width with an even height: 540 - 50 = 490, where an unrounded half would give 490.5.
  eng::SetSurfaceSize({1081, 720});
  EXPECT_EQ(TouchPad({0, 0, 100, 40}, TP::Top).AreaTouch.x, 490);
}

TEST_F(TouchPadTest, EdgesAreInsideAndABadAnchorKeepsTheArea) {
  for (glm::vec2 p : {glm::vec2(100, 100), glm::vec2(300, 300), glm::vec2(300, 100), glm::vec2(100, 300)})
    EXPECT_TRUE(pad.Inside(p)) << p.x << "," << p.y;
  // Half a pixel beyond the left, right or bottom edge is already outside.
  for (glm::vec2 p : {glm::vec2(99.5f, 150), glm::vec2(300.5f, 150), glm::vec2(150, 300.5f)})
    EXPECT_FALSE(pad.Inside(p)) << p.x << "," << p.y;

  // The value 12 matches no anchor, so Initial() leaves the hand-set area where it is but still
  // works out the centre: 40 + 30 = 70 and 50 + 40 = 90.
  pad.Position = static_cast<TP>(12);
  pad.AreaTouch = {40, 50, 60, 80};
  pad.Initial();
  pad.Initial();
  EXPECT_EQ(pad.AreaTouch, (eng::Rect{40, 50, 60, 80}));
  EXPECT_EQ(pad.buttonPositionInitial, glm::vec2(70, 90));
  int lines = 0;
  // Initial() ran twice with the same bad anchor, yet the log holds one line about it.
  for (auto& l : log.lines) lines += l.find("anchor 12") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(TouchPadTest, PressHoldsWhileStillAndReleaseNeedsTheLiftInside) {
  input.TouchDown(0, 150, 150);
  Step();  // began
  EXPECT_TRUE(pad.OnTouchPress());
  Step();  // stationary
  EXPECT_TRUE(pad.OnTouchPress());
  // The release query is not a plain read: it changes IsPressed, so the order in which the two
  // queries run in a frame matters.
  EXPECT_FALSE(pad.OnTouchRelease());
  EXPECT_FALSE(pad.IsPressed) << "a touch that has not ended clears the press in the release query";
  input.TouchMove(0, 160, 150);
  Step();
  EXPECT_FALSE(pad.OnTouchPress()) << "a sliding finger is no press";
  input.TouchUp(0, 160, 150);
  Step();
  EXPECT_TRUE(pad.OnTouchRelease());
  EXPECT_TRUE(pad.IsPressed);

  // A lift outside leaves the state alone; a finger resting elsewhere clears it.
  input.TouchDown(1, 600, 600);
  Step();
  input.TouchUp(1, 600, 600);
  Step();
  EXPECT_FALSE(pad.OnTouchRelease());
  EXPECT_TRUE(pad.IsPressed);
  input.TouchDown(2, 600, 600);
  Step();
  // The second frame takes the finger past its first phase, so the query meets a resting touch
  // outside the pad.
  Step();
  EXPECT_FALSE(pad.OnTouchRelease());
  EXPECT_FALSE(pad.IsPressed);
}

TEST_F(TouchPadTest, DirectionIsFromTheAnchorWithYUp) {
  input.TouchDown(0, 150, 150);
  Step();
  // The query made in the frame a touch begins stores its position as the anchor, so there is no
  // offset yet.
  EXPECT_EQ(pad.OnTouchDirection(false), glm::vec2(0));
  EXPECT_EQ(pad.controllerPositionTemp, glm::vec2(150, 150));
  input.TouchMove(0, 170, 150);
  Step();
  // The 20 pixel push is normalised to length 1, while the knob goes to the finger's own position.
  EXPECT_EQ(pad.OnTouchDirection(false), glm::vec2(1, 0));
  EXPECT_EQ(pad.buttonPosition, glm::vec2(170, 150));
  input.TouchMove(0, 150, 130);  // up the screen
  Step();
  // The offset from (150, 150) is (0, -20) in screen pixels; turning y up and normalising gives
  // (0, 1).
  EXPECT_EQ(pad.OnTouchDirection(false), glm::vec2(0, 1));
  EXPECT_EQ(pad.OnDragDirection(false), glm::vec2(0, -20)) << "the drag keeps y downwards";
  input.TouchUp(0, 150, 130);
  Step();
  input.TouchDown(1, 100, 150);
  Step();
  // This call is made for its side effect: it moves the anchor to (100, 150). Without it the next
  // offsets would be measured from the first finger's start.
  pad.OnTouchDirection(false);
  input.TouchMove(1, std::nextafter(100.0f, 200.0f), 150);  // about 8e-6 pixels
  Step();
  EXPECT_EQ(pad.OnDragDirection(false).y, 0);
  EXPECT_GT(pad.OnDragDirection(false).x, 0);
  EXPECT_EQ(pad.OnTouchDirection(false), glm::vec2(0)) << "a tiny push is no direction";
}

TEST_F(TouchPadTest, TwoFingersShareOneAnchor) {
  input.TouchDown(0, 150, 150);
  input.TouchDown(1, 200, 200);
  Step();
  pad.OnTouchDirection(false);
  // Both fingers begin in the same frame and write the same anchor, one after the other.
  EXPECT_EQ(pad.controllerPositionTemp, glm::vec2(200, 200)) << "the later finger's start wins";
  input.TouchMove(1, 210, 200);
  Step();
  // Finger 0 pushes (-50, -50) from the anchor, finger 1 (10, 0): summed with y up, then normalised.
  glm::vec2 dir = pad.OnTouchDirection(false);
  // The sum is (-50 + 10, -50 + 0) = (-40, -50), or (-40, 50) with y up. Its length is about 64,
  // giving roughly (-0.62, 0.78). Finger 0 counts although it never moved, because the anchor is
  // not its own start.
  EXPECT_NEAR(dir.x, -40 / std::sqrt(40.0f * 40 + 50 * 50), 1e-5);
  EXPECT_NEAR(dir.y, 50 / std::sqrt(40.0f * 40 + 50 * 50), 1e-5);
  EXPECT_EQ(pad.OnDragDirection(false), glm::vec2(10, 0)) << "the drag is the later finger's only";
}

TEST_F(TouchPadTest, FixdragTrailsTheFingerByHalves) {
  input.TouchDown(0, 150, 150);
  Step();
  pad.OnDragDirection(true);
  input.TouchMove(0, 182, 150);
  Step();
  // After each answer the anchor closes half the gap to the finger: 150, 166, 174, 178 against 182
  // leave 32, 16, 8 and 4. The query moves the anchor, so it is called once a frame here.
  for (float expected : {32.0f, 16.0f, 8.0f, 4.0f}) {
    EXPECT_EQ(pad.OnDragDirection(true), glm::vec2(expected, 0));
    Step();
  }
  // The direction stays for a while once the finger stops, then drops away.
  int frames = 0;
  // The gap starts near 2 pixels and keeps halving, so after ten more frames it is about 0.002 and
  // still gives a full-length direction. The limit of 100 stops the loop if the direction never
  // drops.
  while (pad.OnTouchDirection(true) == glm::vec2(1, 0) && frames < 100) {
    Step();
    ++frames;
  }
  EXPECT_GT(frames, 10);
  EXPECT_LT(frames, 100);
  EXPECT_EQ(pad.OnTouchDirection(true), glm::vec2(0));
}

TEST_F(TouchPadTest, AFingerSlidingInIsMeasuredFromTheLastAnchor) {
  input.TouchDown(0, 150, 150);
  Step();
  pad.OnDragDirection(false);
  input.TouchUp(0, 150, 150);
  Step();
  pad.OnDragDirection(false);
  input.TouchDown(1, 400, 150);  // outside
  Step();
  // A touch that begins outside gives no drag and does not move the anchor, which stays at (150,
  // 150) from the lifted finger.
  EXPECT_EQ(pad.OnDragDirection(false), glm::vec2(0));
  input.TouchMove(1, 250, 150);
  Step();
  // Once inside, the new finger is measured from that old anchor: 250 - 150 = 100.
  EXPECT_EQ(pad.OnDragDirection(false), glm::vec2(100, 0));
}

TEST_F(TouchPadTest, NoTouchesAnswerNothingAndRestTheKnob) {
  pad.IsPressed = true;
  // The knob is put off its rest place so that its return to the centre, 100 + 200 / 2 = 200, can
  // be seen.
  pad.buttonPosition = {0, 0};
  Step();
  EXPECT_FALSE(pad.OnTouchPress());
  EXPECT_FALSE(pad.OnTouchRelease());
  EXPECT_EQ(pad.OnTouchDirection(true), glm::vec2(0));
  EXPECT_EQ(pad.OnDragDirection(true), glm::vec2(0));
  EXPECT_TRUE(pad.IsPressed);
  EXPECT_EQ(pad.buttonPosition, glm::vec2(200, 200));
}

TEST_F(TouchPadTest, HousekeepingClearsOnAnyLiftAndFollowsTheScreen) {
  TouchPad corner({-20, -20, 100, 100}, TP::BottomRight);
  corner.IsPressed = true;
  // The touch is far from the bottom right pad. OnTouchRelease() would ignore such a lift, but
  // Housekeeping() clears the press for it.
  input.TouchDown(0, 5, 5);
  Step();
  input.TouchUp(0, 5, 5);
  Step();
  // The size changes after the pad was built, so the new area can come from Housekeeping() alone:
  // 800 - 20 - 100 = 680 and 600 - 20 - 100 = 480.
  eng::SetSurfaceSize({800, 600});
  corner.Housekeeping();
  EXPECT_FALSE(corner.IsPressed);
  EXPECT_EQ(corner.AreaTouch, (eng::Rect{680, 480, 100, 100}));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A pad laid out on a canvas's scale: offsets and size scale together; a pad below its least side grows
// to it away from its anchored edges.
TEST(TouchPadLayout, ScalesWithItsOwnerAndKeepsItsLeastSide) {
  // At scale 0.5 the pad is 90 x 60 with offset -20, so x is 1280 - 20 - 90 = 1170. With a least
  // side of 80 both sides grow by 80 / 60 to 120 x 80, and x becomes 1280 - 20 - 120 = 1140. The
  // offset itself does not grow.
  struct Case {
    TouchPosition anchor;
    float scale, least;
    eng::Rect area;
  };
  // Pad (x -40, y -40, 180 x 120) on 1280 x 720.
  const Case cases[] = {
      {TouchPosition::BottomRight, 1, 0, {1060, 560, 180, 120}},
      {TouchPosition::BottomRight, 0.5f, 0, {1170, 640, 90, 60}},
      {TouchPosition::BottomRight, 1.5f, 0, {950, 480, 270, 180}},
      {TouchPosition::BottomRight, 0.5f, 80, {1140, 620, 120, 80}},  // right and bottom margins kept
      {TouchPosition::TopLeft, 0.5f, 80, {-20, -20, 120, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.anchor) << " at " << c.scale << ", least " << c.least);
    TouchPad pad({-40, -40, 180, 120}, c.anchor);
    pad.layoutScale = c.scale;
    pad.minimumSide = c.least;
    // The constructor has already laid the pad out with the default scale, so the layout must run
    // again after the two fields are set. The screen size is passed in here instead of being read
    // from the surface.
    pad.Initial({1280, 720});
    EXPECT_NEAR(pad.AreaTouch.x, c.area.x, 1e-3);
    EXPECT_NEAR(pad.AreaTouch.y, c.area.y, 1e-3);
    EXPECT_NEAR(pad.AreaTouch.width, c.area.width, 1e-3);
    EXPECT_NEAR(pad.AreaTouch.height, c.area.height, 1e-3);
  }
}

}  // namespace
}  // namespace game
