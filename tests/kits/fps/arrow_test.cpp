// The arrow's own flight: exact ballistics under the physics gravity, one hit only, sticking to what it
// hit (moving or not), ignoring other arrows and the player, and its lifetime.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kits/fps/fps_fixture.h"

namespace {

using fps_testing::FpsTest;
using fps_testing::kDt;

// Tests fly arrows built by hand, with no bow or pool behind them. Each one takes an arrow from
// Arrow(), launches it, then steps the world in frames of 1/64 s and reads the arrow's state or
// what the arrowHit edit recorded. Most tests with a target zero the gravity first, so the flight
// is a straight line and the hit frame can be worked out from the speed.
class ArrowTest : public FpsTest {
 protected:
  // The object is made inactive so that the arrow gets its edits before it becomes active; Launch
  // is what activates it.
  kit::FpsArrow& Arrow() {
    eng::SceneObject* o = world.Create("Arrow");
    o->SetActive(false);
    auto* a = o->Add<kit::FpsArrow>();
    a->edits = &edits;
    return *a;
  }
  // Takes the place of the kit's own hit handling, so a test that checks real damage must not call
  // it. The two vectors grow together, one entry per hit reported.
  void RecordHits() {
    edits.arrowHit = [this](kit::FpsArrow&, const eng::RayHit& h, float d) {
      hits.push_back(h.object);
      damages.push_back(d);
    };
  }
  std::vector<eng::SceneObject*> hits;
  std::vector<float> damages;
};

TEST_F(ArrowTest, FliesTheExactBallisticPathUnderThePhysicsGravity) {
  physics.SetGravity({0, -8, 0});
  glm::vec3 p0{1, 20, 0}, v0{0, 4, 16};
  // At 64 frames t is 1, so the arrow should be at (1, 20 + 4 - 4, 16) with a vertical speed of 4
  // - 8 = -4.
  for (int n : {1, 16, 64}) {
    kit::FpsArrow& a = Arrow();
    a.Launch(p0, v0, 1, nullptr);
    Frames(n);
    float t = static_cast<float>(n * kDt);
    // The tolerance demands the closed formula: adding gravity to the velocity and then moving
    // once a frame would end 0.5 * 8 * 1 / 64 = 0.0625 m too low after a second.
    glm::vec3 expected = p0 + v0 * t + 0.5f * glm::vec3(0, -8, 0) * t * t;
    glm::vec3 p = a.transform().position();
    EXPECT_NEAR(p.x, expected.x, 1e-4f) << n;
    EXPECT_NEAR(p.y, expected.y, 1e-4f) << n;
    EXPECT_NEAR(p.z, expected.z, 1e-4f) << n;
    EXPECT_NEAR(a.velocity.y, 4 - 8 * t, 1e-4f) << n;
    glm::vec3 facing = a.transform().forward();
    EXPECT_NEAR(glm::dot(facing, glm::normalize(a.velocity)), 1, 1e-4f) << n;  // faces its flight
    a.Retire();
  }
}

TEST_F(ArrowTest, StandsStillWhileTimeIsFrozen) {
  kit::FpsArrow& arrow = Arrow();
  arrow.Launch({0, 5, 0}, {0, 0, 10}, 1, nullptr);
  world.clock.SetScale(0);
  Frames(10);
  EXPECT_EQ(arrow.transform().position(), glm::vec3(0, 5, 0));
  EXPECT_TRUE(arrow.flying);
}

TEST_F(ArrowTest, HitsOnceAndSticksInWhatItHit) {
  RecordHits();
  physics.SetGravity({0, 0, 0});
  eng::SceneObject* wall = Box("Wall", {0, 5, 10.5f}, glm::vec3(4, 4, 1));
  kit::FpsArrow& arrow = Arrow();
  arrow.Launch({0, 5, 0}, {0, 0, 32}, 3.5f, nullptr);
  // At 32 m/s the arrow covers half a metre a frame, so it meets the wall's near face at z = 10 in
  // about 20 frames; the rest of the 40 would show a second hit.
  Frames(40);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], wall);
  EXPECT_EQ(damages[0], 3.5f);
  EXPECT_TRUE(arrow.hasHit);
  EXPECT_FALSE(arrow.flying);
  EXPECT_EQ(arrow.object().parent(), wall);
  glm::vec3 p = arrow.transform().position();
  EXPECT_GT(p.z, 10);  // a little embedded
  EXPECT_LT(p.z, 10.2f);
  wall->transform().SetPosition({3, 5, 10.5f});  // it goes where its target goes
  EXPECT_NEAR(arrow.transform().position().x, 3, 1e-4f);
  Frames(40);
  EXPECT_EQ(hits.size(), 1u);
}

TEST_F(ArrowTest, PassesOtherArrowsThePlayerTriggersAndTheWallsLayer) {
  RecordHits();
  physics.SetGravity({0, 0, 0});
  Player(0);
  // Each box on the line checks one reason to pass: this one is a child of the player's object.
  Box("Body", {0, 5, 2}, glm::vec3(2), 0, playerObj);
  Box("Arrow", {0, 5, 4}, glm::vec3(2));  // a stuck arrow, by its name
  // The counterpart of the box above: its name is not an arrow's, so only its FpsArrow component
  // can make the flight ignore it.
  eng::SceneObject* flying = Box("Shaft", {0, 5, 6}, glm::vec3(2));
  flying->SetActive(false);
  flying->Add<kit::FpsArrow>();
  flying->SetActive(true);
  // Layer 2 alone does stop an arrow, so it is the trigger flag that lets this one through.
  Box("Trigger volume", {0, 5, 8}, glm::vec3(2), 2)->Get<eng::BoxCollider>()->SetTrigger(true);
  Box("Pen wall", {0, 5, 10}, glm::vec3(1), 3);
  eng::SceneObject* target = Box("Target", {0, 5, 12}, glm::vec3(2));
  kit::FpsArrow& arrow = Arrow();
  arrow.Launch({0, 5, 0}, {0, 0, 32}, 1, nullptr);
  Frames(40);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], target);
}

TEST_F(ArrowTest, SticksInAPropButStaysOffAnUnevenlyStretchedOne) {
  RecordHits();
  physics.SetGravity({0, 0, 0});
  eng::SceneObject* ground = Box("Ground", {0, 5, 40}, glm::vec3(1), 2);  // its near face at z = 10
  ground->transform().SetLocalScale({60, 1, 60});
  kit::FpsArrow& arrow = Arrow();
  arrow.Launch({0, 5, 0}, {0, 0, 32}, 1, nullptr);
  Frames(40);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], ground) << "layer 2 stops an arrow";
  EXPECT_FALSE(arrow.flying);
  // The scale of 60, 1, 60 is uneven, so the arrow stays in the world unparented, keeps its own
  // scale of 1 and rests 5 cm inside the face.
  EXPECT_EQ(arrow.object().parent(), nullptr) << "a child of it would be skewed";
  EXPECT_NEAR(arrow.transform().lossyScale().x, 1, 1e-4f);
  EXPECT_NEAR(arrow.transform().position().z, 10.05f, 1e-3f);
}

TEST_F(ArrowTest, HitsATargetMovingAcrossItsPath) {
  RecordHits();
  physics.SetGravity({0, 0, 0});
  eng::SceneObject* target = Box("Bird", {-4, 5, 10}, glm::vec3(1));
  auto* body = target->Add<eng::Body>();
  body->SetKinematic(true);
  kit::FpsArrow& arrow = Arrow();
  // The near face, at z = 9.5, is reached after 0.475 s, during frame 31, when the target stands
  // at x = -4 + 31 / 8 = -0.125 and so covers the line.
  arrow.Launch({0, 5, 0}, {0, 0, 20}, 1, nullptr);  // reaches z = 10 after 0.5 s
  for (int i = 0; i < 64; ++i) {
    // 8 m/s along x: over the arrow's line from 0.44 s to 0.56 s
    target->transform().SetPosition({-4 + 8 * static_cast<float>((i + 1) * kDt), 5, 10});
    Frame();
  }
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], target);
  EXPECT_EQ(arrow.object().parent(), target);
  // Where on the target the arrow struck is left open; what counts is that this offset stays the
  // same when the target is moved.
  float offset = arrow.transform().position().x - target->transform().position().x;
  target->transform().SetPosition(target->transform().position() + glm::vec3(5, 0, 0));
  EXPECT_NEAR(arrow.transform().position().x - target->transform().position().x, offset, 1e-4f);
}

// No arrowHit edit is set here, which leaves the hit to the kit. The character keeps its default
// hit points, so the expected 60 depends on that default as well as on the launch damage of 40.
TEST_F(ArrowTest, TheKitsOwnDispatchDamagesCharacters) {
  physics.SetGravity({0, 0, 0});
  eng::SceneObject* enemy = Box("Enemy", {0, 5, 10}, glm::vec3(2), 13);
  auto* character = enemy->Add<kit::CharacterDamage>();
  kit::FpsArrow& arrow = Arrow();
  arrow.Launch({0, 5, 0}, {0, 0, 32}, 40, nullptr);
  Frames(40);
  EXPECT_EQ(character->hitPoints, 60);
}

TEST_F(ArrowTest, AnArrowOutlivingItsBowStillHits) {
  RecordHits();
  physics.SetGravity({0, 0, 0});
  eng::SceneObject* bowObj = world.Create("Bow");
  auto* bow = bowObj->Add<kit::FpsWeapon>();
  Box("Wall", {0, 5, 10.5f}, glm::vec3(4, 4, 1));
  kit::FpsArrow& arrow = Arrow();
  arrow.Launch({0, 5, 0}, {0, 0, 32}, 1, bow);
  EXPECT_EQ(arrow.owner, bow);
  // The bow goes while the arrow is still in the air. The owner then reads as null, so anything
  // handling the hit has to cope with an arrow that has none.
  world.Remove(*bowObj);
  Frames(40);
  EXPECT_EQ(arrow.owner, nullptr);
  EXPECT_EQ(hits.size(), 1u);
}

TEST_F(ArrowTest, DeactivatesItselfAfterItsLifetime) {
  kit::FpsArrow& arrow = Arrow();
  arrow.lifetime = 1;
  arrow.Launch({0, 5, 0}, {0, 0, 1}, 1, nullptr);
  // One second is exactly 64 frames, so the arrow must last through frame 63 and go on the next.
  Frames(63);
  EXPECT_TRUE(arrow.object().activeSelf());
  Frames(1);
  EXPECT_FALSE(arrow.object().activeSelf());
}

TEST_F(ArrowTest, ARelaunchDropsTheRemovalCallOfItsLastFlight) {
  // The edit runs at each launch, so each flight asks for its own removal two seconds on: the
  // first is due at frame 128, the second, launched at frame 64, at frame 192. The checks fall at
  // frames 160 and 200, so a call left over from the first flight would show at the earlier one.
  edits.arrowLaunchEnd = [](kit::FpsArrow& a) { a.CallLater(kit::FpsArrow::kRetire, 2); };
  kit::FpsArrow& arrow = Arrow();
  arrow.Launch({0, 5, 0}, {0, 0, 1}, 1, nullptr);
  Frames(64);  // one second
  arrow.object().SetActive(false);
  arrow.Launch({0, 5, 0}, {0, 0, 1}, 1, nullptr);
  Frames(96);  // past the first call's time
  EXPECT_TRUE(arrow.object().activeSelf());
  Frames(40);  // past the second one's
  EXPECT_FALSE(arrow.object().activeSelf());
}

TEST_F(ArrowTest, DestroyyIsCallableByName) {
  kit::FpsArrow& arrow = Arrow();
  arrow.Launch({0, 5, 0}, {0, 0, 1}, 1, nullptr);
  // The call takes effect at once, with no frame run in between.
  EXPECT_TRUE(arrow.Call(kit::FpsArrow::kRetire));
  EXPECT_FALSE(arrow.object().activeSelf());
}

}  // namespace
