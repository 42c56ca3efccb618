// Breakable targets built by code in a headless game: the damage that breaks a target once, the break
// sound's pitch and particle burst, the hit's flash and shake, flying chunks, the last watermelon, birds, and
// the removal timers.
#include "game/targets/breakable_object.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/platform/app.h"
#include "engine/render/drawables.h"
#include "game/level/objective_handler.h"
#include "game/level/sound_board.h"
#include "game/progress/keys.h"
#include "game/register.h"
#include "kits/bulletcam/bullet.h"
#include "tests/common/support.h"

namespace game {
namespace {

// The objective is given this many objects and its Enemies count falls by one for each break. The
// pitch test breaks 30 targets in one game, so 50 keeps the count above zero.
constexpr int kTargetsToReport = 50;
// Any layer but 0 would do: the watermelon test has to see the chunks move to layer 0.
constexpr int kChunkLayer = 8;

// The eight corners of a cube 0.1 wide. The three low bits of i pick the sign on each axis: i = 5
// gives (0.05, -0.05, 0.05). There are no triangles, as the tests compare corner points alone.
std::shared_ptr<const eng::Mesh> CubeMesh() {
  auto mesh = std::make_shared<eng::Mesh>();
  for (int i = 0; i < 8; ++i)
    mesh->positions.push_back(0.05f * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
  return mesh;
}

// Plain pointers into the world, which owns the objects. They dangle once an object is removed, so
// tests that wait for a removal hold an eng::Ref instead.
struct Target {
  eng::SceneObject* object = nullptr;
  BreakableObject* breakable = nullptr;
  BreakObjects* breaker = nullptr;
  eng::SoundSource* sound = nullptr;
  std::vector<eng::SceneObject*> chunks;
};

// Each test runs a whole headless game with its own data directory. The usual order is
// MakeTarget(), changes to the fields, one frame so the components start, then ApplyDamage() and a
// look at the target, the counters or the log.
class BreakableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTypes();
    // The session is process-wide, so it is cleared before the new game's components can register
    // themselves in it.
    ResetSession();
    app = std::make_unique<eng::App>(eng::AppOptions{.headless = true, .dataDir = dir.path()});
    ASSERT_TRUE(app->Start());
    app->store().SetInt(keys::kCurrentLevel1, 1);  // the one objective table entry below
    eng::World& w = app->world();
    // The cheer for a broken target plays from this object's source, which is how Cheers() tells
    // it from the target's own sound.
    w.Create("UiCanvas")->Add<eng::SoundSource>();
    board = w.Create("Sounds")->Add<SoundBoard>();
    board->AppreciationSoundAry = {{"click"}};
    objectives = w.Create("Objectives")->Add<ObjectiveHandler>();
    Objective kill;
    // The entries stay empty references; the tests rely on their number alone.
    kill.associatedObjects.resize(kTargetsToReport);
    objectives->AllObjectives = {Level{{kill}}};
    chunkParent = w.Create("Pieces");
    // The new components get a frame to start before the objective's count is set up.
    app->RunFrame();
    objectives->InitObjectiveMech();
  }
  // Process-wide values must not leak into later tests.
  void TearDown() override {
    // The game goes first, so anything its components still write to the session while they are
    // destroyed is cleared by the reset after it.
    app.reset();
    ResetSession();
  }

  // A target at `position` with `chunks` kinematic pieces (its children) and a convex-able mesh on each.
  Target MakeTarget(const std::string& name, int chunks = 2, const std::string& tag = "",
                    glm::vec3 position = {0, 1, 5}) {
    // No frame runs in here, so the caller can still change hit points, chunks or poses before the
    // components start.
    eng::World& w = app->world();
    Target t;
    t.object = w.Create(name);
    t.object->SetTag(tag);
    t.object->transform().SetPosition(position);
    t.object->Add<eng::BoxCollider>();
    t.sound = t.object->Add<eng::SoundSource>();
    t.sound->clip = {"click"};
    t.breakable = t.object->Add<BreakableObject>();
    t.breaker = t.object->Add<BreakObjects>();
    t.breaker->ObjParent = chunkParent;
    // The target stays in the world after its break, which keeps the pointers in Target valid for
    // the checks. The removal test turns this back on.
    t.breaker->DestroyAftertime = false;
    for (int i = 0; i < chunks; ++i) {
      eng::SceneObject* c = w.Create(fmt::format("Chunk {}", i), t.object);
      c->SetLayer(kChunkLayer);
      c->Add<eng::MeshRenderer>()->meshData = CubeMesh();
      auto* body = c->Add<eng::Body>();
      // Kinematic and without gravity, a chunk hangs where it was put until the break releases it.
      // The tests read the kinematic flag as the sign of that release.
      body->SetKinematic(true);
      body->SetUseGravity(false);
      t.breaker->Chunks.emplace_back(c);
      t.chunks.push_back(c);
    }
    return t;
  }
  int Reports() const { return kTargetsToReport - objectives->Enemies; }
  // Counts since the game started, as Reports() does, so a test with several targets compares
  // against a value taken before the hit.
  int Cheers() {
    int n = 0;
    // The audio log holds the target's break sound as well; the object's name and the one-shot
    // flag leave the cheers.
    for (auto& p : app->audio().plays()) n += p.object == "UiCanvas" && p.oneShot;
    return n;
  }
  void Seconds(double s) {
    // Sixty frames make a second. Adding 0.5 rounds to the nearest frame, so a product that lands
    // just under a whole number does not lose one.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) app->RunFrame();
  }
  // Frames until `done`, at most a second's worth; how many it took.
  int RunUntil(const std::function<bool()>& done) {
    // The condition is tested before the first frame, so the answer is 0 if it already holds. An
    // answer of 60 can mean it never came true, so callers check the outcome themselves.
    int frames = 0;
    while (!done() && frames < 60) app->RunFrame(), ++frames;
    return frames;
  }

  testing_support::TempDir dir;
  testing_support::LogCapture log;
  std::unique_ptr<eng::App> app;
  SoundBoard* board = nullptr;
  ObjectiveHandler* objectives = nullptr;
  eng::SceneObject* chunkParent = nullptr;
};

TEST_F(BreakableTest, DamageBreaksTheTargetAtZeroOrLess) {
  struct Case {
    const char* what;
    float hitPoints;
    std::vector<float> hits;
    bool broken;
  };
  const Case cases[] = {
      {"0.5 at once", 0.5f, {0.5f}, true},
      {"0.3 leaves some", 0.5f, {0.3f}, false},
      {"a second 0.3", 0.5f, {0.3f, 0.3f}, true},
      {"exactly to 0", 0.5f, {0.25f, 0.25f}, true},
      {"exactly to 0 from 1", 1, {1}, true},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Target t = MakeTarget(fmt::format("Target {}", i++));
    t.breakable->hitPoints = c.hitPoints;
    app->RunFrame();
    // All the cases share one game and the counters keep running, so each case measures its own
    // difference.
    int reports = Reports(), cheers = Cheers();
    for (float h : c.hits) t.breakable->ApplyDamage(h);
    EXPECT_EQ(t.breakable->isBroken(), c.broken);
    EXPECT_EQ(Reports() - reports, c.broken ? 1 : 0);
    EXPECT_EQ(Cheers() - cheers, c.broken ? 1 : 0);
    // No frame has run since the hit: the chunks change parent inside ApplyDamage(), although they
    // are let go later.
    EXPECT_EQ(t.chunks[0]->parent() == chunkParent, c.broken);
  }
}

TEST_F(BreakableTest, ABrokenTargetIgnoresFurtherDamage) {
  Target t = MakeTarget("Bottle");
  app->RunFrame();
  t.breakable->ApplyDamage(1);
  // The message still finds its one receiver on a broken target; it is the receiver that ignores
  // the damage.
  EXPECT_EQ(app->world().Notify(*t.object, kit::Bullet::kApplyDamage, 1.0f), 1);  // the damage message, by name
  t.breakable->ApplyDamage(5);
  EXPECT_EQ(Reports(), 1);
  EXPECT_EQ(Cheers(), 1);
  EXPECT_LT(t.breakable->hitPoints, 0);
  // The first hit of 1 leaves at least -0.5. Counting even the second hit of 1 would take the
  // value below -1.
  EXPECT_GE(t.breakable->hitPoints, -0.5f);  // the later hits did not count
}

// The pitch lies between 0.95 and 1 times the time scale, so 0.5 gives 0.475 to 0.5. At scale 0
// the product would be 0, and a floor of 0.01 takes its place.
TEST_F(BreakableTest, BreakPitchFollowsTheTimeScaleButNeverMutes) {
  struct Case {
    float scale;
    float low, high;
  };
  const Case cases[] = {{1, 0.95f, 1}, {0.5f, 0.475f, 0.5f}, {0, 0.01f, 0.01f}};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    // The pitch may fall anywhere in its range, so ten targets are broken at each scale.
    for (int k = 0; k < 10; ++k) {
      Target t = MakeTarget(fmt::format("Bulb {}", i++), 0);
      // The previous round may have left time stopped; the new target starts at normal speed and
      // the scale under test is set just before the hit.
      app->world().clock.SetScale(1);
      app->RunFrame();
      app->world().clock.SetScale(c.scale);
      t.breakable->ApplyDamage(1);
      EXPECT_GE(t.sound->pitch, c.low);
      EXPECT_LE(t.sound->pitch, c.high);
      EXPECT_TRUE(t.sound->isPlaying());
    }
  }
}

// The rate is rounded to the nearest whole number of particles: 12.6 bursts 13, 12.4 bursts 12 and
// a rate of 0 bursts none.
TEST_F(BreakableTest, ParticlesBurstByTheirRatePerSecond) {
  struct Case {
    float rate;
    size_t burst;
  };
  const Case cases[] = {{12.6f, 13}, {12.4f, 12}, {0, 0}};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    auto* particles = app->world().Create(fmt::format("Burst {}", i))->Add<eng::ParticleSystem>();
    // The system must not emit by itself, or its own particles would be counted with the burst.
    particles->playOnEnable = false;
    particles->emissionRate = c.rate;
    Target t = MakeTarget(fmt::format("Plate {}", i++), 0);
    t.breakable->breakParticles = particles;
    app->RunFrame();
    t.breakable->ApplyDamage(1);
    // Read straight after the hit, before a frame can add or expire particles.
    EXPECT_EQ(particles->particleCount(), c.burst);
  }
}

TEST_F(BreakableTest, ChunksFlyBackwardsWithConvexCollidersUnderTheirParent) {
  Target t = MakeTarget("Bottle", 3);
  // The middle chunk names its mesh instead of carrying one; each chunk faces another way.
  eng::MeshRenderer* named = t.chunks[1]->Get<eng::MeshRenderer>();
  // With no mesh data of its own, this chunk must get its collider points through the mesh name.
  named->meshData = nullptr;
  named->mesh = {"box"};
  // Three different headings show that the push follows each chunk's own axis; a push along one
  // world direction would fail for two of them.
  const float yaws[] = {0, 90, 180};
  for (int i = 0; i < 3; ++i) {
    t.chunks[i]->transform().SetLocalPosition({3.0f * i, 0, 0});  // apart, so they do not push each other
    t.chunks[i]->transform().SetEulerAngles({0, yaws[i], 0});
  }
  app->RunFrame();
  std::vector<glm::vec3> before, backward;
  for (auto* c : t.chunks) {
    before.push_back(c->transform().position());
    backward.push_back(-c->transform().forward());  // the torques turn them within the step
  }
  t.breakable->ApplyDamage(1);
  // The target's own collider is off as soon as the hit lands, before the chunks are released.
  EXPECT_FALSE(t.object->Get<eng::BoxCollider>()->enabled());
  EXPECT_TRUE(t.chunks[0]->Get<eng::Body>()->kinematic()) << "held while the target reacts";
  // The wait watches the last chunk, and the loop below then expects all three to be free.
  RunUntil([&] { return !t.chunks[2]->Get<eng::Body>()->kinematic(); });
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    eng::SceneObject* c = t.chunks[i];
    EXPECT_EQ(c->parent(), chunkParent);
    EXPECT_NEAR(glm::distance(c->transform().position(), before[i]), 0, 1e-5f);  // world pose kept
    EXPECT_FALSE(c->Get<eng::Body>()->kinematic());
    auto* mc = c->Get<eng::MeshCollider>();
    ASSERT_TRUE(mc);
    EXPECT_TRUE(mc->convex());
    EXPECT_FALSE(mc->points().empty());
  }
  // The collider takes the mesh's corners as they are, in the chunk's own space and unscaled.
  EXPECT_EQ(t.chunks[0]->Get<eng::MeshCollider>()->points(), CubeMesh()->positions);
  // Physics is stepped directly, so exactly one fixed step acts on the push and the speed can be
  // worked out.
  app->physics().Step(app->world().clock.fixedStep);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    eng::SceneObject* c = t.chunks[i];
    // 200 N for one 0.02 s step on 1 kg: 4 m/s along the chunk's own backward axis.
    glm::vec3 v = c->Get<eng::Body>()->velocity();
    EXPECT_NEAR(glm::dot(v, backward[i]), 200 * app->world().clock.fixedStep, 0.05f);
    // The speed along the axis and the whole speed both come to about 4, which leaves hardly any
    // sideways motion. One step at that speed moves a chunk about 0.08 m, well over the 0.01 asked
    // for below.
    EXPECT_NEAR(glm::length(v), 200 * app->world().clock.fixedStep, 0.05f);
    EXPECT_GT(glm::distance(c->transform().position(), before[i]), 0.01f);
  }
}

// The hit shows before the break: the chunks light up, held still, for a tenth of a second of real time, even in
// slow motion, then take their own colour back and fly; a bird's flying model shakes as it lights up.
TEST_F(BreakableTest, AHitTargetFlashesBrieflyThenBreaks) {
  // At scale 0.001 a tenth of a second of game time would take 100 real seconds, far past the 60
  // frames RunUntil() allows. The release can come in time only if the flash runs on real time.
  for (float scale : {1.0f, 0.001f}) {
    SCOPED_TRACE(scale);
    Target t = MakeTarget(scale == 1 ? "Bottle" : "Slow bottle", 2);
    eng::MeshRenderer* look = t.chunks[0]->Get<eng::MeshRenderer>();
    // An uneven colour with an alpha below 1, so a change to any channel shows up.
    look->color = {0.5f, 0.25f, 0.2f, 0.8f};
    app->world().clock.SetScale(1);
    app->RunFrame();
    app->world().clock.SetScale(scale);
    const glm::vec3 rest = t.chunks[0]->transform().position();
    int reports = Reports();
    t.breakable->ApplyDamage(1);
    EXPECT_EQ(Reports(), reports + 1) << "the hit counts at once";
    app->RunFrame();
    EXPECT_GT(look->color.r, 0.5f);
    EXPECT_GT(look->color.g, 0.25f);
    EXPECT_EQ(look->color.a, 0.8f) << "see-through stays as see-through";
    bool lit = true;
    float moved = 0;
    int frames = RunUntil([&] {
      bool released = !t.chunks[0]->Get<eng::Body>()->kinematic();
      // The frame that releases the chunk also gives its colour back, so light and stillness are
      // checked only before it.
      if (!released) {
        lit &= look->color.r > 0.5f;
        moved = std::max(moved, glm::distance(t.chunks[0]->transform().position(), rest));
      }
      return released;
    });
    EXPECT_TRUE(lit);
    EXPECT_LT(moved, 1e-5f) << "held still";
    // A tenth of a second is about 6 frames and one has already run above, so about 5 remain; the
    // bounds leave room on both sides.
    EXPECT_GE(frames, 3);
    EXPECT_LE(frames, 8) << "about a tenth of a second of real time";
    // Exact equality holds because the flash must hand back the very colour it found, not one
    // worked back from the lit one.
    EXPECT_EQ(look->color, (eng::Color{0.5f, 0.25f, 0.2f, 0.8f}));
  }
  app->world().clock.SetScale(1);

  Target bird = MakeTarget("Shaken bird", 0, "", {2, 3, 7});
  eng::SceneObject* flap = app->world().Create("Flap", bird.object);
  eng::MeshRenderer* wing = app->world().Create("Wing", flap)->Add<eng::MeshRenderer>();
  eng::SceneObject* fallen = app->world().Create("Fallen", bird.object);
  fallen->SetActive(false);
  // The single piece is inactive and the visible Flap is not in the list, so the model that shakes
  // is separate from the one that falls.
  bird.breaker->Chunks = {eng::Ref<eng::SceneObject>(fallen)};
  app->RunFrame();
  const glm::vec3 home = flap->transform().localPosition();
  bird.breakable->ApplyDamage(1);
  float shaken = 0;
  bool lit = true;
  RunUntil([&] {
    // The shake ends when the flying model is hidden; stopping here keeps the restored colour out
    // of the check.
    if (!flap->activeSelf()) return true;
    shaken = std::max(shaken, glm::distance(flap->transform().localPosition(), home));
    // This runs once before the first frame, so the wing must be lit by ApplyDamage() itself. Lit
    // means a red value above 1.
    lit &= wing->color.r > 1;
    return false;
  });
  EXPECT_GT(shaken, 0.001f);
  EXPECT_LT(shaken, 0.05f);
  EXPECT_TRUE(lit);
  // The shake must leave no drift: the local position is compared exactly.
  EXPECT_EQ(flap->transform().localPosition(), home);
  EXPECT_EQ(wing->color, eng::Color{});
}

TEST_F(BreakableTest, OnlyTheLastWatermelonMovesItsChunksToLayerZero) {
  std::vector<Target> melons;
  for (int i = 0; i < 3; ++i)
    melons.push_back(MakeTarget(fmt::format("Melon {}", i), 2, "watermelon", {float(i), 1, 5}));
  app->RunFrame();
  // With three melons the value is 2, the number of melons to be hit before the last one.
  EXPECT_TRUE(log.Has("vale is: 2"));
  for (Target& m : melons) {
    EXPECT_EQ(m.breaker->melonCount, 2);
    EXPECT_EQ(m.breaker->waterMelon.size(), 3u);
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    melons[i].breakable->ApplyDamage(1);
    for (auto* c : melons[i].chunks) EXPECT_EQ(c->layer(), i == 2 ? 0 : kChunkLayer);
    // The count must rise after the break. The melons break with 0, 1 and 2 already hit, and the
    // third matches melonCount = 2. Counting first would make the second melon pass for the last.
    ++game::session.level.melonsHit;  // as the arrow does after the break
  }
  EXPECT_TRUE(log.Has("melonCount = 2"));
  EXPECT_EQ(game::session.scene.breakObjects, melons.back().breaker);
}

TEST_F(BreakableTest, ABirdDropsOneFallingBodyAndHidesItsFlyingModel) {
  eng::World& w = app->world();
  Target bird = MakeTarget("Bird", 0, "", {2, 3, 7});
  eng::SceneObject* flap = w.Create("Flap", bird.object);
  eng::SceneObject* falling = w.Create("Falling Bird", bird.object);
  falling->SetActive(false);
  falling->Add<eng::Body>();
  // A second piece in the list, to show that a bird uses the first one and leaves the rest alone.
  eng::SceneObject* wing = w.Create("Wing", bird.object);
  auto* wingBody = wing->Add<eng::Body>();
  wingBody->SetKinematic(true);
  bird.breaker->Chunks = {eng::Ref<eng::SceneObject>(falling), eng::Ref<eng::SceneObject>(wing)};
  app->RunFrame();
  bird.breakable->ApplyDamage(1);
  EXPECT_TRUE(flap->activeSelf()) << "it shows the hit first";
  RunUntil([&] { return !flap->activeSelf(); });
  EXPECT_FALSE(flap->activeSelf());
  std::vector<eng::SceneObject*> copies;
  w.Visit([&](eng::SceneObject& o) {
    // The falling body is a copy under the same name, so the inactive original has to be left out
    // by its address.
    if (o.name() == "Falling Bird" && &o != falling) copies.push_back(&o);
    return true;
  });
  ASSERT_EQ(copies.size(), 1u);
  // The copy is active although its original is not, and it has no parent, so hiding or removing
  // the bird does not take it along.
  EXPECT_TRUE(copies[0]->activeInHierarchy());
  EXPECT_EQ(copies[0]->parent(), nullptr);
  EXPECT_NEAR(glm::distance(copies[0]->transform().position(), glm::vec3(2, 3, 7)), 0, 1e-5f);
  // The wing keeps its held body and its parent and gets no collider: it is not broken off like an
  // ordinary chunk.
  EXPECT_TRUE(wingBody->kinematic());
  EXPECT_EQ(wing->parent(), bird.object);
  EXPECT_FALSE(wing->Get<eng::MeshCollider>());
  EXPECT_EQ(Reports(), 1);
}

TEST_F(BreakableTest, ABirdUnderAMovedParentFallsFromWhereItWasHit) {
  eng::World& w = app->world();
  // The parent is moved, turned and scaled so that copying local values instead of world ones
  // would put the fallen bird in the wrong place.
  eng::SceneObject* flock = w.Create("Flock");
  flock->transform().SetPosition({4, 2, 10});
  flock->transform().SetEulerAngles({0, 90, 0});
  flock->transform().SetLocalScale(glm::vec3(2));
  Target bird = MakeTarget("Bird", 0);
  bird.object->SetParent(flock, false);
  bird.object->transform().SetLocalPosition({1, 0.5f, 0});
  bird.object->transform().SetLocalEulerAngles({0, 30, 0});
  bird.object->transform().SetLocalScale(glm::vec3(1.5f));
  eng::SceneObject* flap = w.Create("Flap", bird.object);
  eng::SceneObject* fallen = w.Create("Fallen", bird.object);
  fallen->SetActive(false);
  bird.breaker->Chunks = {eng::Ref<eng::SceneObject>(fallen)};
  app->RunFrame();
  // The reference stays valid to the end because MakeTarget() turned the timed removal off.
  eng::Transform& at = bird.object->transform();
  bird.breakable->ApplyDamage(1);
  RunUntil([&] { return !flap->activeSelf(); });
  eng::SceneObject* copy = nullptr;
  w.Visit([&](eng::SceneObject& o) {
    if (o.name() == "Fallen" && &o != fallen) copy = &o;
    return true;
  });
  ASSERT_TRUE(copy);
  EXPECT_NEAR(glm::distance(copy->transform().position(), at.position()), 0, 1e-5f);
  // Local (1, 0.5, 0) doubles to (2, 1, 0), the 90 degree turn makes it (0, 1, -2), and adding (4,
  // 2, 10) gives (4, 3, 8).
  EXPECT_NEAR(glm::distance(at.position(), glm::vec3(4, 3, 8)), 0, 1e-5f);  // 1 m along the turned x, doubled
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped.
  EXPECT_NEAR(std::abs(glm::dot(copy->transform().rotation(), at.rotation())), 1, 1e-5f);
  // The world scale is the parent's 2 times the bird's 1.5.
  EXPECT_NEAR(glm::distance(copy->transform().lossyScale(), glm::vec3(3)), 0, 1e-5f);
}

TEST_F(BreakableTest, TheTargetGoesAfterItsTimeOnlyWhenAskedToAndItsChunksStay) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy);
    Target t = MakeTarget(destroy ? "Goes" : "Stays");
    t.breaker->DestroyAftertime = destroy;
    t.breaker->time = 1;
    // A Ref turns null when its object is removed, so it can be asked after the target is gone.
    eng::Ref<eng::SceneObject> target(t.object), chunk(t.chunks[0]);
    app->RunFrame();
    t.breakable->ApplyDamage(1);
    Seconds(0.9);
    EXPECT_TRUE(target.get());
    // The checks sit on both sides of the one second: about 0.9 and then 1.1 seconds after the
    // hit.
    Seconds(0.2);
    EXPECT_EQ(target.get() != nullptr, !destroy);
    // The chunk outlives the target because the break moved it under another parent.
    EXPECT_TRUE(chunk.get());
  }
}

TEST_F(BreakableTest, MissingPiecesAreSkippedWithALine) {
  // Chunk 0 is whole, chunk 1 has no body, chunk 2 has no renderer, and the added fourth entry is
  // null. It is the "chunk 3" of the log line, counted from 0.
  Target t = MakeTarget("Lonely", 3);
  t.chunks[1]->RemoveComponent(*t.chunks[1]->Get<eng::Body>());
  t.chunks[2]->RemoveComponent(*t.chunks[2]->Get<eng::MeshRenderer>());
  t.breaker->Chunks.emplace_back(nullptr);
  t.breaker->ObjParent = nullptr;
  app->world().Remove(board->object());
  app->world().Remove(objectives->object());
  // The frame carries out the removals, and the session's pointers to both components must be null
  // before the hit; the two asserts guard that.
  app->RunFrame();
  ASSERT_EQ(game::session.scene.soundBoard, nullptr);
  ASSERT_EQ(game::session.scene.objectiveHandler, nullptr);
  t.breakable->ApplyDamage(1);
  EXPECT_TRUE(t.breakable->isBroken());
  EXPECT_TRUE(log.Has("no ObjectiveHandler"));
  EXPECT_TRUE(log.Has("no SoundsPlinkshot"));
  EXPECT_TRUE(log.Has("chunk 3 is missing"));
  EXPECT_TRUE(log.Has("chunk has no body"));
  EXPECT_TRUE(log.Has("chunk has no mesh"));
  EXPECT_TRUE(log.Has("no ObjParent"));
  // A missing body does not stop the collider from being made, but without a mesh there is nothing
  // to build one from.
  EXPECT_TRUE(t.chunks[1]->Get<eng::MeshCollider>());
  EXPECT_FALSE(t.chunks[2]->Get<eng::MeshCollider>());
  // With no ObjParent the chunk goes to the top level instead of staying under the target.
  EXPECT_EQ(t.chunks[0]->parent(), nullptr);

  Target bare = MakeTarget("No breaker", 0);
  bare.object->RemoveComponent(*bare.breaker);
  Target bird = MakeTarget("Empty bird", 0);
  eng::SceneObject* flap = app->world().Create("Flap", bird.object);
  app->RunFrame();
  bare.breakable->ApplyDamage(1);
  bird.breakable->ApplyDamage(1);
  // The bird looks for its falling body only after it has shown the hit, so the log is read once
  // the flying model is hidden.
  RunUntil([&] { return !flap->activeSelf(); });
  EXPECT_TRUE(log.Has("no BreakObjects"));
  EXPECT_TRUE(log.Has("no falling body"));
}

// Scenes refer to these types and methods by their text names, so renaming one in code alone would
// fail here. A null method means that the type itself is enough.
TEST_F(BreakableTest, ScenesAndCallsByNameReachTheOperations) {
  struct Case {
    const char* type;
    const char* method;
  };
  const Case cases[] = {{"BreakableObject", "ApplyDamage"}, {"BreakObjects", "DestructObject"},
                        {"BreakObjects", "Destroy"},         {"BreakObjects", "LevelSelection"},
                        {"DestroyByTime", "playaudio"},      {"DestroyObject", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const eng::ClassInfo* info = eng::Types::Find(c.type);
    ASSERT_TRUE(info);
    if (c.method) {
      EXPECT_TRUE(info->FindMethod(c.method));
    }
  }
  Target t = MakeTarget("Plate", 2);
  eng::Ref<eng::SceneObject> first(t.chunks[0]);
  app->RunFrame();
  // After the two calls and one frame the first chunk is gone and the second remains, and the
  // target does not count as broken.
  EXPECT_TRUE(t.breaker->Call(BreakObjects::kLevelSelection));
  EXPECT_TRUE(t.breaker->Call(BreakObjects::kDestroy));
  app->RunFrame();
  EXPECT_FALSE(first.get());
  EXPECT_TRUE(t.chunks[1]->activeInHierarchy());
  EXPECT_FALSE(t.breakable->isBroken());
}

TEST_F(BreakableTest, DestroyByTimeRemovesAfterItsLifetimeAndPlaysWhenAsked) {
  eng::SceneObject* o = app->world().Create("Spark");
  auto* source = o->Add<eng::SoundSource>();
  source->clip = {"click"};
  source->playOnEnable = true;
  // A disabled source cannot start by itself, so the sound waits until the component enables it;
  // playOnEnable then starts it.
  source->SetEnabled(false);
  o->Add<DestroyByTime>()->lifetime = 0.5f;
  eng::Ref<eng::SceneObject> ref(o);
  app->RunFrame();
  EXPECT_FALSE(source->isPlaying());
  // The flag acts as a one-time request: the next frame enables the source and clears the flag.
  game::session.level.bulletCamPlaying = true;
  app->RunFrame();
  EXPECT_FALSE(game::session.level.bulletCamPlaying);
  EXPECT_TRUE(source->enabled());
  EXPECT_TRUE(source->isPlaying());
  // Two frames have run, so this comes to about 0.33 s and the next wait to about 0.53 s, on
  // either side of the lifetime of 0.5.
  Seconds(0.3);
  EXPECT_TRUE(ref.get());
  Seconds(0.2);
  EXPECT_FALSE(ref.get());
}

TEST_F(BreakableTest, DestroyObjectSlowsTheDeathAndRemovesAfterSixSeconds) {
  eng::SceneObject* o = app->world().Create("Dead Bird");
  auto* animator = o->Add<eng::Animator>();
  eng::AnimationState died;
  died.name = "died";
  died.clip.length = 1;
  animator->states = {died};
  auto* remover = o->Add<DestroyObject>();
  eng::Ref<eng::SceneObject> ref(o);
  app->RunFrame();
  // The test never assigns the animator; the component finds the one on its own object when it
  // starts.
  EXPECT_EQ(remover->anim.get(), animator);
  // At speed 0.3 the one second clip lasts about 3.3 seconds, so it ends well before the removal.
  EXPECT_FLOAT_EQ(animator->FindState("died")->speed, 0.3f);
  // With the first frame this is just over 5.8 s, and the next wait takes it past 6.1 s.
  Seconds(5.8);
  EXPECT_TRUE(ref.get());
  Seconds(0.3);
  EXPECT_FALSE(ref.get());
}

}  // namespace
}  // namespace game
