// The bullet-follow camera on a small gameplay scene: creation defaults, the damped follow step, the yaw
// swings of near and far flights, the arrival that lands the shot once, `back`, and the physics step cap.
#include "game/weapons/action_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/targets/breakable_object.h"
#include "game/level/objective_handler.h"
#include "game/rifle/rifle_pads.h"
#include "kits/sniper/sniper.h"
#include "tests/game/gameplay_fixture.h"

namespace game {
namespace {

using nlohmann::json;

constexpr float kHalfDepth = 0.25f;  // of the target box

json Scene(float targetZ) {
  return json::array({
      {{"name", "Main"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}},
      {{"name", "ActionCam"},
       {"position", {0, 0, -10}},
       {"components",
        {{{"type", "Camera"}},
         {{"type", "ActionCamraControl"}, {"Partical", "Spark"}, {"headshot", "Canvas/Head"},
          {"bodyshot", "Canvas/Body"}, {"bullets", {"Round"}}}}}},
      {{"name", "Bottle"},
       {"position", {0, 1, targetZ + kHalfDepth}},
       {"components", {{{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.5}}}, {{"type", "BreakableObject"}}}}},
      {{"name", "Canvas"},
       {"components", {{{"type", "Canvas"}}}},
       {"children", {{{"name", "Head"}, {"active", false}}, {{"name", "Body"}, {"active", false}}}}},
  });
}

class ActionCamTest : public testing_support::GameplayFixture {
 protected:
  ActionCamera& Begin(float targetZ = 41) {
    WriteTemplate("Round", {{"name", "Round"},
                            {"components", {{{"type", "Bullet"}, {"damage", 1}, {"pointLight", "Round/Glow"}}}},
                            {"children", {{{"name", "Glow"}}}}});
    WriteTemplate("Spark", {{"name", "Spark"}});
    Start(Scene(targetZ));
    return *Find("ActionCam")->Get<ActionCamera>();
  }
  // Fires from (0, 1, 0) straight ahead at the bottle through the camera.
  void Fire(ActionCamera& cam, bool head = false) {
    auto hit = app->physics().RayCast({0, 1, 0}, {0, 0, 1}, 200);
    ASSERT_TRUE(hit);
    cam.setbullet(nullptr, {0, 1, 0}, *hit, {0, 0, 0}, head);
  }
  int Count(const std::string& name) {
    int n = 0;
    app->world().Visit([&](eng::SceneObject& o) {
      n += o.name() == name && !o.removed();
      return true;
    });
    return n;
  }
  bool Broken() { return Find("Bottle")->Get<BreakableObject>()->isBroken(); }
};

TEST_F(ActionCamTest, CreationTakesTheCamerasAndSwitchesItsOwnOff) {
  auto& cam = Begin();
  EXPECT_EQ(cam.mainCam.get(), Find("Main")->Get<eng::Camera>());
  EXPECT_EQ(cam.Actioncam.get(), Find("ActionCam")->Get<eng::Camera>());
  EXPECT_FALSE(cam.Actioncam->enabled());
  EXPECT_TRUE(Find("temptargrt")) << "the mark the flight's camera follows";
  EXPECT_FALSE(cam.target);
  EXPECT_EQ(Find("ActionCam")->transform().position(), glm::vec3(0, 0, -10)) << "no target, no follow";
}

TEST_F(ActionCamTest, FollowPlacesBehindAndAboveWithDamping) {
  auto& cam = Begin();
  eng::SceneObject* car = app->world().Create("Car");
  car->transform().SetEulerAngles({0, 90, 0});
  cam.CameraSwitch(car, 10, 5);
  app->RunFrame();
  // One frame of 1/60 s: yaw 0 -> 90 by 3/60 of the way, height 0 -> 5 by 2/60.
  float yaw = glm::radians(4.5f);
  glm::vec3 p = Find("ActionCam")->transform().position();
  EXPECT_NEAR(p.x, -10 * std::sin(yaw), 1e-3);
  EXPECT_NEAR(p.z, -10 * std::cos(yaw), 1e-3);
  EXPECT_NEAR(p.y, 5.0f / 30, 1e-4);
  Seconds(10);
  p = Find("ActionCam")->transform().position();
  EXPECT_NEAR(p.x, -10, 1e-2);
  EXPECT_NEAR(p.y, 5, 1e-2);
  EXPECT_NEAR(p.z, 0, 1e-2);
  glm::vec3 look = Find("ActionCam")->transform().forward();
  EXPECT_NEAR(glm::dot(look, glm::normalize(-p)), 1, 1e-4) << "it looks at the target";
}

TEST_F(ActionCamTest, FarAndNearFlightsSwingTheYaw) {
  struct Case {
    const char* what;
    float z;
    std::vector<float> swings;  // each new value of X, from setbullet on
  };
  const Case cases[] = {
      {"far", 41, {80, 60, 40, 20, 0, -20, 0}},
      {"near", 30, {0, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& cam = Begin(c.z);
    Fire(cam);
    std::vector<float> seen{cam.X};
    for (int i = 0; i < 600 && cam.bullet; ++i) {
      app->RunFrame();
      if (cam.X != seen.back()) seen.push_back(cam.X);
    }
    EXPECT_EQ(seen, c.swings);
  }
}

TEST_F(ActionCamTest, ArrivalLandsTheShotOnceAndBackEndsIt) {
  auto& cam = Begin();
  Fire(cam);
  EXPECT_TRUE(log.Has("Bullet"));
  EXPECT_FLOAT_EQ(app->world().clock.scale, 0.00002f);
  EXPECT_TRUE(cam.Actioncam->enabled());
  eng::Ref<eng::SceneObject> glow = cam.bullet->Find("Glow");  // the bullet may be gone by the arrival
  int frames = 0;
  uint64_t steps = app->physics().stepCount();
  uint64_t mostSteps = 0;
  while (cam.Onetime && frames < 1000) {
    EXPECT_FALSE(Broken()) << "the hit lands on arrival, not at the shot";
    app->RunFrame();
    ++frames;
    mostSteps = std::max(mostSteps, app->physics().stepCount() - steps);
    steps = app->physics().stepCount();
    if (cam.Onetime) {
      EXPECT_FLOAT_EQ(app->world().clock.scale, 0.0001f);
    }
  }
  // Its flight time of real time for 41 metres.
  EXPECT_NEAR(frames / 60.0, cam.flightTime, 0.1);
  EXPECT_TRUE(Broken());
  EXPECT_TRUE(Shown("Canvas/Body"));
  EXPECT_FALSE(Shown("Canvas/Head"));
  EXPECT_TRUE(!glow || !glow->activeSelf());
  EXPECT_EQ(Count("Spark"), 1);
  EXPECT_TRUE(game::session.level.bulletCamBroke);
  EXPECT_TRUE(game::session.level.bulletCamPlaying);
  EXPECT_TRUE(log.Has("Bottle = True"));
  EXPECT_FLOAT_EQ(app->world().clock.scale, 0.2f);
  EXPECT_EQ(cam.target.get(), Find("temptargrt"));

  // The bullet has gone, so nothing freezes time again; the arrival happens once.
  int held = 0;
  for (int i = 0; i < 1000 && cam.shoot; ++i, ++held) {
    app->RunFrame();
    mostSteps = std::max(mostSteps, app->physics().stepCount() - steps);
    steps = app->physics().stepCount();
    if (cam.shoot) {
      ASSERT_FLOAT_EQ(app->world().clock.scale, 0.2f);
      ASSERT_EQ(Count("Spark"), 1);
    }
  }
  // `back`, its hold time of real time after the arrival.
  EXPECT_NEAR(held / 60.0, cam.holdTime, 1.5 / 60);
  EXPECT_FALSE(cam.bullet);
  int lines = 0;
  for (auto& l : log.lines) lines += l == "Bottle = True";
  EXPECT_EQ(lines, 1);
  EXPECT_FALSE(cam.shoot);
  EXPECT_FALSE(Shown("Canvas/Body"));
  EXPECT_FALSE(cam.Actioncam->enabled());
  EXPECT_FLOAT_EQ(app->world().clock.fixedStep, 0.02f);
  EXPECT_FLOAT_EQ(app->world().clock.scale, 1);
  EXPECT_LE(mostSteps, static_cast<uint64_t>(eng::Clock::kMaxFixedSteps));
}

// At every distance the rifle shoots (its levels' targets stand 8 to 16 m off) and at long shots, the swing
// goes its whole way and the camera has turned to the swing's end by the arrival.
TEST_F(ActionCamTest, TheSwingReachesItsEndAtEveryDistance) {
  for (float z : {8.0f, 10.0f, 12.0f, 14.0f, 16.0f, 41.0f, 60.0f, 150.0f}) {
    SCOPED_TRACE(::testing::Message() << z << " m");
    auto& cam = Begin(z);
    Fire(cam);
    bool far = cam.X == 80;  // the launch swing of a long shot
    float lowest = cam.X;
    while (cam.Onetime && cam.bullet) {
      app->RunFrame();
      lowest = std::min(lowest, cam.X);
    }
    EXPECT_EQ(cam.X, far ? 0 : 40);
    if (far) {
      EXPECT_EQ(lowest, -20) << "the launch swing went its five frames";
    }
    float yaw = Find("ActionCam")->transform().eulerAngles().y;
    EXPECT_NEAR(eng::DeltaAngle(yaw, cam.X), 0, 3) << "turned to the swing's end";
    TearDown();
  }
}

// The flight lasts its designer time in real seconds, near shot or far.
TEST_F(ActionCamTest, AFlightTakesItsFlightTimeWhateverTheDistance) {
  for (float z : {6.0f, 41.0f, 150.0f}) {
    SCOPED_TRACE(::testing::Message() << z << " m");
    auto& cam = Begin(z);
    Fire(cam);
    int frames = 0;
    while (cam.Onetime && frames < 1000) {
      app->RunFrame();
      ++frames;
    }
    EXPECT_NEAR(frames / 60.0, cam.flightTime, 0.1);
    TearDown();
  }
}

// A bullet that goes before it arrives ends the flight, rather than leaving time frozen.
TEST_F(ActionCamTest, ABulletGoneMidFlightEndsIt) {
  auto& cam = Begin();
  Fire(cam);
  app->RunFrame();
  app->world().Remove(*cam.bullet);
  app->RunFrame();
  app->RunFrame();
  EXPECT_FALSE(cam.shoot);
  EXPECT_FLOAT_EQ(app->world().clock.scale, 1);
  EXPECT_FLOAT_EQ(app->world().clock.fixedStep, 0.02f);
  EXPECT_FALSE(cam.Actioncam->enabled());
}

TEST_F(ActionCamTest, AHeadShotShowsItsBannerAndADialogKeepsTimeStopped) {
  auto& cam = Begin(20);
  Fire(cam, true);
  for (int i = 0; i < 600 && cam.Onetime; ++i) app->RunFrame();
  EXPECT_TRUE(Shown("Canvas/Head"));
  EXPECT_FALSE(Shown("Canvas/Body"));
  app->world().clock.SetScale(0);  // a failure dialog
  cam.back();
  EXPECT_EQ(app->world().clock.scale, 0);
  EXPECT_FALSE(Shown("Canvas/Head"));
}

TEST_F(ActionCamTest, LeavingTheSceneMidFlightRestoresThePhysicsStep) {
  auto& cam = Begin();
  Fire(cam);
  Frames(3);
  EXPECT_LT(app->world().clock.fixedStep, 0.001f);
  app->world().Remove(*Find("ActionCam"));
  app->RunFrame();
  EXPECT_FLOAT_EQ(app->world().clock.fixedStep, 0.02f);
}

TEST_F(ActionCamTest, OnlyTheWinningShotFliesAndOnlyWithTheBulletCamera) {
  auto& cam = Begin(20);
  auto* objectives = app->world().Create("Objectives")->Add<ObjectiveHandler>();
  Objective kill;
  kill.associatedObjects.resize(2);
  objectives->AllObjectives = {Level{{kill}}};
  app->RunFrame();
  objectives->InitObjectiveMech();
  glm::vec3 origin{0, 1, 0}, ahead{0, 0, 1};
  EXPECT_FALSE(cam.TakeWinningShot(origin, ahead, 1)) << "two targets left";
  objectives->Enemies = 1;
  EXPECT_FALSE(cam.TakeWinningShot(origin, ahead, 0.1f)) << "a shot that does not break it";
  EXPECT_FALSE(cam.TakeWinningShot(origin, {0, 1, 0}, 1)) << "a miss";

  // The rifle's shot goes through the game's edit, which asks the stored switch first.
  auto* gun = app->world().Create("Rifle")->Add<kit::SniperGun>();
  auto& take = SniperKitEdits().takeShot;
  ASSERT_TRUE(take);
  EXPECT_FALSE(take(*gun, origin, ahead)) << "bullet camera off";
  app->store().SetInt(ActionCamera::kBulletCamKey, 1);
  EXPECT_TRUE(take(*gun, origin, ahead));
  EXPECT_TRUE(cam.shoot);
  EXPECT_FALSE(Broken());
  for (int i = 0; i < 600 && cam.Onetime; ++i) app->RunFrame();
  EXPECT_TRUE(Broken());
  EXPECT_EQ(objectives->Enemies, 0) << "the break counts on arrival";
}

}  // namespace
}  // namespace game
