// The wheel roll and the drag behaviours on a bare world with input, an interface, physics and a camera:
// CamLook's clamped roll, Dragger with and without a touch, UIElementDragger while held, FingerDrag's grab.
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/input/cam_look.h"
#include "game/input/dragger.h"
#include "game/input/finger_drag.h"
#include "game/input/ui_element_dragger.h"
#include "tests/common/frames.h"
#include "tests/common/support.h"

namespace game {
namespace {

// Size in pixels given to both the interface and the render surface, so a touch means the same
// point to each; the middle is (640, 360).
constexpr glm::vec2 kScreen{1280, 720};

class DragTest : public ::testing::Test {
 protected:
  // ui is built from world, so world has to stay declared above it.
  DragTest() : ui(world) {
    physics.Connect(world);
    world.input = &input;
    ui.SetScreenSize(kScreen);
    eng::SetSurfaceSize(glm::ivec2(kScreen));
    eng::SceneObject* cam = world.Create("Camera");
    cam->SetTag("MainCamera");
    camera = cam->Add<eng::Camera>();
  }
  // One frame as the application runs it: input shows, touches reach the interface, then the stages.
  void Frame() {
    input.BeginFrame(1.0f / 60);
    for (const eng::Touch& t : input.touches()) {
      if (t.phase == eng::TouchPhase::Began) ui.PointerDown(t.fingerId, t.position);
      // A finger that rests is reported as a move too, so the interface hears of a held pointer in
      // each frame.
      if (t.phase == eng::TouchPhase::Moved || t.phase == eng::TouchPhase::Stationary)
        ui.PointerMove(t.fingerId, t.position);
      if (t.phase == eng::TouchPhase::Ended) ui.PointerUp(t.fingerId, t.position);
    }
    ui.DispatchPointer();
    testing_support::Frame(world);
  }

  eng::Physics physics;
  eng::World world;
  eng::Input input;
  eng::Ui ui;
  eng::Camera* camera;
  testing_support::LogCapture log;
};

TEST_F(DragTest, TheWheelRollsWithinFortyFiveDegreesKeepingPitchAndYaw) {
  eng::SceneObject* o = world.Create("Roller");
  o->transform().SetRotation(eng::Euler({0, 0, 30}));
  auto* roll = o->Add<CamLook>();
  // Adding the behaviour has already dropped the 30 degree roll. The pitch and yaw set next are
  // what the later rolls must preserve.
  EXPECT_EQ(o->transform().rotation(), glm::quat(1, 0, 0, 0));
  o->transform().SetLocalEulerAngles({10, 20, 0});

  input.MouseWheel(1);  // 50 degrees at sensitivity 5, held to 45
  Frame();
  EXPECT_FLOAT_EQ(roll->rotationZ, 45);
  glm::vec3 e = o->transform().localEulerAngles();
  EXPECT_NEAR(e.x, 10, 1e-3f);
  EXPECT_NEAR(e.y, 20, 1e-3f);
  // The object's z angle is the negative of rotationZ. DeltaAngle brings it into the signed range,
  // so 315 and -45 compare alike.
  EXPECT_NEAR(eng::DeltaAngle(0, e.z), -45, 1e-3f);

  // Counts from the held 45, not from the unclamped 50: 45 - 0.5 * 50 = 20.
  input.MouseWheel(-0.5f);
  Frame();
  EXPECT_FLOAT_EQ(roll->rotationZ, 20);
  Frame();  // no wheel: stays
  EXPECT_FLOAT_EQ(roll->rotationZ, 20);
  // 20 - 3 * 50 = -130, held to -45.
  input.MouseWheel(-3);
  Frame();
  EXPECT_FLOAT_EQ(roll->rotationZ, -45);
  EXPECT_NEAR(eng::DeltaAngle(0, o->transform().localEulerAngles().z), 45, 1e-3f);
}

TEST_F(DragTest, DragerFollowsTheFirstTouchInViewportSpaceAndWaitsWithoutOne) {
  eng::SceneObject* o = world.Create("Dragged");
  o->transform().SetPosition({3, 4, 5});
  o->Add<Dragger>();
  Frame();
  EXPECT_EQ(o->transform().position(), glm::vec3(3, 4, 5));
  EXPECT_FALSE(log.Has("I am running"));

  input.TouchDown(0, 640, 180);
  // The second finger must be ignored; following it would give x = 100 / 1280, about 0.08.
  input.TouchDown(1, 100, 100);
  Frame();
  glm::vec3 p = o->transform().position();
  // 640 / 1280 = 0.5 and 180 / 720 = 0.25. Depth is overwritten as well: z goes from 5 to 0.
  EXPECT_NEAR(p.x, 0.5f, 1e-4f);
  EXPECT_NEAR(p.y, 0.25f, 1e-4f);
  EXPECT_EQ(p.z, 0);
  EXPECT_TRUE(log.Has("I am running "));
}

TEST_F(DragTest, AnInterfaceElementFollowsThePointerOnlyWhileItIsHeld) {
  eng::SceneObject* canvas = world.Create("Canvas");
  canvas->Add<eng::Canvas>();
  eng::SceneObject* handle = world.Create("Handle", canvas);
  auto* rect = handle->Add<eng::UiRect>();  // 100x100 at the middle of the screen
  handle->Add<eng::Image>();
  auto* dragger = handle->Add<UIElementDragger>();
  auto centre = [&] {
    // A drag changes the element's placement, so the layout is run again before its rectangle is
    // read.
    ui.Layout();
    eng::Rect r = rect->screenRect();
    return glm::vec2(r.x + r.width / 2, r.y + r.height / 2);
  };
  ASSERT_EQ(centre(), kScreen / 2.0f);

  // The element covers x 590 to 690 and y 310 to 410, so this press falls outside it and the later
  // move must not pick it up.
  input.TouchDown(0, 200, 200);  // a press beside it
  Frame();
  input.TouchMove(0, 300, 300);
  Frame();
  EXPECT_FALSE(dragger->dragging);
  EXPECT_EQ(centre(), kScreen / 2.0f);
  input.TouchUp(0, 300, 300);
  Frame();

  // Inside the element but 20 left of and 10 above its centre. The centre jumps to the pointer; no
  // grab offset is kept.
  input.TouchDown(0, 620, 350);
  Frame();
  EXPECT_TRUE(dragger->dragging);
  EXPECT_EQ(centre(), glm::vec2(620, 350));
  input.TouchMove(0, 900, 500);
  Frame();
  EXPECT_EQ(centre(), glm::vec2(900, 500));
  input.TouchMove(0, 1000, 100);
  Frame();
  EXPECT_EQ(centre(), glm::vec2(1000, 100));

  input.TouchUp(0, 1000, 100);
  Frame();
  EXPECT_FALSE(dragger->dragging);
  input.TouchDown(1, 300, 600);  // elsewhere: it stays
  Frame();
  EXPECT_EQ(centre(), glm::vec2(1000, 100));
}

TEST_F(DragTest, AnObjectPressedOnItsColliderIsDraggedFiftyMetresInFront) {
  eng::SceneObject* o = world.Create("Cotton");
  o->transform().SetPosition({0, 0, 10});
  o->Add<eng::BoxCollider>();
  o->Add<FingerDrag>();

  input.TouchDown(0, 20, 20);  // a press that misses, moved over it: nothing
  Frame();
  input.TouchMove(0, 640, 360);
  Frame();
  EXPECT_EQ(o->transform().position(), glm::vec3(0, 0, 10));
  input.TouchUp(0, 640, 360);
  Frame();

  // The middle of the screen lies on the camera's axis, so the grab alone takes the object from 10
  // to 50 metres ahead, before any move.
  input.TouchDown(0, 640, 360);
  Frame();
  EXPECT_NEAR(glm::distance(o->transform().position(), glm::vec3(0, 0, 50)), 0, 1e-3f);
  input.TouchMove(0, 900, 200);
  Frame();
  glm::vec3 expected = camera->ScreenToWorldPoint({900, 200, 50});
  EXPECT_NEAR(glm::distance(o->transform().position(), expected), 0, 1e-3f);
  // Right of the middle (900 > 640) is positive x. Screen y counts downwards, so 200, above 360,
  // is positive y.
  EXPECT_GT(expected.x, 0);
  EXPECT_GT(expected.y, 0);

  input.TouchUp(0, 900, 200);
  Frame();
  // A new press away from the object leaves it where the last drag put it.
  input.TouchDown(0, 100, 600);
  Frame();
  EXPECT_NEAR(glm::distance(o->transform().position(), expected), 0, 1e-3f);
}

}  // namespace
}  // namespace game
