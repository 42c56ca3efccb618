// Drawing for real on the test display: known scenes captured offscreen, checked at known pixels.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "common/support.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/drawables.h"
#include "engine/render/lighting.h"
#include "engine/render/png.h"
#include "render/gl_support.h"
#include "engine/particles/particles.h"

namespace {

using testing_support::GlTest;
using testing_support::Near;
using testing_support::PixelAt;
using testing_support::Rgb;

// Draws small known scenes through a real GL renderer and compares single pixels with colours
// worked out by hand. TestScene fills a world, Capture renders it to a texture, and At projects a
// world point to the pixel that should show it. The lights and the backdrop are kept plain so that
// the expected values are exact or nearly so, and most tolerances only absorb rounding. The last
// test also reads the window itself, since it checks what stays there from frame to frame.
constexpr Rgb kBlue{0, 0, 255};

// A camera at the origin looking along +Z, a sun shining the same way, no ambient light and no fog:
// a lit face turned to the camera shows its material's colour exactly.
struct TestScene {
  explicit TestScene(eng::Renderer& r, eng::ClearMode clear = eng::ClearMode::Color) : renderer(r) {
    auto* c = world.Create("Camera");
    c->SetTag("MainCamera");
    camera = c->Add<eng::Camera>();
    camera->clear = clear;
    camera->clearColor = {0, 0, 1, 1};
    sun = world.Create("Sun")->Add<eng::Light>();
    sun->color = {1, 1, 1, 1};
    look = world.Create("Look")->Add<eng::SceneLook>();
    look->fog = eng::FogMode::Off;
    look->ambientColor = look->ambientGroundColor = {0, 0, 0, 1};
    look->sunDisc = false;
  }
  // Makes a new material on each call. Objects that are to share one, as in the batching tests,
  // must be given the result of a single call.
  static std::shared_ptr<eng::Material> MaterialOf(eng::Color color, eng::ShaderKind shader = eng::ShaderKind::Lit) {
    auto m = std::make_shared<eng::Material>();
    m->shader = shader;
    m->color = color;
    return m;
  }
  eng::MeshRenderer* Put(const char* mesh, std::shared_ptr<eng::Material> material, glm::vec3 position) {
    auto* o = world.Create(mesh);
    o->transform().SetPosition(position);
    auto* r = o->Add<eng::MeshRenderer>();
    r->mesh.name = mesh;
    r->SetMaterial(std::move(material));
    return r;
  }
  // Gives the object a material of its own, so two objects of the same colour put this way do not
  // share one.
  eng::MeshRenderer* Put(const char* mesh, eng::Color color, glm::vec3 position, eng::ShaderKind shader = eng::ShaderKind::Lit) {
    return Put(mesh, MaterialOf(color, shader), position);
  }
  // The projected position is cut down to a whole pixel and used as an index without a range
  // check, so the point has to be on screen for the current camera.
  Rgb At(const eng::Texture& shot, glm::vec3 worldPoint) const {
    glm::vec3 s = camera->WorldToScreenPoint(worldPoint);
    return PixelAt(shot, static_cast<int>(s.x), static_cast<int>(s.y));
  }
  // Checks the GL error count after each picture, so a test that captures also fails on a GL error
  // even when its pixels look right.
  eng::Texture Capture(const eng::DrawList2D* overlay = nullptr) {
    auto shot = renderer.Capture(world, overlay);
    EXPECT_TRUE(shot) << shot.error();
    EXPECT_EQ(renderer.stats().glErrors, 0);
    return shot ? std::move(*shot) : eng::Texture{};
  }

  // Borrowed from the fixture. The scene is a local of the test body, so it is gone before
  // TearDown resets the renderer.
  eng::Renderer& renderer;
  eng::World world;
  eng::Camera* camera;
  eng::Light* sun;
  eng::SceneLook* look;
};

// The picture is 16 pixels wide, so it measures 16 / pixelsPerUnit metres: 1 m at 16 pixels per
// unit. The colour has red in its highest byte and alpha in its lowest, which makes 0x00ff00ff
// opaque green.
std::shared_ptr<eng::Sprite> SolidSprite(uint32_t rgba, float pixelsPerUnit) {
  auto s = std::make_shared<eng::Sprite>();
  s->name = "solid";
  s->texture = eng::SolidTexture("solid", 16, 16, rgba);
  s->rect = {0, 0, 16, 16};
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

// The parameter is passed on as allowEs. True lets the window settle for an ES context, false
// insists on a desktop one.
class ContextTest : public GlTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { OpenGl(GetParam()); }
};

// The same scene through an OpenGL ES context and a desktop one: the shared shader source works in both.
TEST_P(ContextTest, LitRedCubeAndGreenSpriteOnBlue) {
  if (!GetParam()) {
    EXPECT_FALSE(window->isEs()) << window->glVersion();
  }
  TestScene scene(*renderer);
  renderer->SetQuality(eng::QualityIndex("Medium"));
  scene.Put("box", {1, 0, 0, 1}, {0, 0, 3});
  auto* s = scene.world.Create("Sprite");
  s->transform().SetPosition({-1.6f, 0, 3});
  s->Add<eng::SpriteRenderer>()->SetSprite(SolidSprite(0x00ff00ffu, 16));
  eng::Texture shot = scene.Capture();
  ASSERT_EQ(shot.width, kSize.x);
  ASSERT_EQ(shot.height, kSize.y);
  // The unit box at z 3 has its front face at 2.5. The sun meets that face head on, so the red
  // comes out at full strength.
  EXPECT_TRUE(Near(scene.At(shot, {0, 0, 2.5f}), {255, 0, 0}, 3)) << "the lit front face";
  EXPECT_TRUE(Near(scene.At(shot, {0.4f, 0.4f, 2.5f}), {255, 0, 0}, 3)) << "near its corner";
  EXPECT_TRUE(Near(scene.At(shot, {-1.6f, 0, 3}), {0, 255, 0}, 3)) << "the sprite";
  // The sprite reaches 0.5 m up from its centre, so 0.7 m is clear of it.
  EXPECT_TRUE(Near(scene.At(shot, {-1.6f, 0.7f, 3}), kBlue, 3)) << "above the 1 m sprite";
  EXPECT_TRUE(Near(PixelAt(shot, 2, 2), kBlue, 0)) << "the clear colour in the corner";
  EXPECT_TRUE(Near(PixelAt(shot, kSize.x - 3, kSize.y - 3), kBlue, 0));
}

// Runs each ContextTest twice, and the generated names tell in the report which context failed.
INSTANTIATE_TEST_SUITE_P(Contexts, ContextTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "EsFirst" : "Desktop"; });

using DrawTest = GlTest;

TEST_F(DrawTest, ScreenshotWritesThePictureItCaptured) {
  testing_support::TempDir dir;
  TestScene scene(*renderer);
  scene.Put("sphere", {1, 1, 0, 1}, {0.5f, -0.3f, 4});
  eng::DrawList2D list;
  list.AddQuad(eng::Rect{10, 10, 20, 20}, {0, 0, 1, 1}, {1, 1, 1, 1}, nullptr);
  renderer->Render(scene.world, &list);
  std::string path = dir.path() + "/shot.png";
  ASSERT_TRUE(renderer->Screenshot(path));
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  auto decoded = eng::DecodeTexture(bytes.str(), "shot");
  ASSERT_TRUE(decoded) << decoded.error();
  // Nothing in the scene has changed since the Screenshot, so a second capture must match the
  // decoded file byte for byte.
  eng::Texture direct = scene.Capture(&list);
  EXPECT_EQ((*decoded)->width, direct.width);
  EXPECT_EQ((*decoded)->height, direct.height);
  EXPECT_TRUE((*decoded)->rgba == direct.rgba) << "the file holds the captured pixels";
  EXPECT_TRUE(Near(PixelAt(direct, 20, 20), {255, 255, 255}, 0)) << "the overlay is in it";
}

TEST_F(DrawTest, OverlayQuadsLandOnTheirPixelsWithTexturesAndClips) {
  TestScene scene(*renderer);
  // Top left red, top right green, bottom left black, bottom right white; drawn without smoothing.
  auto picture = eng::SolidTexture("corners", 2, 2, 0);
  // Four RGBA pixels, the top row first. They replace the solid fill, which was needed only for a
  // texture of the right size.
  const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
  std::copy(std::begin(px), std::end(px), picture->rgba.begin());
  // Without smoothing each of the four pixels becomes a plain 20 by 20 block of the 40 by 40 quad,
  // so a sample in the middle of a block is exact.
  picture->smooth = false;
  eng::DrawList2D list;
  // The rectangle is x, y, width and height from the top left: it covers x 10 to 39 and y 20 to
  // 59, which puts (38, 58) inside and (41, 40) and (25, 61) outside.
  list.AddQuad(eng::Rect{10, 20, 30, 40}, {0, 0, 1, 1}, {1, 1, 0, 1}, nullptr);
  list.AddQuad(eng::Rect{100, 100, 40, 40}, {0, 0, 1, 1}, {1, 1, 1, 1}, picture.get());
  // The last rectangle is the clip. It ends at x 220, so the pixel at 230 lies in the quad but
  // must stay blue.
  list.AddQuad(eng::Rect{200, 20, 40, 40}, {0, 0, 1, 1}, {1, 0, 1, 1}, nullptr, eng::Rect{200, 20, 20, 40});
  list.AddQuad(eng::Rect{260, 20, 40, 40}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}, nullptr);
  eng::Texture shot = scene.Capture(&list);
  EXPECT_TRUE(Near(PixelAt(shot, 11, 21), {255, 255, 0}, 0)) << "inside the yellow quad";
  EXPECT_TRUE(Near(PixelAt(shot, 38, 58), {255, 255, 0}, 0));
  EXPECT_TRUE(Near(PixelAt(shot, 41, 40), kBlue, 0)) << "just right of it";
  EXPECT_TRUE(Near(PixelAt(shot, 25, 61), kBlue, 0)) << "just below it";
  EXPECT_TRUE(Near(PixelAt(shot, 110, 110), {255, 0, 0}, 0)) << "uv (0, 0) is the picture's top left";
  EXPECT_TRUE(Near(PixelAt(shot, 130, 110), {0, 255, 0}, 0));
  EXPECT_TRUE(Near(PixelAt(shot, 110, 130), {0, 0, 0}, 0));
  EXPECT_TRUE(Near(PixelAt(shot, 130, 130), {255, 255, 255}, 0));
  EXPECT_TRUE(Near(PixelAt(shot, 210, 40), {255, 0, 255}, 0)) << "inside the clip";
  EXPECT_TRUE(Near(PixelAt(shot, 230, 40), kBlue, 0)) << "clipped away";
  // Half of white and half of blue: red and green come to 0.5 * 255, about 128, and blue stays at
  // 255.
  EXPECT_TRUE(Near(PixelAt(shot, 280, 40), {128, 128, 255}, 2)) << "half see-through white over blue";
}

TEST_F(DrawTest, SeeThroughSurfacesBlendBackToFront) {
  TestScene scene(*renderer);
  // A black backdrop adds nothing, so the pixel holds only what the two quads contribute.
  scene.camera->clearColor = {0, 0, 0, 1};
  // The near one is made first, so only sorting puts the far one first.
  scene.Put("quad", {1, 0, 0, 0.5f}, {0, 0, 4}, eng::ShaderKind::Sprite);
  scene.Put("quad", {0, 0, 1, 0.5f}, {0, 0, 5}, eng::ShaderKind::Sprite);
  eng::Texture shot = scene.Capture();
  // Blue over black gives (0, 0, 0.5); red over that (0.5, 0, 0.25). The wrong order would give (0.25, 0, 0.5).
  EXPECT_TRUE(Near(scene.At(shot, {0, 0, 4}), {128, 0, 64}, 2));
}

TEST_F(DrawTest, ParticlesShowAsSoftDots) {
  TestScene scene(*renderer);
  auto* o = scene.world.Create("Spark");
  o->transform().SetPosition({0.5f, 0.2f, 3});
  auto* ps = o->Add<eng::ParticleSystem>();
  ps->startSize = 1;
  ps->startColor = {0, 1, 0, 1};
  ps->emissionRate = 0;
  ps->minSpeed = ps->maxSpeed = 0;
  // No world frame runs after this, so the particle is drawn at age zero with its start size and
  // colour.
  ps->Emit(1);
  o->Add<eng::ParticleRenderer>();
  eng::Texture shot = scene.Capture();
  EXPECT_TRUE(Near(scene.At(shot, {0.5f, 0.2f, 3}), {0, 255, 0}, 6)) << "solid in the middle";
  // The dot is 1 m across, so 0.4 m above its centre is four fifths of the way to the rim, where
  // the blue behind shows through.
  Rgb rim = scene.At(shot, {0.5f, 0.6f, 3});
  EXPECT_GT(rim.b, 150) << "mostly see-through near the edge";
  EXPECT_GT(rim.g, 0);
}

TEST_F(DrawTest, TheSunCastsShadowsWhenTheQualityHasThem) {
  TestScene scene(*renderer);
  // This is all the light left in full shadow: 0.2 * 255 = 51, the value expected under the cube.
  scene.look->ambientColor = scene.look->ambientGroundColor = {0.2f, 0.2f, 0.2f, 1};
  scene.sun->transform().SetEulerAngles({90, 0, 0});  // straight down
  // At 1 the shadow takes away all the sunlight; a lower value would let some through and spoil
  // the 51.
  scene.sun->shadowDarkness = 1;
  // The cube's underside is at 1.1, just above the camera, so the cube does not hide the ground
  // beneath it. That spot is about 11 degrees down, near the middle of the tilted view.
  scene.camera->transform().SetPosition({0, 1, 0});
  scene.camera->transform().SetEulerAngles({12, 0, 0});
  scene.Put("plane", {1, 1, 1, 1}, {0, 0, 6})->transform().SetLocalScale({20, 1, 20});
  scene.Put("box", {1, 1, 1, 1}, {0, 1.6f, 5});
  // The sun is vertical, so the shadow spans x -0.5 to 0.5, and the open point at 1.5 is well
  // outside it.
  glm::vec3 underCube{0, 0, 5}, open{1.5f, 0, 5};
  struct Case {
    const char* level;
    bool shadowed;
  };
  for (Case c : {Case{"High", true}, Case{"Medium", true}, Case{"Lowest", false}}) {
    SCOPED_TRACE(c.level);
    renderer->SetQuality(eng::QualityIndex(c.level));
    eng::Texture shot = scene.Capture();
    Rgb dark = scene.At(shot, underCube), lit = scene.At(shot, open);
    EXPECT_TRUE(Near(lit, {255, 255, 255}, 3)) << "the open ground has the full sun";
    if (c.shadowed) {
      EXPECT_TRUE(Near(dark, {51, 51, 51}, 4)) << "only ambient light reaches under the cube";
      EXPECT_GT(renderer->stats().shadowCasters, 0);
    } else {
      // Without shadows the ground under the cube gets the same sun as the open ground.
      EXPECT_TRUE(Near(dark, lit, 3));
      EXPECT_EQ(renderer->stats().shadowCasters, 0);
    }
  }
}

TEST_F(DrawTest, SkyRunsFromGroundThroughHorizonToZenith) {
  TestScene scene(*renderer, eng::ClearMode::Sky);
  scene.look->horizonColor = {1, 0.5f, 0, 1};
  scene.look->zenithColor = {0, 0, 1, 1};
  scene.look->groundColor = {0, 1, 0, 1};
  eng::Texture shot = scene.Capture();
  EXPECT_TRUE(Near(PixelAt(shot, kSize.x / 2, kSize.y / 2), {255, 128, 0}, 6)) << "the horizon is level with the camera";
  EXPECT_TRUE(Near(PixelAt(shot, kSize.x / 2, kSize.y - 1), {0, 255, 0}, 3)) << "the ground below";
  // The top row looks only part of the way up and has not reached the zenith colour, hence bounds
  // instead of an exact value.
  Rgb top = PixelAt(shot, kSize.x / 2, 0);
  EXPECT_GT(top.b, 140) << "towards the zenith at the top";
  EXPECT_LT(top.r, 110);
}

TEST_F(DrawTest, FogFadesFarThingsToTheHorizonColour) {
  TestScene scene(*renderer);
  scene.look->fog = eng::FogMode::ExponentialSquared;
  // The white kept is exp(-(distance * density)^2). At 200 m that is exp(-4), about 0.018, so blue
  // is about 4 and green 128 plus 2. At 2 m it is practically 1.
  scene.look->fogDensity = 0.01f;
  scene.look->horizonColor = {1, 0.5f, 0, 1};
  // Set to the right so that it does not cover the distant quad, which appears left of the centre.
  scene.Put("quad", {1, 1, 1, 1}, {0.5f, 0, 2}, eng::ShaderKind::Unlit);
  scene.Put("quad", {1, 1, 1, 1}, {-30, 0, 200}, eng::ShaderKind::Unlit)->transform().SetLocalScale({40, 40, 1});
  eng::Texture shot = scene.Capture();
  EXPECT_TRUE(Near(scene.At(shot, {0.5f, 0, 2}), {255, 255, 255}, 3)) << "2 m away: clear";
  EXPECT_TRUE(Near(scene.At(shot, {-30, 0, 200}), {255, 130, 4}, 6)) << "200 m away: all but fog";
}

TEST_F(DrawTest, EveryQualityLevelDrawsTheSameSceneCleanly) {
  TestScene scene(*renderer);
  scene.Put("box", {1, 0, 0, 1}, {0, 0, 3});
  for (size_t i = 0; i < eng::QualityLevels().size(); ++i) {
    SCOPED_TRACE(eng::QualityLevels()[i].name);
    // One renderer goes through all the levels, so this also checks that switching leaves nothing
    // of the previous level behind.
    renderer->SetQuality(static_cast<int>(i));
    eng::Texture shot = scene.Capture();
    EXPECT_EQ(shot.width, kSize.x);
    EXPECT_TRUE(Near(scene.At(shot, {0, 0, 2.5f}), {255, 0, 0}, 3));
    EXPECT_TRUE(Near(PixelAt(shot, 5, 5), kBlue, 0));
  }
}

// A white square turned on its corner against the blue: its slanted edges are hard steps where the
// picture is only scaled up, and gain in-between shades where edges are smoothed.
TEST_F(DrawTest, EdgesAreSmoothedFromHighUpWhereTheDriverHasNoMultisampling) {
  TestScene scene(*renderer);
  scene.Put("quad", {1, 1, 1, 1}, {0, 0, 3}, eng::ShaderKind::Unlit)->transform().SetEulerAngles({0, 0, 30});
  // Counts pixels that are neither backdrop nor square within 8 per channel. Only an edge can
  // produce such shades here, because the square is unlit and nothing else is in view.
  auto blendedPixels = [&](const eng::Texture& shot) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        Rgb p = PixelAt(shot, x, y);
        count += !Near(p, kBlue, 8) && !Near(p, {255, 255, 255}, 8);
      }
    return count;
  };
  renderer->SetQuality(eng::QualityIndex("Lowest"));  // half size, scaled up in whole pixels
  eng::Texture hard = scene.Capture();
  EXPECT_EQ(blendedPixels(hard), 0);
  renderer->SetQuality(eng::QualityIndex("Medium"));
  EXPECT_EQ(blendedPixels(scene.Capture()), 0) << "Medium spends nothing on edges";
  renderer->SetQuality(eng::QualityIndex("High"));  // multisampled or smoothed, whichever the driver affords
  eng::Texture smooth = scene.Capture();
  EXPECT_GT(blendedPixels(smooth), 40) << "the slanted edges are softened";
  // Tolerance 0: the smoothing may touch only pixels along an edge.
  EXPECT_TRUE(Near(scene.At(smooth, {0, 0, 3}), {255, 255, 255}, 0)) << "flat areas keep their colour";
  EXPECT_TRUE(Near(PixelAt(smooth, 5, 5), kBlue, 0));
}

// The cheap levels light sun and sky at the corners; a point light still shows in the middle of a large
// face whose corners it does not reach.
TEST_F(DrawTest, PointLightsLightTheMiddleOfLargeFacesAtEveryLevel) {
  TestScene scene(*renderer);
  // With the sun at zero and the ambient light black, the lamp is the only source, so any light on
  // the face is its own.
  scene.sun->intensity = 0;
  // The corners are about 14 m from the middle, far outside the lamp's range. Lighting worked out
  // only at the corners would leave the whole face black.
  scene.Put("quad", {1, 1, 1, 1}, {0, 0, 4})->transform().SetLocalScale({20, 20, 1});
  auto* lamp = scene.world.Create("Lamp")->Add<eng::Light>();
  lamp->kind = eng::LightKind::Point;
  lamp->range = 2.5f;
  lamp->intensity = 2;
  lamp->color = {1, 0.5f, 0, 1};
  lamp->transform().SetPosition({0, 0, 3});
  for (const char* level : {"Lowest", "Low", "Medium"}) {
    SCOPED_TRACE(level);
    renderer->SetQuality(eng::QualityIndex(level));
    eng::Texture shot = scene.Capture();
    Rgb middle = scene.At(shot, {0, 0, 4});
    EXPECT_GT(middle.r, 100) << "lit by the lamp";
    EXPECT_LT(middle.b, 10);
    // The lamp hangs 1 m in front of the face, so this point is sqrt(2.6^2 + 1), about 2.8 m away,
    // beyond the range of 2.5.
    EXPECT_TRUE(Near(scene.At(shot, {2.6f, 0, 4}), {0, 0, 0}, 3)) << "beyond its reach";
  }
}

TEST_F(DrawTest, ThousandsOfSmallMeshesTakeAHandfulOfDrawCalls) {
  TestScene scene(*renderer);
  renderer->SetQuality(eng::QualityIndex("High"));
  // One material for all 3000 boxes, since a batch needs both the mesh and the material in common.
  auto red = TestScene::MaterialOf({1, 0, 0, 1});
  for (int i = 0; i < 3000; ++i)
    scene.Put("box", red, {(i % 60) * 0.5f - 15, (i / 60) * 0.3f - 7.5f, 30})->transform().SetLocalScale(glm::vec3(0.2f));
  scene.Capture();
  const eng::RenderStats& s = renderer->stats();
  EXPECT_EQ(s.instances, 3000);
  EXPECT_LE(s.drawCalls, 4) << "one batch for the scene, one for its depth and at most one for its shadows";
  // A box has 6 faces of 2 triangles. The total counts each box once, although the depth pass
  // draws them again.
  EXPECT_EQ(s.triangles, 3000 * 12);
}

TEST_F(DrawTest, MirroredObjectsKeepTheirOutsidesAndLighting) {
  TestScene scene(*renderer);
  renderer->SetQuality(eng::QualityIndex("Low"));  // no shadow pass in the count below
  auto red = TestScene::MaterialOf({1, 0, 0, 1});
  scene.Put("box", red, {-0.8f, 0, 3});
  // A scale of -1 on one axis reverses the winding of the triangles. Drawn like the others, the
  // box would have its outside culled and its inside shown.
  scene.Put("box", red, {0.8f, 0, 3})->transform().SetLocalScale({-1, 1, 1});
  eng::Texture shot = scene.Capture();
  EXPECT_TRUE(Near(scene.At(shot, {-0.8f, 0, 2.5f}), {255, 0, 0}, 3));
  EXPECT_TRUE(Near(scene.At(shot, {0.8f, 0, 2.5f}), {255, 0, 0}, 3)) << "the front face, lit, not the inside";
  // Mesh and material are shared, so the mirroring alone accounts for the second call.
  EXPECT_EQ(renderer->stats().drawCalls, 2) << "mirrored instances batch apart";
}

TEST_F(DrawTest, CamerasDrawIntoTheirViewportsInDepthOrder) {
  TestScene scene(*renderer);
  scene.Put("box", {1, 0, 0, 1}, {0, 0, 3});
  auto* inset = scene.world.Create("Inset")->Add<eng::Camera>();
  inset->depth = 1;
  // Fractions of the picture with y from the top: x from 240 to 320 and y from 0 to 60. The pixel
  // at y 65 below is therefore just outside.
  inset->viewport = {0.75f, 0, 0.25f, 0.25f};
  inset->clear = eng::ClearMode::Color;
  inset->clearColor = {0, 1, 0, 1};
  // The cube at z 3 is behind this camera, so the inset shows nothing but its green clear colour.
  inset->transform().SetPosition({0, 0, 10});  // inside nothing, looking away from the cube
  eng::Texture shot = scene.Capture();
  EXPECT_EQ(renderer->stats().cameras, 2);
  EXPECT_TRUE(Near(PixelAt(shot, kSize.x - 5, 5), {0, 255, 0}, 0)) << "the inset covers the top right";
  EXPECT_TRUE(Near(PixelAt(shot, kSize.x - 5, kSize.y / 4 + 5), kBlue, 0)) << "and nothing below it";
  EXPECT_TRUE(Near(PixelAt(shot, kSize.x / 2, kSize.y / 2), {255, 0, 0}, 3));
}

TEST_F(DrawTest, WindowReportsItsSizes) {
  EXPECT_EQ(window->size(), kSize);
  EXPECT_EQ(window->drawableSize(), kSize) << "a virtual display has one pixel per point";
  EXPECT_FLOAT_EQ(window->pixelRatio(), 1);
  EXPECT_FALSE(window->glVersion().empty());
  EXPECT_FALSE(window->fullscreen());
}


// What the window's back buffer holds after a Render: rows from the top, like a capture.
eng::Texture ReadWindow(glm::ivec2 size) {
  eng::Texture t;
  t.width = size.x;
  t.height = size.y;
  std::vector<uint8_t> rows(static_cast<size_t>(size.x) * size.y * 4);
  // Framebuffer 0 is the window. Drawing may have left another one bound for reading.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Rows of four-byte pixels are multiples of 4 already, so this alignment adds no padding and the
  // buffer size above is exact.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  t.rgba.resize(rows.size());
  size_t row = static_cast<size_t>(size.x) * 4;
  // GL returns the bottom row first, so row y of the picture comes from row height - 1 - y.
  for (int y = 0; y < size.y; ++y) std::copy_n(rows.data() + (size.y - 1 - y) * row, row, t.rgba.data() + y * row);
  // The comparison runs over all four channels, so alpha is set to opaque here and only the
  // colours can differ.
  for (size_t i = 3; i < t.rgba.size(); i += 4) t.rgba[i] = 255;
  return t;
}

// A scene that stands still is kept; an interface that changes over it is redrawn only where it changed,
// and the window then shows what a whole new frame would.
TEST_F(DrawTest, AKeptSceneUnderAChangingInterfaceShowsWhatAWholeFrameWould) {
  struct Case {
    const char* name;
    const char* quality;
    std::function<void(eng::DrawList2D&)> change;
    // True where the list keeps its quads and only their corners change, so just the touched areas
    // are redrawn. An added quad calls for a whole frame.
    bool inParts;
  };
  const Case cases[] = {
      {"a panel fades", "Lowest", [](eng::DrawList2D& l) { for (int i = 0; i < 4; ++i) l.vertices[i].color.a = 0.3f; }, true},
      {"a panel moves", "Low", [](eng::DrawList2D& l) { for (int i = 4; i < 8; ++i) l.vertices[i].position.y += 30; }, true},
      {"a panel moves with edges smoothed", "High",
       [](eng::DrawList2D& l) { for (int i = 4; i < 8; ++i) l.vertices[i].position.x -= 50; }, true},
      {"a panel more", "Medium", [](eng::DrawList2D& l) { l.AddQuad(eng::Rect{5, 5, 10, 10}, {0, 0, 1, 1}, {0, 1, 0, 1}, nullptr); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestScene scene(*renderer, eng::ClearMode::Sky);
    renderer->SetQuality(eng::QualityIndex(c.quality));
    scene.Put("sphere", {1, 1, 0, 1}, {0.5f, -0.3f, 4});
    eng::DrawList2D list;
    // Each quad adds four vertices: 0 to 3 are this red panel and 4 to 7 the white one after it,
    // which is how the changes above pick a panel.
    list.AddQuad(eng::Rect{20, 30, 80, 40}, {0, 0, 1, 1}, {1, 0, 0, 1}, nullptr);
    list.AddQuad(eng::Rect{150, 100, 60, 50}, {0, 0, 1, 1}, {1, 1, 1, 0.6f}, nullptr);
    for (int frame = 0; frame < 3; ++frame) {  // the scene is kept from its second still frame
      renderer->Prepare(scene.world);
      renderer->Render(scene.world, &list);
    }
    c.change(list);
    renderer->Prepare(scene.world);
    renderer->Render(scene.world, &list);
    // Without an occlusion query the pixels are counted from the areas drawn: a part is fewer than all.
    if (!renderer->stats().pixelsMeasured) {
      // A whole frame is 320 * 240 = 76,800 pixels. Comparing with inParts checks both ways: a
      // part must cost less, and a full redraw must not.
      EXPECT_EQ(renderer->stats().pixels < int64_t{kSize.x} * kSize.y, c.inParts);
    }
    // Read straight after the Render, so it holds what the kept scene and the redrawn areas add up
    // to. The capture below then draws the same state from scratch.
    eng::Texture shown = ReadWindow(kSize);
    eng::Texture whole = scene.Capture(&list);
    ASSERT_EQ(shown.rgba.size(), whole.rgba.size());
    int differing = 0;
    // Counts colour bytes, not pixels, and lets each be off by 1 for rounding between the two ways
    // of drawing.
    for (size_t i = 0; i < shown.rgba.size(); ++i) differing += std::abs(shown.rgba[i] - whole.rgba[i]) > 1;
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
