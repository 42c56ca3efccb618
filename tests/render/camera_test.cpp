// Camera maths without any drawing: round trips between spaces, rays, projections and the main camera.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/drawables.h"
#include "engine/render/lighting.h"
#include "engine/scene/loader.h"

namespace {

using eng::Camera;
using eng::Projection;

// Checks the camera's conversions by going from world to screen or viewport and back, and against
// positions worked out by hand from the field of view or the orthographic size. SetUp fixes the
// surface at 1280x720, and Make turns a row of the case table into a live camera in the fixture's
// world. Further tests look cameras up by tag and by depth, and the last one loads render
// components from scene text into a world of its own. ExpectNear compares by distance, so its
// tolerance covers the three axes together and not each one alone.
void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance, const std::string& what) {
  EXPECT_LE(glm::distance(a, b), tolerance) << what << ": got (" << a.x << ", " << a.y << ", " << a.z << "), want ("
                                           << b.x << ", " << b.y << ", " << b.z << ")";
}

// Both the field of view and the orthographic size are filled in for every row, but just the one
// that fits the projection shapes the view.
struct CameraCase {
  const char* what;
  Projection projection;
  // The full vertical angle in degrees: at 60, the top edge lies 30 degrees above the forward
  // axis.
  float fieldOfView;
  // Half the height of the view in world units, so 3 shows 6 units from top to bottom.
  float orthographicSize;
  glm::vec3 position;
  glm::vec3 euler;
  // Fractions of the surface, measured from its top left corner.
  eng::Rect viewport;
};

// Tests below pick rows 0, 1 and 3 by index, so add new rows at the end.
const CameraCase kCameras[] = {
    {"perspective at the origin", Projection::Perspective, 60, 5, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
    {"narrow, turned and rolled", Projection::Perspective, 35, 5, {3, 2, -5}, {20, 330, 5}, {0, 0, 1, 1}},
    {"orthographic looking down", Projection::Orthographic, 60, 4, {0, 10, 0}, {90, 0, 0}, {0, 0, 1, 1}},
    {"in the top right quarter", Projection::Perspective, 70, 5, {1, 1, 1}, {0, 45, 0}, {0.5f, 0, 0.5f, 0.5f}},
};

class CameraMathTest : public ::testing::Test {
 protected:
  // The surface size is set through a free function and not held by the fixture, so it is put back
  // before each test.
  void SetUp() override { eng::SetSurfaceSize({1280, 720}); }
  // Each call adds one more camera to the world, and those from earlier rows stay live; the
  // conversions depend on the camera asked alone.
  Camera* Make(const CameraCase& c) {
    auto* o = world.Create(c.what);
    o->transform().SetPosition(c.position);
    o->transform().SetEulerAngles(c.euler);
    auto* cam = o->Add<Camera>();
    cam->projection = c.projection;
    cam->fieldOfView = c.fieldOfView;
    cam->orthographicSize = c.orthographicSize;
    cam->viewport = c.viewport;
    return cam;
  }
  eng::World world;
};

TEST_F(CameraMathTest, WorldToScreenToWorldRoundTrips) {
  // In the camera's own space, with Z in front of it. All have a positive Z, as points behind are
  // tested separately.
  const glm::vec3 localPoints[] = {{0, 0, 5}, {1.5f, -0.7f, 3}, {-4, 2, 20}, {0.2f, 0.1f, 0.5f}, {30, -10, 150}};
  for (const CameraCase& c : kCameras) {
    Camera* cam = Make(c);
    for (glm::vec3 local : localPoints) {
      // From here to the end of the loop body this name is the point and hides the fixture's
      // world.
      glm::vec3 world = cam->transform().TransformPoint(local);
      glm::vec3 screen = cam->WorldToScreenPoint(world);
      EXPECT_NEAR(screen.z, local.z, 1e-3f) << c.what << ": z is the distance in front";
      // The tolerance grows with distance, because float error does: 0.006 at a depth of 5, 0.151
      // at 150.
      ExpectNear(cam->ScreenToWorldPoint(screen), world, 1e-3f * (1 + local.z), std::string(c.what) + " via screen");
      ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(world)), world, 1e-3f * (1 + local.z),
                 std::string(c.what) + " via viewport");
    }
  }
}

TEST_F(CameraMathTest, RayFromTheCentreRunsAlongForwardFromTheNearPlane) {
  for (const CameraCase& c : kCameras) {
    Camera* cam = Make(c);
    eng::Rect r = cam->ScreenRect();
    // Takes the centre of the camera's own rectangle, not of the surface. For the camera in the
    // top right quarter that is (960, 180).
    eng::Ray ray = cam->ScreenPointToRay({r.x + r.width / 2, r.y + r.height / 2});
    const eng::Transform& t = cam->transform();
    ExpectNear(ray.direction, t.forward(), 1e-4f, c.what);
    // The ray starts on the near plane and not at the camera's position, in both projections.
    ExpectNear(ray.origin, t.position() + t.forward() * cam->nearClip, 1e-4f, c.what);
  }
}

TEST_F(CameraMathTest, ScreenEdgesMatchTheFieldOfViewAndTheOrthographicSize) {
  // The screen's top left is (0, 0); a point at the top right edge of the view lands at (width, 0).
  Camera* persp = Make(kCameras[0]);
  // Half the view's height at depth 10 is 10 * tan(30°), about 5.77, and times 16/9 its half width
  // is about 10.26.
  float d = 10, halfHeight = d * std::tan(glm::radians(30.0f)), aspect = 1280.0f / 720.0f;
  ExpectNear(persp->WorldToScreenPoint({halfHeight * aspect, halfHeight, d}), {1280, 0, d}, 1e-2f, "top right");
  // World Y points up and screen Y down, so the lowest point lands at y = 720.
  ExpectNear(persp->WorldToScreenPoint({-halfHeight * aspect, -halfHeight, d}), {0, 720, d}, 1e-2f, "bottom left");

  CameraCase flat = kCameras[0];
  flat.projection = Projection::Orthographic;
  flat.orthographicSize = 3;
  Camera* ortho = Make(flat);
  // The same X and Y must land on the same pixel at each depth, since an orthographic view does
  // not narrow with distance.
  for (float depth : {1.0f, 7.0f, 40.0f}) {
    ExpectNear(ortho->WorldToScreenPoint({3 * aspect, 3, depth}), {1280, 0, depth}, 1e-2f, "orthographic top right");
    // Every ray of an orthographic camera is parallel to its forward axis.
    ExpectNear(ortho->ScreenPointToRay({100, 600}).direction, {0, 0, 1}, 1e-5f, "orthographic ray");
  }
  // The top edge minus the bottom edge gives the height of the view, 2 * 3 = 6, pointing up.
  ExpectNear(ortho->ScreenToWorldPoint({640, 0, 2}) - ortho->ScreenToWorldPoint({640, 720, 2}), {0, 6, 0}, 1e-3f,
             "the view is twice the size high");
}

TEST_F(CameraMathTest, PointsBehindTheCameraHaveNegativeDepth) {
  Camera* cam = Make(kCameras[1]);
  glm::vec3 behind = cam->transform().TransformPoint({0.3f, 0.2f, -4});
  // The sign survives the projection, which lets a caller tell a point behind the camera from one
  // in front.
  EXPECT_NEAR(cam->WorldToScreenPoint(behind).z, -4, 1e-3f);
}

TEST_F(CameraMathTest, ViewportRectPlacesTheCameraOnTheSurface) {
  Camera* cam = Make(kCameras[3]);
  eng::Rect r = cam->ScreenRect();
  // Half of 1280 and half of 720, starting at x = 640 on the top edge.
  EXPECT_EQ(r, (eng::Rect{640, 0, 640, 360}));
  glm::vec3 centre = cam->transform().TransformPoint({0, 0, 5});
  // The middle of that rectangle: 640 + 640 / 2 = 960 across and 360 / 2 = 180 down. The viewport
  // point below is relative to the rectangle instead, hence 0.5 and 0.5.
  ExpectNear(cam->WorldToScreenPoint(centre), {960, 180, 5}, 1e-2f, "centre of the quarter");
  ExpectNear(cam->WorldToViewportPoint(centre), {0.5f, 0.5f, 5}, 1e-4f, "centre of its viewport");
}

TEST_F(CameraMathTest, MainCameraIsTheFirstEnabledTaggedOneInTreeOrder) {
  EXPECT_EQ(Camera::Main(world), nullptr);
  auto* untagged = world.Create("Plain")->Add<Camera>();
  auto* firstObject = world.Create("First");
  auto* secondObject = world.Create("Second");
  // Enabled out of tree order: the second object's camera joins the live list first.
  auto* second = secondObject->Add<Camera>();
  auto* first = firstObject->Add<Camera>();
  EXPECT_EQ(Camera::Main(world), nullptr) << "no camera is tagged yet";
  secondObject->SetTag("MainCamera");
  // The tag decides: the two untagged cameras stand earlier in the tree and are passed over.
  EXPECT_EQ(Camera::Main(world), second);
  firstObject->SetTag("MainCamera");
  // "First" was created before "Second", so it wins as soon as it is tagged, although its camera
  // was added later.
  EXPECT_EQ(Camera::Main(world), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), second);
  // Switching off the whole object counts as much as disabling the camera component did above.
  secondObject->SetActive(false);
  EXPECT_EQ(Camera::Main(world), nullptr);
  (void)untagged;
}

TEST_F(CameraMathTest, LiveCamerasComeByDepthAndBelongToTheirWorld) {
  eng::World other;
  other.Create("Elsewhere")->Add<Camera>();
  auto* late = world.Create("Late")->Add<Camera>();
  late->depth = 5;
  auto* early = world.Create("Early")->Add<Camera>();
  early->depth = -1;
  auto* middle = world.Create("Middle")->Add<Camera>();
  // The middle camera keeps its default depth, which sorts between -1 and 5. The creation order
  // was late, early, middle, so the list must really be sorted.
  EXPECT_EQ(Camera::AllLive(world), (std::vector<Camera*>{early, middle, late}));
  world.Remove(middle->object());
  // Remove only marks the object; this destroys it, and the pointer to the middle camera must not
  // be used afterwards.
  world.RemovalStage();
  EXPECT_EQ(Camera::AllLive(world), (std::vector<Camera*>{early, late}));
}

TEST(RenderComponentsTest, SceneFilesPlaceTheRenderComponents) {
  // Makes the component types known by name, so it comes before the loader meets their "type"
  // entries.
  eng::RegisterRenderTypes();
  eng::World world;
  eng::SceneLoader loader(world, "");
  auto roots = loader.LoadSceneText("look.json", R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "projection": "Orthographic",
      "orthographicSize": 8, "clear": "Color", "clearColor": "#ff0000", "viewport": [0, 0, 0.5, 1], "depth": 2}]},
    {"name": "Sun", "components": [{"type": "Light", "kind": "Directional", "intensity": 1.5}]},
    {"name": "Look", "components": [{"type": "SceneLook", "fog": "Linear", "fogEnd": 90, "stars": true}]},
    {"name": "Crate", "components": [{"type": "MeshRenderer", "mesh": "box", "materials": ["Default", "Unlit"],
      "color": [1, 0.5, 0.25, 1], "castShadows": false}]},
    {"name": "Badge", "components": [{"type": "SpriteRenderer", "sprite": "badge", "mirrorX": true, "drawOrder": 3}]}
  ]})");
  ASSERT_TRUE(roots) << roots.error();
  // Loading only builds the objects. Camera::Main and the other lookups find them once the world
  // has taken them over.
  world.AddRoots(std::move(*roots));
  auto* cam = Camera::Main(world);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->projection, Projection::Orthographic);
  EXPECT_EQ(cam->orthographicSize, 8);
  EXPECT_EQ(cam->clear, eng::ClearMode::Color);
  EXPECT_EQ(cam->clearColor, (eng::Color{1, 0, 0, 1}));
  EXPECT_EQ(cam->viewport, (eng::Rect{0, 0, 0.5f, 1}));
  EXPECT_EQ(eng::SceneLook::Find(world)->fog, eng::FogMode::Linear);
  EXPECT_EQ(eng::Light::Sun(world)->intensity, 1.5f);
  auto* crate = world.FindByName("Crate")->Get<eng::MeshRenderer>();
  EXPECT_EQ(crate->materials.size(), 2u);
  EXPECT_FALSE(crate->castShadows);
  EXPECT_EQ(world.FindByName("Badge")->Get<eng::SpriteRenderer>()->drawOrder, 3);

  auto bad = loader.LoadSceneText("bad.json", R"({"objects": [{"components": [{"type": "Camera", "clear": "Pink"}]}]})");
  ASSERT_FALSE(bad);
  // The error for an unknown enum word lists the accepted ones, in this order.
  EXPECT_NE(bad.error().find("Sky, Color, Depth, Nothing"), std::string::npos) << bad.error();
  auto code = loader.LoadSceneText("code.json", R"({"objects": [{"components": [{"type": "MeshRenderer", "meshData": "x"}]}]})");
  EXPECT_FALSE(code) << "meshes handed over by code have no scene form";
}

}  // namespace
