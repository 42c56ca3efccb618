// The bow on its own clock and sight: draws made in the slow motion of the last launch loose as the draw
// rules allow (and a refused release is noted), and a full draw at what the sight covers hits it.
#include <gtest/gtest.h>

#include <string>

#include "tests/kits/fps/fps_fixture.h"

namespace {

using fps_testing::FpsTest;

class BowSightTest : public FpsTest {
 protected:
  kit::FpsWeapon& Bow(float speed) {
    auto tpl = ArrowTemplate();
    Player(1, [&](int, kit::FpsWeapon& w) {
      w.fireOnRelease = true;
      w.arrowTemplate = tpl;
      w.ammo = 30;
      w.bulletsLeft = 1;
      w.drawTime = 1;
      w.fireRate = 0.4f;
      w.releaseTime = 0.3f;
      w.arrowSpeed = speed;
      w.minDraw = 0.35f;
    });
    return *weapons[0];
  }
};

// Frames are 1/64 s: the gate stays shut 0.4 s (25.6 frames) after each launch, in real time, while each
// launch drops the time scale to 0.001.
TEST_F(BowSightTest, DrawsInTheLaunchSlowMotionLooseAsTheRulesAllow) {
  edits.arrowLaunchBegin = [](kit::FpsArrow& a) { a.StartCamEffect(); };
  kit::FpsWeapon& bow = Bow(40);
  struct Draw {
    int gap, hold;  // frames since the last release, frames held
    bool loosed;
  } script[] = {
      {0, 72, true},                                                          // a full draw
      {6, 6, false},                                                          // let go inside the gate
      {16, 6, true},                                                          // pressed once the gate is open
      {24, 6, true}, {24, 6, true}, {24, 6, true}, {24, 6, true}, {24, 6, true},  // pressed just before it opens
      {10, 4, false},
      {30, 2, true}, {30, 2, true}, {30, 40, true},
      {3, 3, false},
  };
  int row = 0, expected = 0;
  for (const Draw& d : script) {
    SCOPED_TRACE("draw " + std::to_string(row++));
    Frames(d.gap);
    int shots = bow.shots;
    double refusal = bow.lastRefusalTime;
    fire = true;
    Frames(d.hold);
    fire = false;
    Frame();
    expected += d.loosed;
    EXPECT_EQ(bow.shots, shots + (d.loosed ? 1 : 0));
    EXPECT_EQ(bow.lastRefusalTime != refusal, !d.loosed) << "a refused release is noted";
    if (row > 1) {
      EXPECT_LT(world.clock.scale, 0.05f) << "made in the slow motion";
    }
  }
  EXPECT_EQ(bow.shots, expected);
  EXPECT_EQ(bow.ammo, 30 - expected);
}

TEST_F(BowSightTest, APausedGameNeitherDrawsNorRefuses) {
  kit::FpsWeapon& bow = Bow(40);
  world.clock.SetScale(0);
  fire = true;
  Frames(40);
  fire = false;
  Frame();
  EXPECT_EQ(bow.drawTimer, 0);
  EXPECT_EQ(bow.shots, 0);
  EXPECT_LT(bow.lastRefusalTime, 0);
}

// The bow levels' targets: paper targets (0.5 m square), melons (radius 0.135) and birds (radius 0.13), from
// 9 to 22 m, at their heights; the slowest and the fastest bow.
TEST_F(BowSightTest, AFullDrawAtWhatTheSightCoversHitsIt) {
  struct Target {
    const char* kind;
    float distance, height, side;  // side: -1 left, 1 right
  } targets[] = {
      {"paper", 9, 1.05f, 0},  {"paper", 12, 1.45f, -1}, {"paper", 15, 1.2f, 1}, {"paper", 20, 1.45f, 0},
      {"paper", 22, 1.05f, 1}, {"melon", 9, 1.9f, 0},     {"melon", 12, 1.45f, 1}, {"melon", 15, 1.6f, -1},
      {"melon", 20, 1.9f, 0},  {"melon", 22, 1.45f, -1},  {"bird", 13, 1.3f, 0},   {"bird", 16, 1.8f, 1},
      {"bird", 18, 1.5f, -1},  {"bird", 22, 1.8f, 0},
  };
  for (float speed : {40.0f, 55.0f}) {
    Bow(speed);
    camera->transform().SetPosition({0, 1.6f, 0});
    eng::SceneObject* hitObject = nullptr;
    edits.arrowHit = [&](kit::FpsArrow&, const eng::RayHit& hit, float) { hitObject = hit.object; };
    for (const Target& t : targets) {
      SCOPED_TRACE(::testing::Message() << t.kind << " at " << t.distance << " m, " << t.height << " m high, "
                                        << speed << " m/s");
      glm::vec3 at{t.side * 0.25f * t.distance, t.height, t.distance};
      eng::SceneObject* target = world.Create(t.kind);
      target->transform().SetPosition(at);
      if (std::string(t.kind) == "paper")
        target->Add<eng::BoxCollider>()->SetSize({0.5f, 0.5f, 0.02f});
      else
        target->Add<eng::SphereCollider>()->SetRadius(std::string(t.kind) == "melon" ? 0.135f : 0.13f);
      target->transform().SetRotation(eng::LookRotation(at - camera->transform().position()));
      camera->transform().SetRotation(eng::LookRotation(at - camera->transform().position()));
      hitObject = nullptr;
      fire = true;
      Frames(70);  // past full draw
      fire = false;
      Frame();
      for (int i = 0; i < 200 && !hitObject; ++i) Frame();
      EXPECT_EQ(hitObject, target) << "hit " << (hitObject ? hitObject->name() : "nothing");
      world.Remove(*target);
      Frames(30);  // past the gate
    }
    // A partial draw is not sighted: it drops under a far target.
    eng::SceneObject* far = world.Create("far");
    far->transform().SetPosition({0, 1.6f, 22});
    far->Add<eng::BoxCollider>()->SetSize({0.5f, 0.5f, 0.02f});
    camera->transform().SetRotation(glm::quat(1, 0, 0, 0));
    hitObject = nullptr;
    fire = true;
    Frames(20);
    fire = false;
    Frame();
    for (int i = 0; i < 300 && !hitObject; ++i) Frame();
    EXPECT_NE(hitObject, far);
    world.Remove(*far);
    Frames(2);
    edits = {};
    world.Remove(*playerObj);
    weapons.clear();
    Frames(2);
  }
}

}  // namespace
