// ParticleSystem: emission by rate, at once and in bursts, lifetimes, gravity, the cap, Stop and Clear,
// shapes and spaces, seeded repeats, and systems written in scene files.
#include "engine/particles/particles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/scene/loader.h"
#include "tests/common/frames.h"
#include "tests/common/support.h"

namespace {

using testing_support::Frame;
using testing_support::Frames;

// Drives particle emitters through real world frames and checks what their particles hold
// afterwards. The usual emitter comes from a builder that turns rate emission off and gives long
// lifetimes, so a test's count reflects what it then sets or asks for. Frames age, move, expire
// and emit particles, and the assertions read the particle list directly. The global random
// generator is seeded before a test begins, so spreads of speed, direction and lifetime repeat.
// Table tests build a fresh world per row, so clock scale and cycle state cannot leak between
// rows.
class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::Random::Seed(1); }
  // An emitter that only emits when asked, with particles that outlive the test.
  static eng::ParticleSystem* Make(eng::World& w, glm::vec3 at = {}) {
    auto* o = w.Create("Emitter");
    o->transform().SetPosition(at);
    auto* p = o->Add<eng::ParticleSystem>();
    p->emissionRate = 0;
    p->minLifetime = p->maxLifetime = 100;
    return p;
  }
  eng::ParticleSystem* Make(glm::vec3 at = {}) { return Make(world, at); }

  testing_support::LogCapture log;
  eng::World world;
};

struct RateRow {
  const char* name;
  float rate;
  float scale;
  int expected;  // after 60 frames of 1/60 s
};

TEST_F(ParticleTest, RateEmitsOverScaledTime) {
  // Expected is rate times scaled seconds: 60 frames of 1/60 s at scale 0.5 make 0.5 s, and 10 per
  // second over that gives 5.
  const RateRow rows[] = {
      {"10 per second for a second", 10, 1, 10},
      {"at half time scale", 10, 0.5f, 5},
      {"at time scale 0", 10, 0, 0},
      {"rate 0", 0, 1, 0},
  };
  for (const RateRow& row : rows) {
    SCOPED_TRACE(row.name);
    eng::World w;
    w.clock.SetScale(row.scale);
    auto* p = Make(w);
    p->emissionRate = row.rate;
    EXPECT_TRUE(p->isPlaying()) << "plays on enable";
    Frames(w, 60);
    // Sixty float steps of 1/60 s may sum to just under a whole particle, so a nonzero row may be
    // off by one; the zero rows must be exact.
    EXPECT_NEAR(static_cast<int>(p->particleCount()), row.expected, row.expected ? 1 : 0);
  }
}

TEST_F(ParticleTest, EmitStartsParticlesAtTheEmitterAtOnce) {
  auto* p = Make({1, 2, 3});
  p->Stop();
  p->minSpeed = 2;
  p->maxSpeed = 4;
  p->minLifetime = 1;
  p->maxLifetime = 3;
  p->startSize = 0.25f;
  p->startColor = {1, 0.5f, 0, 1};
  // No frame runs between Emit and the checks, so positions and ages can be compared exactly.
  p->Emit(5);
  ASSERT_EQ(p->particleCount(), 5u) << "Emit works while stopped";
  for (const eng::Particle& q : p->particles()) {
    EXPECT_EQ(q.position, glm::vec3(1, 2, 3));
    EXPECT_EQ(q.age, 0);
    EXPECT_EQ(q.size, 0.25f);
    EXPECT_EQ(q.color, (eng::Color{1, 0.5f, 0, 1}));
    EXPECT_GE(q.lifetime, 1);
    EXPECT_LE(q.lifetime, 3);
    float speed = glm::length(q.velocity);
    EXPECT_GE(speed, 2 - 1e-4f);
    EXPECT_LE(speed, 4 + 1e-4f);
  }
  EXPECT_TRUE(p->Call("Emit", 2)) << "Emit is callable by name";
  EXPECT_EQ(p->particleCount(), 7u);
}

struct BurstRow {
  const char* name;
  bool looping;
  // Nothing expires within the run, so this counts all particles emitted: looping gives 5 for the
  // cycle at 0 s, 5 for the one at 1 s, and 3 + 2 for the bursts at 2 s and 2.5 s.
  int expected;  // after 2.5 s of a 1 s cycle with bursts of 3 at 0 and 2 at 0.5
  bool playing;
};

TEST_F(ParticleTest, BurstsFireOncePerCycle) {
  const BurstRow rows[] = {
      {"one shot", false, 5, false},
      {"looping: cycles start at 0, 1 and 2 s", true, 15, true},
  };
  for (const BurstRow& row : rows) {
    SCOPED_TRACE(row.name);
    eng::World w;
    auto* p = Make(w);
    p->duration = 1;
    p->looping = row.looping;
    p->bursts = {{0, 3}, {0.5f, 2}};
    Frame(w, 0.125);
    EXPECT_EQ(p->particleCount(), 3u) << "a burst at 0 fires in the first frame";
    Frames(w, 19, 0.125);
    EXPECT_EQ(p->particleCount(), static_cast<size_t>(row.expected));
    EXPECT_EQ(p->isPlaying(), row.playing);
  }
}

TEST_F(ParticleTest, LifetimeEndsParticles) {
  auto* p = Make();
  p->minLifetime = p->maxLifetime = 0.5f;
  p->Emit(3);
  // Two quarter-second frames bring the age to exactly 0.5, equal to the lifetime, and that
  // already ends the particle: reaching the limit counts, not just passing it.
  Frame(world, 0.25);
  ASSERT_EQ(p->particleCount(), 3u);
  EXPECT_EQ(p->particles()[0].age, 0.25f);
  Frame(world, 0.25);
  EXPECT_EQ(p->particleCount(), 0u);

  p->minLifetime = 0.2f;
  p->maxLifetime = 1;
  p->Emit(50);
  float shortest = 1, longest = 0;
  for (const eng::Particle& q : p->particles()) {
    shortest = std::min(shortest, q.lifetime);
    longest = std::max(longest, q.lifetime);
  }
  EXPECT_GE(shortest, 0.2f);
  EXPECT_LE(longest, 1);
  EXPECT_GT(longest - shortest, 0.5f) << "lifetimes spread over the range";
  Frames(world, 4, 0.25);
  EXPECT_EQ(p->particleCount(), 0u);
}

TEST_F(ParticleTest, GravityBendsThePath) {
  const float modifiers[] = {0, 1, 2};
  for (float modifier : modifiers) {
    SCOPED_TRACE(modifier);
    eng::World w;
    auto* p = Make(w);
    p->coneAngle = 0;  // straight along forward (+Z)
    p->minSpeed = p->maxSpeed = 10;
    p->gravityModifier = modifier;
    p->Emit(1);
    Frames(w, 60);
    const eng::Particle& q = p->particles()[0];
    EXPECT_NEAR(q.position.z, 10, 1e-3f);
    // The exact fall after 1 s is 4.905 m at modifier 1. Stepping at 1/60 s misses that by about
    // half of g times the step, 0.08 m, hence a tolerance of 0.1 per unit of modifier.
    EXPECT_NEAR(q.position.y, -0.5f * 9.81f * modifier, 0.1f * modifier + 1e-4f);  // step error grows with g
    EXPECT_NEAR(q.velocity.y, -9.81f * modifier, 1e-3f);
  }
}

TEST_F(ParticleTest, TheCapLimitsLivingParticles) {
  auto* p = Make();
  p->maxParticles = 20;
  p->minLifetime = p->maxLifetime = 0.5f;
  p->Emit(50);
  EXPECT_EQ(p->particleCount(), 20u);
  p->emissionRate = 1000;
  Frames(world, 5, 0.05);
  EXPECT_EQ(p->particleCount(), 20u);
  // At 0.75 s the first 20 have passed their 0.5 s, so a full count means replacements; the age
  // check below confirms it.
  Frames(world, 10, 0.05);
  EXPECT_EQ(p->particleCount(), 20u) << "emission refills the places of expired particles";
  EXPECT_LT(p->particles()[0].age, 0.5f);
}

TEST_F(ParticleTest, StopKeepsParticlesAndClearRemovesThem) {
  auto* p = Make();
  p->emissionRate = 10;
  Frames(world, 30);
  size_t alive = p->particleCount();
  ASSERT_GT(alive, 0u);
  glm::vec3 before = p->particles()[0].position;

  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  Frames(world, 30);
  EXPECT_EQ(p->particleCount(), alive) << "no new particles";
  EXPECT_NE(p->particles()[0].position, before) << "the living ones still move";
  EXPECT_TRUE(p->isAlive());

  p->Clear();
  EXPECT_EQ(p->particleCount(), 0u);
  EXPECT_FALSE(p->isAlive());
  p->Play();
  Frames(world, 30);
  EXPECT_GT(p->particleCount(), 0u) << "Play starts a new cycle";
}

// Runs a whole simulation in its own world from the given seed and returns the positions in
// storage order. The half second outlasts the shortest lifetime of 0.2 s, so expiry and its effect
// on that order must repeat too.
std::vector<glm::vec3> Positions(uint64_t seed) {
  eng::Random::Seed(seed);
  eng::World w;
  auto* p = w.Create("Emitter")->Add<eng::ParticleSystem>();
  p->emissionRate = 50;
  p->shape = eng::EmitterShape::Sphere;
  p->minSpeed = 1;
  p->maxSpeed = 3;
  p->minLifetime = 0.2f;
  p->maxLifetime = 2;
  Frames(w, 30);
  std::vector<glm::vec3> all;
  for (auto& q : p->particles()) all.push_back(q.position);
  return all;
}

TEST_F(ParticleTest, TheSameSeedRepeatsTheSameParticles) {
  std::vector<glm::vec3> first = Positions(7);
  // Two empty lists would compare equal and prove nothing.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(Positions(7), first);
  EXPECT_NE(Positions(8), first);
}

TEST_F(ParticleTest, ShapesSetWhereParticlesStartAndFly) {
  auto* sphere = Make({5, 0, 0});
  sphere->shape = eng::EmitterShape::Sphere;
  sphere->radius = 2;
  sphere->Emit(100);
  for (const eng::Particle& q : sphere->particles()) {
    glm::vec3 out = q.position - glm::vec3(5, 0, 0);
    EXPECT_LE(glm::length(out), 2 + 1e-4f);
    EXPECT_GE(glm::dot(out, q.velocity), 0) << "sphere particles fly outwards";
  }

  auto* cone = Make();
  cone->transform().SetEulerAngles({0, 90, 0});  // forward is now +X
  cone->coneAngle = 10;
  cone->Emit(100);
  float widest = 0;
  for (const eng::Particle& q : cone->particles()) {
    // Forward is +X here, so x of the unit velocity is the cosine of the angle to the axis.
    // Rounding could push it just past 1, where acos gives NaN, hence the clamp.
    float angle = glm::degrees(std::acos(std::clamp(glm::normalize(q.velocity).x, -1.0f, 1.0f)));
    EXPECT_LE(angle, 10 + 1e-2f);
    widest = std::max(widest, angle);
  }
  // Also shows that coneAngle is measured from the axis: if 10 were the full opening, no angle
  // would pass 5.
  EXPECT_GT(widest, 5) << "the cone is filled, not a line";

  auto* point = Make();
  point->shape = eng::EmitterShape::Point;
  point->Emit(100);
  int backwards = 0;
  for (const eng::Particle& q : point->particles()) {
    EXPECT_EQ(q.position, glm::vec3(0));
    // The comparison adds 1 or 0. About half of 100 is expected, so bounds of 20 and 80 leave wide
    // room.
    backwards += q.velocity.z < 0;
  }
  EXPECT_GT(backwards, 20) << "a point emits every way";
  EXPECT_LT(backwards, 80);
}

TEST_F(ParticleTest, LocalParticlesMoveWithTheEmitter) {
  auto* inWorld = Make();
  auto* local = Make();
  local->worldSpace = false;
  for (auto* p : {inWorld, local}) {
    p->minSpeed = p->maxSpeed = 0;
    p->gravityModifier = 1;
    p->Emit(1);
  }
  // If gravity followed the emitter's own axes, local -Y would point along world +X after this
  // roll, and the particle would drift to about x = 14.9 instead of falling.
  local->transform().SetEulerAngles({0, 0, 90});  // gravity must still pull down the world, not the emitter
  for (auto* p : {inWorld, local}) p->transform().SetPosition({10, 0, 0});
  EXPECT_EQ(inWorld->WorldPosition(inWorld->particles()[0]), glm::vec3(0));
  EXPECT_NEAR(glm::distance(local->WorldPosition(local->particles()[0]), glm::vec3(10, 0, 0)), 0, 1e-4f);

  Frames(world, 60);
  glm::vec3 fallen = local->WorldPosition(local->particles()[0]);
  EXPECT_NEAR(fallen.x, 10, 1e-3f);
  EXPECT_LT(fallen.y, -4);
}

TEST_F(ParticleTest, SystemsLoadFromSceneFiles) {
  eng::RegisterParticleTypes();
  eng::SceneLoader loader{world, TR_TEST_ASSETS_DIR};
  auto roots = loader.LoadSceneText("scenes/t.json", R"({"objects": [
    {"name": "Sparks", "position": [0, 1, 0], "components": [{"type": "ParticleSystem", "duration": 0.5,
      "looping": false, "emissionRate": 0, "bursts": [{"time": 0, "count": 8}], "minLifetime": 2, "maxLifetime": 2,
      "startColor": "#ff0000", "shape": "Point", "maxParticles": 6}]},
    {"name": "Idle", "components": [{"type": "ParticleSystem", "playOnEnable": false}]}]})");
  ASSERT_TRUE(roots) << roots.error();
  world.ReplaceScene(std::move(*roots));
  auto* sparks = world.FindByName("Sparks")->Get<eng::ParticleSystem>();
  auto* idle = world.FindByName("Idle")->Get<eng::ParticleSystem>();
  EXPECT_TRUE(sparks->isPlaying());
  EXPECT_FALSE(idle->isPlaying());
  Frame(world);
  ASSERT_EQ(sparks->particleCount(), 6u) << "the burst is capped";
  EXPECT_EQ(sparks->particles()[0].color, (eng::Color{1, 0, 0, 1}));
  // With the frame above, 31 frames make about 0.52 s, just past the duration of 0.5.
  Frames(world, 30);
  EXPECT_FALSE(sparks->isPlaying()) << "a one-shot cycle ends";
  EXPECT_EQ(idle->particleCount(), 0u);

  auto bad = loader.LoadSceneText("scenes/t.json",
                                  R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "shape": "Box"}]}]})");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find("field \"shape\": expected one of Point, Sphere, Cone"), std::string::npos) << bad.error();
}

}  // namespace
