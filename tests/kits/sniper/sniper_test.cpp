// The sniper rig in a bare world with physics: shots from the screen centre under the fire rate and the
// rounds, the reload, the game's edits, the zoom toggle, steps and scope, and the player's look, walk and jump.
#include "kits/sniper/sniper.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "kits/bulletcam/bullet.h"
#include "tests/common/frames.h"
#include "tests/engine/physics/physics_fixture.h"

namespace kit {
namespace {

// Mounts a camera, a SniperGun and its GunHolder on one object at height 1, facing a box target
// with a hit receiver straight ahead on +Z. The tests drive the holder rather than the gun, then
// read rounds, hit points, zoom and scope state back from the parts. Time passes only through
// Frame and Seconds, so the fire rate and the reload advance by whole frames. SetUp hands the gun
// a pointer to the fixture's edits, which lets a test fill in its hooks afterwards.
class SniperTest : public testing_support::PhysicsTest {
 protected:
  void SetUp() override {
    eng::SetSurfaceSize({1280, 720});
    eng::SceneObject* rig = Object("Rig", {0, 1, 0});
    view = rig->Add<eng::Camera>();
    gun = rig->Add<SniperGun>();
    gun->fireRate = 0.5f;
    gun->edits = &edits;
    gun->clipSize = gun->bulletsLeft = 2;
    gun->bulletsReserve = 3;
    gun->reloadTime = 1;
    gun->zoomFOVLists = {20, 10, 5};
    holder = rig->Add<GunHolder>();
    holder->currentGun = gun;
    holder->camera = view;
    scope = Object("Scope", {0, 0, 0});
    holder->scopeOverlay = scope;
    eng::SceneObject* target = Object("Target", {0, 1, 10.5f});
    AddBox(target, glm::vec3(1));
    body = target->Add<BodyHitReceiver>();
    Frame();
  }
  // GunHolder::zoomed belongs to the class, not to this rig, so it would otherwise carry over into
  // the next test.
  void TearDown() override { ResetSniperState(); }
  void Frame() { testing_support::Frame(world); }
  // Rounds to whole frames at 60 a second: 0.6 s gives 36 frames.
  void Seconds(float s) { testing_support::Frames(world, static_cast<int>(s * 60 + 0.5f)); }

  eng::Camera* view = nullptr;
  SniperGun* gun = nullptr;
  GunHolder* holder = nullptr;
  eng::SceneObject* scope = nullptr;
  BodyHitReceiver* body = nullptr;
  SniperEdits edits;  // the test's, handed to the gun
};

TEST_F(SniperTest, ShotsKeepTheFireRateAndReloadFromTheReserve) {
  int entries = 0, allowed = 0, bolts = 0;
  edits.shotBegin = [&](SniperGun&) { ++entries; };
  edits.fireAllowed = [&](SniperGun&) { ++allowed; };
  edits.boltShot = [&](SniperGun&) { ++bolts; };
  holder->Shoot();
  EXPECT_FLOAT_EQ(body->hitPoints, 99) << "from the screen centre straight ahead";
  holder->Shoot();  // too soon
  EXPECT_EQ(gun->bulletsLeft, 1);
  Seconds(0.6f);
  holder->Shoot();
  EXPECT_EQ(gun->bulletsLeft, 0);
  EXPECT_TRUE(gun->reloading());
  // The reload takes 1 s. This stop is 0.6 s into it, and the 0.5 s below ends it at 1.1 s.
  Seconds(0.6f);
  holder->Shoot();  // past the fire rate, but reloading
  EXPECT_EQ(gun->bulletsLeft, 0);
  Seconds(0.5f);
  EXPECT_EQ(gun->bulletsLeft, 2);
  EXPECT_EQ(gun->bulletsReserve, 1);
  // The hooks mark three depths of a shot. All four calls begin, the early second one stops at the
  // fire rate, and the fourth passes that but stops at the reload, so only two bolts fire.
  EXPECT_EQ(entries, 4);
  EXPECT_EQ(allowed, 3);
  EXPECT_EQ(bolts, 2);
  EXPECT_FLOAT_EQ(body->hitPoints, 98);
}

TEST_F(SniperTest, TheGameMayTakeTheShotsDeliveryOver) {
  glm::vec3 seenDirection{0};
  edits.takeShot = [&](SniperGun&, glm::vec3, glm::vec3 d) {
    seenDirection = d;
    return true;
  };
  holder->Shoot();
  EXPECT_FLOAT_EQ(body->hitPoints, 100);
  EXPECT_EQ(gun->bulletsLeft, 1) << "the round is spent all the same";
  EXPECT_NEAR(seenDirection.z, 1, 1e-5);
}

TEST_F(SniperTest, ZoomTogglesStepsAndShowsTheScope) {
  holder->ZoomToggle();
  EXPECT_TRUE(GunHolder::zoomed);
  Frame();
  EXPECT_TRUE(scope->activeSelf());
  EXPECT_FLOAT_EQ(view->fieldOfView, 20);
  for (int d : {1, 1, 1}) holder->ZoomStep(d);
  EXPECT_EQ(gun->zoomIndex, 2) << "stops at the list's end";
  // A step of 0 counts as a step back: the index goes from 2 to 1, which is the 10 degree entry.
  holder->ZoomStep(0);
  Frame();
  EXPECT_FLOAT_EQ(view->fieldOfView, 10);
  for (int d : {-1, -1}) holder->ZoomStep(d);
  EXPECT_EQ(gun->zoomIndex, 0);
  holder->ZoomToggle();
  Frame();
  EXPECT_FALSE(scope->activeSelf());
  EXPECT_FLOAT_EQ(view->fieldOfView, 60);

  holder->currentGun = nullptr;
  holder->ZoomToggle();
  EXPECT_FALSE(GunHolder::zoomed) << "no gun, no zoom";
}

TEST_F(SniperTest, PlayerLooksWalksAndJumps) {
  eng::SceneObject* body = Object("Player", {0, 0, 0});
  eng::SceneObject* head = Object("Head", {0, 1.6f, 0});
  head->SetParent(body);
  auto* player = body->Add<SniperPlayer>();
  player->head = head;
  Frame();
  player->inputLook = {45, 10};  // 90 degrees right, 20 up
  Frame();
  player->inputLook = {0, 0};
  EXPECT_NEAR(body->transform().eulerAngles().y, 90, 1e-3);
  // Looking up is a negative pitch, so 20 degrees up reads as 360 - 20 = 340.
  EXPECT_NEAR(head->transform().localEulerAngles().x, 340, 1e-3);
  player->Move({0, 0, 2});  // capped at 1
  Seconds(1);
  player->Move({0, 0, 0});
  // The body now faces +X, so forward input moves it along X. The tolerance is just over one frame
  // of walking, 3 / 60 = 0.05.
  EXPECT_NEAR(body->transform().position().x, 3, 0.06);
  player->motor.inputJump = true;
  Frame();
  player->motor.inputJump = false;
  float top = 0;
  for (int i = 0; i < 120; ++i) {
    Frame();
    top = std::max(top, body->transform().position().y);
  }
  EXPECT_GT(top, 0.5f);
  EXPECT_FLOAT_EQ(body->transform().position().y, 0) << "lands again";
}

}  // namespace
}  // namespace kit
