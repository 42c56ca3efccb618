// Ray-cast bullets in a bare world with physics: flight and hit, the receiver before the damage message
// to the object and its parents, skipped walls' layer 3, props on layer 2 stopping it, the game's common step and the decay effect, hit-scan
// shots, the range, and the end of a flight steered from outside.
#include "kits/bulletcam/bullet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "kits/bulletcam/bullet_edits.h"
#include "tests/common/frames.h"
#include "tests/engine/physics/physics_fixture.h"

namespace kit {
namespace {

// Fires flying bullets and instant shots at boxes and records who was told about the hit, and in
// what order. Each target box and its parent carry a probe that takes damage by method name, and
// the probes and the common hit step append to this one list. The step is a shared hook that the
// fixture sets before each test and clears afterwards. The list is global as well, so it has to be
// emptied before each test for the order checks to hold.
std::vector<std::string> events;

// Takes damage messages by name, like a breakable target.
class DamageProbe : public eng::Behaviour {
  ENG_CLASS(DamageProbe)
 public:
  float taken = 0;
  void ApplyDamage(float d) {
    taken += d;
    events.push_back(object().name() + " damage");
  }
  // The factor of 10 shows which method a message reached: damage 1.5 arrives as 15 here and as
  // 1.5 through ApplyDamage.
  void Hurt(float d) { taken += 10 * d; }
  static void Reflect(eng::ClassBuilder<DamageProbe>& c) {
    c.Method("ApplyDamage", &DamageProbe::ApplyDamage);
    c.Method("Hurt", &DamageProbe::Hurt);
  }
};

class BulletTest : public testing_support::PhysicsTest {
 protected:
  void SetUp() override {
    events.clear();
    edits.hitStep = [](HitReceiver& r, const eng::RayHit&) {
      events.push_back(r.object().name() + " step");
      return true;
    };
    decay = std::make_shared<eng::Template>();
    decay->name = "Decay";
    decay->prototype = world.NewDetached("Decay");
  }

  // A 1 m box whose near face is at z = `face`, under a parent that also takes damage.
  eng::SceneObject* Target(const std::string& name, float face, int layer = 0) {
    eng::SceneObject* parent = Object(name + " group", {0, 0, 0});
    parent->Add<DamageProbe>();
    // The box is centred half a metre behind its near face: face 5 gives a centre at 5.5. The
    // parent sits at the origin, so attaching the box to it does not change these numbers.
    eng::SceneObject* t = Object(name, {0, 0, face + 0.5f}, layer);
    t->SetParent(parent);
    AddBox(t, glm::vec3(1));
    t->Add<DamageProbe>();
    return t;
  }
  Bullet* Fire(float speed, float damage = 2) {
    eng::SceneObject* o = Object("Bullet", {0, 0, 0});
    auto* b = o->Add<Bullet>();
    b->speed = speed;
    b->damage = damage;
    return b;
  }
  int Live(const std::string& name) {
    int n = 0;
    world.Visit([&](eng::SceneObject& o) {
      // The comparison adds 1 or 0. Removed objects are left out because the visit can still come
      // across them.
      n += o.name() == name && !o.removed();
      return true;
    });
    return n;
  }
  void Frames(int n) { testing_support::Frames(world, n); }

  std::shared_ptr<eng::Template> decay;
  BulletEdits edits;  // the test's, handed to each receiver it makes
};

TEST_F(BulletTest, FliesAtItsSpeedAndLandsReceiverThenDamageUpwards) {
  eng::SceneObject* t = Target("Plate", 5);
  auto* receiver = t->Add<BodyHitReceiver>();
  receiver->edits = &edits;
  receiver->multiplier = 3;
  receiver->decayEffect = decay;
  Bullet* b = Fire(60);  // a metre a frame
  eng::Ref<eng::SceneObject> bullet(&b->object());
  Frames(4);
  EXPECT_NEAR(b->transform().position().z, 4, 1e-4);
  EXPECT_TRUE(events.empty());
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"Plate step", "Plate damage", "Plate group damage"}));
  EXPECT_FLOAT_EQ(receiver->hitPoints, 100 - 2 * 3);
  EXPECT_FLOAT_EQ(t->Get<DamageProbe>()->taken, 2);
  EXPECT_FALSE(bullet) << "a bullet goes once it has hit";
  ASSERT_EQ(Live("Decay"), 1);
  EXPECT_NEAR(world.FindByName("Decay")->transform().position().z, 5, 1e-4);
}

TEST_F(BulletTest, ReceiversAndTheCommonStep) {
  struct Case {
    const char* what;
    bool head;
    bool hasStep;
    bool stepAllows;
    float hitPointsAfter;
    int decays;
  };
  const Case cases[] = {
      {"head, decay allowed", true, true, true, 100 - 2 * 2, 1},
      {"body, gate closed", false, true, false, 100 - 2, 0},
      {"no game step", false, false, false, 100 - 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.Clear();
    edits.hitStep = nullptr;
    if (c.hasStep) edits.hitStep = [&c](HitReceiver&, const eng::RayHit&) { return c.stepAllows; };
    eng::SceneObject* t = Target("Man", 3);
    HitReceiver* r = c.head ? static_cast<HitReceiver*>(t->Add<HeadHitReceiver>()) : t->Add<BodyHitReceiver>();
    r->decayEffect = decay;
    r->edits = &edits;
    ASSERT_TRUE(Shoot(world, {0, 0, 0}, {0, 0, 1}, 2));
    float left = c.head ? static_cast<HeadHitReceiver*>(r)->hitPoints : static_cast<BodyHitReceiver*>(r)->hitPoints;
    EXPECT_FLOAT_EQ(left, c.hitPointsAfter);
    EXPECT_FLOAT_EQ(t->Get<DamageProbe>()->taken, 2) << "the damage message is never gated";
    EXPECT_EQ(Live("Decay"), c.decays);
  }
}

TEST_F(BulletTest, TheWallsLayerIsSkippedAndTheMessageNameIsTheBullets) {
  Target("Shield", 2, 3);
  eng::SceneObject* back = Target("Back", 6);
  Bullet* b = Fire(0, 1.5f);
  b->damageMessage = "Hurt";
  Frames(1);
  EXPECT_FLOAT_EQ(back->Get<DamageProbe>()->taken, 15);
  EXPECT_FLOAT_EQ(back->parent()->Get<DamageProbe>()->taken, 15);
  EXPECT_FLOAT_EQ(world.FindByName("Shield")->Get<DamageProbe>()->taken, 0);
}

TEST_F(BulletTest, HitScanAndRange) {
  Target("Far", 20);
  // Hit-scan: the hit at once, the shot's object gone at the frame's end.
  auto hit = Shoot(world, {0, 0, 0}, {0, 0, 1}, 1);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Far");
  EXPECT_NEAR(hit->point.z, 20, 1e-4);
  EXPECT_FALSE(Shoot(world, {0, 0, 0}, {0, 1, 0}, 1)) << "a miss";
  Frames(1);
  EXPECT_EQ(Live("Bullet"), 0);

  // A bullet that flies its range without a hit goes too.
  Bullet* b = Fire(60);
  // At a metre a frame it has flown 3 m after three frames and passes 3.5 m in the fourth.
  b->range = 3.5f;
  eng::Ref<eng::SceneObject> bullet(&b->object());
  // Turned along x, away from the box at z = 20, so that the range is what ends the flight.
  b->transform().SetRotation(eng::LookRotation({1, 0, 0}));
  Frames(3);
  EXPECT_TRUE(bullet);
  Frames(1);
  EXPECT_FALSE(bullet);
}

TEST_F(BulletTest, ArriveLandsTheLastStretchOrJustGoes) {
  eng::SceneObject* t = Target("Bottle", 10);
  Bullet* b = Fire(60);
  b->SetEnabled(false);  // steered from outside
  // Leaves 0.8 m to the face at z = 10, the stretch that Arrive has to check for a hit.
  b->transform().SetPosition({0, 0, 9.2f});
  eng::Ref<eng::SceneObject> bullet(&b->object());
  ASSERT_TRUE(b->Arrive({0, 0, 10}));
  EXPECT_FLOAT_EQ(t->Get<DamageProbe>()->taken, 2);
  Frames(1);
  EXPECT_FALSE(bullet);

  Bullet* miss = Fire(60);
  miss->transform().SetPosition({5, 0, 0});
  eng::Ref<eng::SceneObject> missed(&miss->object());
  // The path runs at x = 5 while the box reaches x = 0.5, so there is no hit, yet the bullet is
  // removed all the same.
  EXPECT_FALSE(miss->Arrive({5, 0, 10}));
  Frames(1);
  EXPECT_FALSE(missed);
}

}  // namespace
}  // namespace kit
