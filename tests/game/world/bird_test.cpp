// Birds in the real bow levels 16 to 20: enough of them, each a breakable target on the arrows' layers,
// about half flying loops that run on scaled time and can be predicted from their own tracks, and a hit
// that counts once, clears the way and drops the fallen bird where the bird was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/animation/animation.h"
#include "game/targets/breakable_object.h"
#include "game/level/objective_handler.h"
#include "game/progress/keys.h"
#include "kits/fps/fps_player.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;

// Opens the gameplay scene at the bird levels and checks the birds through their transforms,
// animators and physics rays. Open replaces the whole session, and Start then presses Play so that
// the clock runs. Birds lists the breakable targets and marks the flying ones by their Animator,
// while ColliderCentre and RayMeets tell whether an arrow's ray would find a bird. Objects and
// animators belong to the session, so pointers to them are good only until the next Open.
constexpr int kFirstBirdLevel = 16;
constexpr int kLastBirdLevel = 20;
// Bits 0 and 1 stand for layers 0 and 1, so a ray with this mask passes a bird on layer 2 or
// above.
constexpr uint32_t kArrowLayers = 0b11;
const glm::vec3 kEye(1.5f, 1.56f, 7.3f);

struct Bird {
  eng::SceneObject* object = nullptr;
  eng::Animator* flight = nullptr;  // null for a perched bird
};

class BirdLevelTest : public ::testing::Test {
 protected:
  // Mode 1 is the bow, which reads its level from kCurrentLevel; the gun has a key of its own.
  void Open(int level) {
    session.reset();
    session.emplace(data.path(), "GamePlay 7",
                    testing_support::Prefs{{keys::kMode, "1"},
                                           {keys::kCurrentLevel, std::to_string(level)},
                                           {keys::kLevelOpen, std::to_string(level)}});
  }
  GameSession& s() { return *session; }
  // Past the Play button, so the clock runs.
  void Start() {
    s().Seconds(0.6);
    s().Tap("UiCanvas/Play");
    s().Seconds(1);
  }
  // Counts the objects named by the first objective of the current level. Without a handler it
  // gives -1, which fails the caller's check for more than 0 instead of reading through null.
  int Wanted() {
    ObjectiveHandler* h = game::session.scene.objectiveHandler;
    return h ? static_cast<int>(h->AllObjectives.at(h->currentLevel).All.at(0).associatedObjects.size()) : -1;
  }
  // Keeps the order of the group's children, which the first test needs to match index k with
  // "Target k+1". A missing group gives an empty list.
  std::vector<Bird> Birds() {
    std::vector<Bird> birds;
    eng::SceneObject* group = s().world().FindByName("Level Targets");
    if (!group) return birds;
    for (size_t i = 0; eng::SceneObject* t = group->Child(i); ++i)
      if (t->Get<BreakableObject>()) birds.push_back({t, t->Get<eng::Animator>()});
    return birds;
  }
  // Takes the sphere's offset to world space; the 1 in the fourth component lets the bird's
  // position count. Without a sphere the result is the bird's own origin.
  static glm::vec3 ColliderCentre(const eng::SceneObject& bird) {
    auto* sphere = bird.Get<eng::SphereCollider>();
    glm::vec3 local = sphere ? sphere->center() : glm::vec3(0);
    return glm::vec3(bird.transform().localToWorld() * glm::vec4(local, 1));
  }
  // Looks through all hits along the ray and not just the nearest, so another object in front does
  // not hide the bird.
  bool RayMeets(const eng::SceneObject& bird, glm::vec3 at) {
    for (const eng::RayHit& hit : s().app().physics().RayCastAll(kEye, at - kEye, 60, kArrowLayers))
      if (hit.object == &bird) return true;
    return false;
  }

  testing_support::TempDir data;
  testing_support::LogCapture log;
  std::optional<GameSession> session;
};

TEST_F(BirdLevelTest, EveryBirdLevelHasItsBirdsReadyForArrowsAndAboutHalfFly) {
  for (int level = kFirstBirdLevel; level <= kLastBirdLevel; ++level) {
    SCOPED_TRACE(::testing::Message() << "bow " << level);
    Open(level);
    int wanted = Wanted();
    ASSERT_GT(wanted, 0);
    std::vector<Bird> birds = Birds();
    // A level may hold more birds than its objective names; this check also keeps birds[k] in
    // range below.
    ASSERT_GE(static_cast<int>(birds.size()), wanted);
    int flying = 0;
    for (int k = 0; k < wanted; ++k) {
      const eng::SceneObject& bird = *birds[k].object;
      SCOPED_TRACE(bird.Path());
      EXPECT_EQ(bird.name(), "Target " + std::to_string(k + 1)) << "the objective names the first ones";
      EXPECT_TRUE(bird.Get<eng::Collider>());
      EXPECT_TRUE(bird.Get<BreakObjects>());
      EXPECT_LE(bird.layer(), 1);
      // An arrow into an object with this tag adds to the melon count, which a bird must not do.
      EXPECT_NE(bird.tag(), "watermelon");
      ASSERT_TRUE(bird.Child(0));
      EXPECT_EQ(bird.Child(0)->name(), "Flap");
      // Only a flying bird beats its wings.
      EXPECT_EQ(bird.Child(0)->Get<eng::Animator>() != nullptr, birds[k].flight != nullptr);
      flying += birds[k].flight != nullptr;
    }
    // Twice the flyers may differ from the wanted number by one at most: of 4 birds exactly 2 fly,
    // of 5 either 2 or 3.
    EXPECT_GE(2 * flying, wanted - 1);
    EXPECT_LE(2 * flying, wanted + 1);
  }
}

TEST_F(BirdLevelTest, FlyingBirdsLoopOnScaledTimeAsTheirTracksForetell) {
  for (int level = kFirstBirdLevel; level <= kLastBirdLevel; ++level) {
    SCOPED_TRACE(::testing::Message() << "bow " << level);
    Open(level);
    std::vector<Bird> birds = Birds();
    Start();
    std::vector<glm::vec3> frozen;
    s().world().clock.SetScale(0);
    for (const Bird& b : birds) frozen.push_back(b.object->transform().position());
    s().Seconds(0.5);
    // Had something raised the scale during the wait, the comparison of positions would say
    // nothing about frozen time.
    ASSERT_EQ(s().world().clock.scale, 0);
    for (size_t i = 0; i < birds.size(); ++i)
      EXPECT_EQ(birds[i].object->transform().position(), frozen[i]) << birds[i].object->Path() << " at scale 0";
    s().world().clock.SetScale(1);

    std::vector<glm::vec3> before, foretold, flapAt;
    for (const Bird& b : birds) {
      before.push_back(b.object->transform().position());
      // Half a second ahead matches the 30 frames run below at 60 a second. The track gives a
      // local position, so a perched bird's own local position stands in for it.
      auto ahead = b.flight ? b.flight->SampleAhead("", eng::TrackProperty::Position, 0.5f) : std::nullopt;
      foretold.push_back(ahead ? glm::vec3(*ahead) : b.object->transform().localPosition());
      flapAt.push_back(b.object->Child(0)->transform().localPosition());
    }
    // The roll is kept for each frame because a wing may be at the same angle at the start and at
    // the end.
    std::vector<std::vector<float>> wingRolls(birds.size());
    for (int f = 0; f < 30; ++f) {
      s().Frames(1);
      for (size_t i = 0; i < birds.size(); ++i)
        wingRolls[i].push_back(birds[i].object->Find("Flap/Wing R")->transform().localEulerAngles().z);
    }
    for (size_t i = 0; i < birds.size(); ++i) {
      const eng::SceneObject& bird = *birds[i].object;
      SCOPED_TRACE(bird.Path());
      float moved = glm::distance(bird.transform().position(), before[i]);
      auto [low, high] = std::minmax_element(wingRolls[i].begin(), wingRolls[i].end());
      if (birds[i].flight) {
        EXPECT_GT(moved, 0.5f);
        // At 2 to 3 m/s half a second covers 1 to 1.5 m of path. The lower bound is looser because
        // the straight distance across a curve is shorter than the path.
        EXPECT_LT(moved, 1.6f) << "2 to 3 m/s";
        EXPECT_LT(glm::distance(bird.transform().localPosition(), foretold[i]), 1e-3f);
        EXPECT_GT(*high - *low, 30) << "the wings beat";
      } else {
        EXPECT_EQ(moved, 0);
        EXPECT_EQ(*high - *low, 0);
      }
      EXPECT_EQ(bird.Child(0)->transform().localPosition(), flapAt[i]) << "the model stays on the bird";
    }

    // Slow motion slows the flight with it.
    eng::Animator* flight = nullptr;
    for (const Bird& b : birds)
      if (b.flight) flight = b.flight;
    ASSERT_TRUE(flight);
    float length = flight->current()->clip.Duration();
    kit::FpsPlayer::instance->bulletTime = false;  // the weapon kit would ease the scale back to 1
    s().world().clock.SetScale(0.5f);
    float from = flight->time();
    s().Frames(6);
    // Adding the length keeps the difference positive when the loop restarts in between: with a
    // length of 8, going from 7.98 to 0.03 gives 0.05. Without a restart fmod takes the added
    // length off again. Six frames at half scale are 6 / 60 * 0.5 = 0.05 s.
    float passed = std::fmod(flight->time() - from + length, length);
    EXPECT_NEAR(passed, 0.05f, 1e-3f);
  }
}

TEST_F(BirdLevelTest, AHitFlyingBirdCountsOnceClearsTheWayAndFallsFromWhereItWas) {
  Open(kFirstBirdLevel);
  Start();
  Bird flyer;
  for (const Bird& b : Birds())
    if (b.flight) flyer = b;
  ASSERT_TRUE(flyer.object);
  eng::SceneObject& bird = *flyer.object;
  // The ray must find the bird before the hit, or the misses checked later would prove nothing.
  ASSERT_TRUE(RayMeets(bird, ColliderCentre(bird))) << "an arrow's ray finds the flying bird";

  ObjectiveHandler& h = *game::session.scene.objectiveHandler;
  int left = h.Enemies;
  // Kept from before the hit, because the bird flies on and its collider's centre moves with it.
  glm::vec3 centre = ColliderCentre(bird);
  bird.Get<BreakableObject>()->ApplyDamage(1);
  bird.Get<BreakableObject>()->ApplyDamage(1);
  EXPECT_EQ(h.Enemies, left - 1) << "counted once";
  // No frame has run since the hit, so the bird must be out of the ray's way within ApplyDamage
  // itself.
  EXPECT_FALSE(RayMeets(bird, ColliderCentre(bird))) << "a second arrow passes at once";
  // It shows the hit for a moment while it flies on, then falls from where that frame found it.
  int frames = 0;
  // The pose is read again before each frame, so after the loop it is the one the bird had going
  // into the frame that hid its model. The limit of 30 frames ends the loop if the model never
  // goes.
  glm::vec3 where = bird.transform().position();
  glm::quat turn = bird.transform().rotation();
  while (bird.Child(0)->activeSelf() && frames < 30) {
    where = bird.transform().position(), turn = bird.transform().rotation();
    s().Frames(1), ++frames;
  }
  EXPECT_LE(frames, 8);
  EXPECT_FALSE(bird.Child(0)->activeSelf()) << "the flying model is hidden";

  eng::SceneObject* fallen = nullptr;
  s().world().Visit([&](eng::SceneObject& o) {
    // A bird carries a child of this name from the start, so only one without a parent is the body
    // that was let go.
    if (o.name() == "Fallen" && o.parent() == nullptr) fallen = &o;
    return true;
  });
  ASSERT_TRUE(fallen);
  EXPECT_TRUE(fallen->activeInHierarchy());
  EXPECT_LT(glm::distance(fallen->transform().position(), where), 1e-4f);
  // A quaternion and its negative are the same rotation, so a dot product near -1 counts as equal
  // too.
  EXPECT_NEAR(std::abs(glm::dot(fallen->transform().rotation(), turn)), 1, 1e-4f);
  EXPECT_LT(glm::distance(fallen->transform().lossyScale(), bird.transform().lossyScale()), 1e-5f);

  s().Seconds(0.5);
  EXPECT_LT(fallen->transform().position().y, where.y - 0.5f) << "it falls";
  EXPECT_FALSE(RayMeets(bird, centre)) << "a second arrow passes where it was";
  EXPECT_FALSE(RayMeets(bird, ColliderCentre(bird))) << "and where it flies on";
  EXPECT_EQ(h.Enemies, left - 1);
}

TEST_F(BirdLevelTest, ABirdWithoutItsFlapScattersLikeABottle) {
  Open(kFirstBirdLevel);
  Start();
  eng::SceneObject& bird = *Birds().at(0).object;
  eng::SceneObject& model = *bird.Child(0);
  // The break finds the flying model by its name, so renaming it is enough to make this a bird
  // without one.
  model.SetName("Model");
  eng::SceneObject* chunk = bird.Find("Fallen");
  ASSERT_TRUE(chunk);
  auto bodies = [&] {
    int n = 0;
    // The comma adds 1 for a matching name and still returns true, as the visitor in the test
    // above does.
    s().world().Visit([&](eng::SceneObject& o) { return n += o.name() == "Fallen", true; });
    return n;
  };
  // Birds hold children named "Fallen" already, so the test compares two counts and does not
  // expect zero.
  int before = bodies();
  bird.Get<BreakableObject>()->ApplyDamage(1);
  s().Seconds(0.2);
  EXPECT_EQ(bodies(), before) << "no falling body is made";
  EXPECT_TRUE(model.activeSelf());
  ASSERT_TRUE(chunk->parent());
  EXPECT_EQ(chunk->parent()->name(), "Debris") << "its chunks go loose";
  // Once it is no longer kinematic, physics moves the chunk.
  EXPECT_FALSE(chunk->Get<eng::Body>()->kinematic());
}

}  // namespace
}  // namespace game
