// What a camera would draw, without drawing: live lists, culling, batching and draw order.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/frames.h"
#include "common/support.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/drawables.h"
#include "engine/render/lighting.h"
#include "engine/render/render_queue.h"
#include "engine/render/shapes.h"
#include "engine/particles/particles.h"

namespace {

using eng::DrawBatch;
using eng::MeshRenderer;

// Builds small worlds and checks the lists a RenderQueue makes of them, with no window or GL
// context. Put adds mesh renderers by mesh and material name, Gather collects the live ones into
// the FrameScene, and the queue culls, sorts and batches that scene for one view. The camera stays
// at the origin looking along +Z unless a test turns it, so an object's z is also its depth. A
// change to the world shows in the queue only after another Gather and Build.
class RenderQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::SetSurfaceSize({640, 480});
    auto* c = world.Create("Camera");
    camera = c->Add<eng::Camera>();
    auto add = [this](const char* name, eng::ShaderKind shader, eng::Color color) {
      auto m = std::make_shared<eng::Material>();
      m->name = name;
      m->shader = shader;
      m->color = color;
      assets.materials.Add(name, m);
    };
    add("Red", eng::ShaderKind::Lit, {1, 0, 0, 1});
    add("Glass", eng::ShaderKind::Transparent, {1, 1, 1, 0.5f});
  }

  // The names are only stored here. They are looked up in the assets later, so a test may use a
  // mesh or material that the library gains afterwards.
  MeshRenderer* Put(const char* mesh, const char* material, glm::vec3 position) {
    auto* o = world.Create(std::string(mesh) + " " + material);
    o->transform().SetPosition(position);
    auto* r = o->Add<MeshRenderer>();
    r->mesh.name = mesh;
    r->materials = {{material}};
    return r;
  }

  // Gathers afresh on each call, so a test can change the world and build again. The view has a
  // draw distance of 500 and a mask with every layer set, which leaves the frustum and the
  // distance as the only reasons to cull.
  void Build() {
    scene.Gather(world, assets);
    glm::mat4 viewProj = camera->ProjectionMatrix(camera->Aspect()) * camera->ViewMatrix();
    const eng::Transform& t = camera->transform();
    queue.Build(scene, {viewProj, t.position(), t.forward(), t.right(), t.up(), 500, ~0u});
  }

  // Distances of a batch's instances, in draw order.
  std::vector<float> Depths(const DrawBatch& b) const {
    std::vector<float> d;
    // Column 3 of a model matrix is its translation. Its z equals the depth only while the camera
    // looks along +Z from the origin.
    for (uint32_t i = b.first; i < b.first + b.count; ++i) d.push_back(queue.instances[i].model[3].z);
    return d;
  }

  eng::World world;
  eng::RenderAssets assets;
  eng::Camera* camera = nullptr;
  eng::FrameScene scene;
  eng::RenderQueue queue;
};

TEST_F(RenderQueueTest, ManyObjectsSharingMeshAndMaterialAreOneBatch) {
  // A grid of 60 by 50 boxes, x from -15 to 14.5 and y from -7 to 7.7, all inside the view. The
  // depth runs through 40 to 46 over and over, so creation order is not depth order and the batch
  // has to be sorted.
  for (int i = 0; i < 3000; ++i) Put("box", "Red", {(i % 60) * 0.5f - 15, (i / 60) * 0.3f - 7, 40 + (i % 7)});
  Build();
  ASSERT_EQ(queue.opaque.size(), 1u);
  EXPECT_EQ(queue.opaque[0].count, 3000u);
  EXPECT_EQ(queue.culled, 0);
  auto depths = Depths(queue.opaque[0]);
  EXPECT_TRUE(std::is_sorted(depths.begin(), depths.end())) << "front to back inside the batch";
}

TEST_F(RenderQueueTest, OpaqueGroupsGoFrontToBackByTheirNearestMember) {
  // The three groups have their nearest members at 5, 10 and 25. The red box at 20 is still drawn
  // before the default box at 10, because a group stays whole and is placed by its nearest member.
  Put("sphere", "Red", {0, 0, 30});
  Put("box", "Red", {1, 0, 20});
  Put("box", "Default", {-1, 0, 10});
  Put("box", "Red", {0, 1, 5});
  Put("sphere", "Red", {0, -1, 25});
  Build();
  ASSERT_EQ(queue.opaque.size(), 3u);
  EXPECT_EQ(Depths(queue.opaque[0]), (std::vector<float>{5, 20})) << "red boxes, nearest at 5";
  EXPECT_EQ(Depths(queue.opaque[1]), (std::vector<float>{10})) << "the default box";
  EXPECT_EQ(Depths(queue.opaque[2]), (std::vector<float>{25, 30})) << "red spheres";
  EXPECT_EQ(queue.opaque[0].material->name, "Red");
  EXPECT_EQ(queue.opaque[0].mesh->name, "box");
}

TEST_F(RenderQueueTest, SeeThroughThingsGoBackToFrontAndMergeOnlyNeighbours) {
  auto sprite = std::make_shared<eng::Sprite>();
  sprite->name = "dot";
  sprite->texture = eng::SolidTexture("dot", 4, 4, 0xffffffffu);
  sprite->rect = {0, 0, 4, 4};
  auto putSprite = [&](glm::vec3 p, int order) {
    auto* o = world.Create("Sprite");
    o->transform().SetPosition(p);
    auto* s = o->Add<eng::SpriteRenderer>();
    s->SetSprite(sprite);
    s->drawOrder = order;
  };
  // Blending needs strict back to front order, so equal materials may merge only when nothing
  // sorts between them. The sprite at 10 falls between the glass at 12 and at 8 and splits the
  // glass into two batches.
  Put("quad", "Glass", {0, 0, 8});
  Put("quad", "Glass", {0, 0, 12});
  putSprite({0, 0, 10}, 0);
  Put("quad", "Glass", {0, 0, 30});
  Put("quad", "Glass", {0, 0, 20});
  putSprite({0, 0, 3}, 1);  // nearest, but a higher sorting order draws it last anyway
  putSprite({0, 0, 50}, 1);
  Build();
  EXPECT_TRUE(queue.opaque.empty());
  // 30, 20, 12 (one run), sprite at 10, glass at 8, then the order-1 sprites at 50 and 3 (one run).
  ASSERT_EQ(queue.transparent.size(), 4u);
  EXPECT_EQ(Depths(queue.transparent[0]), (std::vector<float>{30, 20, 12}));
  // A sprite batch has no mesh; its corners lie in spriteVertices instead.
  EXPECT_EQ(queue.transparent[1].mesh, nullptr);
  EXPECT_EQ(queue.transparent[1].count, 1u);
  EXPECT_EQ(Depths(queue.transparent[2]), (std::vector<float>{8}));
  EXPECT_EQ(queue.transparent[3].count, 2u);
  // Three sprites of four corners each, in draw order: vertices 0 to 3 are the sprite at 10, 4 to
  // 7 the one at 50 and 8 to 11 the one at 3.
  ASSERT_EQ(queue.spriteVertices.size(), 12u);
  EXPECT_NEAR(queue.spriteVertices[4].position.z, 50, 1e-4f);
  EXPECT_NEAR(queue.spriteVertices[8].position.z, 3, 1e-4f);
}

TEST_F(RenderQueueTest, ParticlesBecomeCameraFacingSquaresFarthestFirst) {
  auto* o = world.Create("Sparks");
  o->transform().SetPosition({0, 0, 10});
  auto* ps = o->Add<eng::ParticleSystem>();
  // With no steady emission the Emit call below is the only source, which makes the count of 20
  // exact.
  ps->emissionRate = 0;
  ps->shape = eng::EmitterShape::Point;
  // Equal bounds take the chance out of speed and lifetime, so all the particles share one age,
  // size and fade. Only their directions differ.
  ps->minSpeed = ps->maxSpeed = 2;
  ps->minLifetime = ps->maxLifetime = 2;
  ps->startSize = 0.4f;
  ps->startColor = {1, 0.5f, 0, 1};
  ps->Emit(20);
  auto* pr = o->Add<eng::ParticleRenderer>();
  pr->endScale = 2;
  camera->transform().SetEulerAngles({0, 20, 0});  // squares face the camera, not the world axes
  testing_support::Frames(world, 30);              // half a second: spread out, a quarter of their lives gone
  Build();
  ASSERT_EQ(queue.transparent.size(), 1u);
  ASSERT_EQ(queue.transparent[0].count, 20u);
  ASSERT_EQ(queue.spriteVertices.size(), 80u);
  const eng::Transform& t = camera->transform();
  float previous = 1e9f;
  for (size_t q = 0; q < 20; ++q) {
    const eng::SpriteVertex* v = &queue.spriteVertices[q * 4];
    // Corner 1 lies to the right of corner 0 and corner 3 above it. Corners 0 and 2 are opposite,
    // so their midpoint below is the particle's centre.
    glm::vec3 across = v[1].position - v[0].position, upwards = v[3].position - v[0].position;
    // After 0.5 s of a 2 s life the scale is a quarter of the way from 1 to endScale 2, so the
    // side is 0.4 * 1.25 = 0.5. The alpha has dropped by the same quarter to 0.75.
    float side = 0.4f * (1 + 0.25f);  // the start size grown a quarter of the way to twice it
    EXPECT_NEAR(glm::dot(across, t.right()), side, 1e-3f);
    EXPECT_NEAR(glm::dot(upwards, t.up()), side, 1e-3f);
    EXPECT_NEAR(glm::dot(across, t.forward()), 0, 1e-4f);
    EXPECT_NEAR(v[0].color.a, 0.75f, 1e-3f) << "faded by the life gone";
    EXPECT_EQ(v[0].color.g, 0.5f);
    float depth = glm::dot((v[0].position + v[2].position) * 0.5f - t.position(), t.forward());
    EXPECT_LE(depth, previous + 1e-4f);
    previous = depth;
  }
  o->RemoveComponent(*ps);
  // The removal stage runs before the next Build, so the renderer is gathered with its particle
  // system already gone.
  world.RemovalStage();
  Build();
  EXPECT_TRUE(queue.transparent.empty()) << "without its system a particle renderer draws nothing";
}

TEST_F(RenderQueueTest, CullingDropsWhatTheCameraCannotSee) {
  Put("box", "Red", {0, 0, 10});            // seen
  Put("box", "Red", {0, 0, -10});           // behind
  Put("box", "Red", {200, 0, 10});          // far to the side
  Put("box", "Red", {0, 0, 800});           // past the draw distance of 500
  // The unit box reaches from z -0.45 to 0.55, so its bounds, not its centre, must decide whether
  // it is seen.
  Put("box", "Red", {0, 0, 0.05f});         // straddles the near plane: still drawn
  auto* hidden = Put("box", "Red", {0, 1, 10});
  hidden->object().SetLayer(5);
  // Clears bit 5 alone, so the box on layer 5 is dropped although it stands in full view.
  camera->visibleLayers = ~(1 << 5);
  scene.Gather(world, assets);
  glm::mat4 viewProj = camera->ProjectionMatrix(camera->Aspect()) * camera->ViewMatrix();
  // Built by hand rather than through Build, which passes every layer and would ignore the
  // camera's mask.
  queue.Build(scene, {viewProj, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 500, static_cast<uint32_t>(camera->visibleLayers)});
  ASSERT_EQ(queue.opaque.size(), 1u);
  EXPECT_EQ(Depths(queue.opaque[0]), (std::vector<float>{0.05f, 10}));
  // The one behind, the one to the side, the one too far away and the one on the hidden layer.
  EXPECT_EQ(queue.culled, 4);
}

TEST_F(RenderQueueTest, OnlyLiveRenderersOfThisWorldAreGathered) {
  auto* a = Put("box", "Red", {0, 0, 5});
  auto* b = Put("box", "Red", {0, 0, 6});
  auto* c = Put("box", "Red", {0, 0, 7});
  auto* d = Put("box", "Red", {0, 0, 8});
  eng::World other;
  // A second world alive at the same time: its renderer must not turn up in this world's scene.
  other.Create("Elsewhere")->Add<MeshRenderer>()->mesh.name = "box";
  // Three ways to drop out: a disabled component, an inactive object and a removed object. Only
  // the box at 8 stays.
  a->SetEnabled(false);
  b->object().SetActive(false);
  world.Remove(c->object());
  world.RemovalStage();
  scene.Gather(world, assets);
  ASSERT_EQ(scene.meshes.size(), 1u);
  EXPECT_EQ(scene.meshes[0].model[3].z, 8);
  // Being inactive is not final: the next Gather finds the box again, while the disabled and the
  // removed one stay out.
  b->object().SetActive(true);
  scene.Gather(world, assets);
  EXPECT_EQ(scene.meshes.size(), 2u);
  (void)d;
}

TEST_F(RenderQueueTest, ShadowCastersAreOpaqueAndWillingOnes) {
  Put("box", "Red", {0, 0, 10});
  Put("box", "Glass", {0, 0, 11});
  Put("box", "Red", {0, 0, 12})->castShadows = false;
  Put("sphere", "Red", {0, 0, 13});
  scene.Gather(world, assets);
  // The light's volume reaches 50 to each side and along z, so all four objects lie within it and
  // none is missing for being out of range.
  glm::mat4 lightViewProj = glm::orthoLH_NO(-50.0f, 50.0f, -50.0f, 50.0f, -50.0f, 50.0f);
  queue.BuildShadowCasters(scene, lightViewProj);
  ASSERT_EQ(queue.opaque.size(), 2u);
  // The glass and the unwilling box fall out. The two left have different meshes, so they cannot
  // share a batch and each has one instance.
  EXPECT_EQ(queue.opaque[0].count + queue.opaque[1].count, 2u);
  EXPECT_TRUE(queue.transparent.empty());
}

TEST_F(RenderQueueTest, NamesResolveOnceAndAgainWhenTheyChange) {
  testing_support::LogCapture log;
  auto* r = Put("box", "Red", {0, 0, 5});
  EXPECT_EQ(r->ResolveMesh(assets), assets.meshes.Find("box").get());
  r->mesh.name = "teapot";
  EXPECT_EQ(r->ResolveMesh(assets), nullptr);
  // The second miss matters: a lookup that tried the name afresh each time would log it again and
  // break the count below.
  EXPECT_EQ(r->ResolveMesh(assets), nullptr);
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(), [](auto& l) { return l.find("teapot") != std::string::npos; }), 1)
      << "an unknown name is reported once";
  auto teapot = std::make_shared<eng::Mesh>(eng::BoxMesh());
  teapot->name = "teapot";
  // The failed lookup is remembered, yet adding to the library has to make the renderer try the
  // name again.
  assets.meshes.Add("teapot", teapot);
  EXPECT_EQ(r->ResolveMesh(assets), teapot.get()) << "a library change is picked up";
  EXPECT_EQ(r->ResolveMaterial(assets, 0)->name, "Red");
  EXPECT_EQ(r->ResolveMaterial(assets, 3)->name, "Red") << "the last material repeats for further sub-meshes";
  auto own = std::make_shared<eng::Mesh>(eng::SphereMesh());
  r->SetMesh(own);
  EXPECT_EQ(r->ResolveMesh(assets), own.get()) << "a mesh from code wins over the name";
  auto* copy = world.Clone(r->object())->Get<MeshRenderer>();
  EXPECT_EQ(copy->ResolveMesh(assets), own.get()) << "and survives copying";
}

TEST_F(RenderQueueTest, WorldBoundsFollowThePose) {
  auto* r = Put("box", "Red", {1, 2, 3});
  r->transform().SetLocalScale({2, 1, 1});
  r->transform().SetEulerAngles({0, 90, 0});
  eng::Bounds b = r->WorldBounds(assets);
  EXPECT_NEAR(glm::distance(b.center, glm::vec3(1, 2, 3)), 0, 1e-5f);
  // The scale makes the local half sizes (1, 0.5, 0.5), and the quarter turn about Y swaps the X
  // and Z ones.
  EXPECT_NEAR(glm::distance(b.extents, glm::vec3(0.5f, 0.5f, 1)), 0, 1e-5f) << "the long side turned onto Z";
}

}  // namespace
