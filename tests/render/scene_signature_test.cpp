// Frame fingerprints: the same scene gives the same one, and each change that shows on screen changes it.
#include "engine/render/scene_signature.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/drawables.h"
#include "engine/render/lighting.h"
#include "engine/render/render_queue.h"

namespace {

// Holds a minimal world of one camera, one box and one point light, whose fingerprint the tests
// take before and after a change. Signature gathers the scene anew each time, so an edit to the
// world counts from the next call on. The overlay has a fingerprint of its own, taken from its
// draw list.
struct Still {
  Still() {
    camera = world.Create("Camera")->Add<eng::Camera>();
    box = world.Create("Box")->Add<eng::MeshRenderer>();
    box->mesh.name = "box";
    light = world.Create("Lamp")->Add<eng::Light>();
    light->kind = eng::LightKind::Point;
  }
  // The tests pass a different frame number on each call, so equal results also show that the
  // number itself does not enter the fingerprint.
  uint64_t Signature(uint64_t frame = 1) {
    scene.Gather(world, assets);
    return eng::SceneSignature(scene, world, frame);
  }
  eng::World world;
  eng::RenderAssets assets{""};
  eng::FrameScene scene;
  eng::Camera* camera;
  eng::MeshRenderer* box;
  eng::Light* light;
};

TEST(SceneSignature, SameSceneSameSignatureAndEveryVisibleChangeAnother) {
  struct Change {
    const char* what;
    std::function<void(Still&)> apply;
  } changes[] = {
      {"a mesh moves", [](Still& s) { s.box->transform().SetPosition({0, 1, 0}); }},
      {"a mesh's tint", [](Still& s) { s.box->color = {1, 0, 0, 1}; }},
      {"the camera turns", [](Still& s) { s.camera->transform().SetEulerAngles({0, 10, 0}); }},
      {"the field of view", [](Still& s) { s.camera->fieldOfView = 40; }},
      {"a light dims", [](Still& s) { s.light->intensity = 0.5f; }},
      {"a mesh goes", [](Still& s) { s.box->object().SetActive(false); }},
  };
  for (const Change& c : changes) {
    // A fresh scene for each change, so that none of them can hide behind an earlier one.
    Still s;
    uint64_t before = s.Signature(1);
    EXPECT_EQ(s.Signature(2), before) << "nothing changed, before: " << c.what;
    c.apply(s);
    EXPECT_NE(s.Signature(3), before) << c.what;
  }
}

TEST(SceneSignature, OverlaySignatureFollowsTheDrawList) {
  eng::DrawList2D a, b;
  a.AddQuad({0, 0, 10, 10}, {0, 0, 1, 1}, {1, 1, 1, 1}, nullptr);
  b.AddQuad({0, 0, 10, 10}, {0, 0, 1, 1}, {1, 1, 1, 1}, nullptr);
  EXPECT_EQ(eng::OverlaySignature(a), eng::OverlaySignature(b));
  // One corner's alpha is the smallest visible edit: position, texture and vertex count all stay
  // equal.
  b.vertices[0].color.a = 0.5f;
  EXPECT_NE(eng::OverlaySignature(a), eng::OverlaySignature(b));
}

}  // namespace
