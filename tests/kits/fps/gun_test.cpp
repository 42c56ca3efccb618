// The gun: one shot per press within the fire interval, loaded and reserve rounds with reloads, the ray
// that skips the walls' layer, triggers and the player, stops at props and marks them, the hit handed to the game with the damage, recoil and zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/kits/fps/fps_fixture.h"

namespace {

using fps_testing::FpsTest;
using fps_testing::kDt;

// Drives a single weapon through the fixture's input flags, frame by frame, then checks its
// counters and what a shot leaves in the scene. Targets are boxes placed along +z at height 1.5,
// so their z decides which one a ray meets first. RecordHits takes over the game's gunHit hook to
// capture hits; with no hook set, the kit's own receivers act on them. Frames last 1/64 s, so
// seconds times 64 gives the frame counts, and fireRate is set to 0 where the interval must not
// drop a tap.
class GunTest : public FpsTest {
 protected:
  // Configure runs inside Player's per-weapon callback, so its values are in place by the time
  // Player returns; anything set through the returned reference comes later. The empty default has
  // to be tested for, because calling an empty std::function throws.
  kit::FpsWeapon& Gun(const std::function<void(kit::FpsWeapon&)>& configure = {}) {
    Player(1, [&](int, kit::FpsWeapon& w) {
      if (configure) configure(w);
    });
    return *weapons[0];
  }
  struct Hit {
    eng::SceneObject* object;
    float damage;
  };
  // A test that assigns its own gunHit afterwards replaces this recorder, but hits already
  // collected stay in the list.
  void RecordHits() {
    edits.gunHit = [this](kit::FpsWeapon&, const eng::RayHit& h, float d) {
      hits.push_back({h.object, d});
    };
  }
  std::vector<Hit> hits;
};

TEST_F(GunTest, HoldingFireShootsOncePerPress) {
  // 0.1 s is 6.4 frames, so an automatic weapon would fire several times in the frames below; a
  // count of 1 shows that holding the button is not enough.
  kit::FpsWeapon& gun = Gun([](kit::FpsWeapon& w) { w.fireRate = 0.1f; });
  fire = true;
  Frames(40);  // more than half a second held
  EXPECT_EQ(gun.shots, 1);
  EXPECT_EQ(gun.bulletsLeft, 9);
  fire = false;
  Frame();
  Tap();
  EXPECT_EQ(gun.shots, 2);
}

struct IntervalCase {
  const char* name;
  int gapFrames;  // frames between presses (each press frame included), at 1/64 s
  int presses;
  int shots;
};

class GunIntervalTest : public GunTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(GunIntervalTest, PressesFasterThanTheFireRateAreDropped) {
  const IntervalCase& c = GetParam();
  kit::FpsWeapon& gun = Gun([](kit::FpsWeapon& w) { w.fireRate = 0.25f; });  // 16 frames
  // One frame down and gapFrames - 1 frames up make the period exactly gapFrames. It must be at
  // least 2, or the button would never be up for a frame.
  for (int i = 0; i < c.presses; ++i) {
    fire = true;
    Frame();
    fire = false;
    Frames(c.gapFrames - 1);
  }
  EXPECT_EQ(gun.shots, c.shots);
}

// With a gap of 8, presses fall on frames 0, 8, 16 and 24, and those at 0 and 16 fire. With 15,
// the press at 15 is dropped and the one at 30 fires: a dropped press does not restart the
// interval, which would have blocked everything before frame 31. A gap of exactly 16 is already
// long enough.
INSTANTIATE_TEST_SUITE_P(Cases, GunIntervalTest,
                         ::testing::Values(IntervalCase{"ExactlyTheRate", 16, 4, 4},
                                           IntervalCase{"HalfTheRate", 8, 4, 2},
                                           IntervalCase{"JustUnderTheRate", 15, 3, 2},
                                           IntervalCase{"Slower", 40, 3, 3}),
                         [](const auto& info) { return info.param.name; });

TEST_F(GunTest, EmptyingTheClipReloadsFromTheReserve) {
  kit::FpsWeapon& gun = Gun([](kit::FpsWeapon& w) {
    w.fireRate = 0;
    w.bulletsPerClip = 3;
    w.bulletsLeft = 3;
    w.ammo = 4;
    w.reloadTime = 0.5f;  // 32 frames
  });
  // The third shot empties the clip, and that alone starts the reload; the reload input is not
  // used until later.
  for (int i = 0; i < 3; ++i) Tap();
  EXPECT_EQ(gun.bulletsLeft, 0);
  EXPECT_TRUE(gun.reloading);
  Tap();  // no shot while reloading
  EXPECT_EQ(gun.shots, 3);
  Frames(32);
  EXPECT_FALSE(gun.reloading);
  EXPECT_EQ(gun.bulletsLeft, 3);
  EXPECT_EQ(gun.ammo, 1);

  Tap();
  reload = true;  // a reload by hand moves only what the reserve has left
  Frames(40);
  // One round was missing and one was left in the reserve, so the clip is full again and the
  // reserve is empty.
  EXPECT_EQ(gun.bulletsLeft, 3);
  EXPECT_EQ(gun.ammo, 0);

  for (int i = 0; i < 3; ++i) Tap();
  Frames(40);
  EXPECT_FALSE(gun.reloading);  // nothing left to load
  Tap();
  // 3 + 1 + 3 shots; the last tap finds no round and must not be counted.
  EXPECT_EQ(gun.shots, 7);
  EXPECT_EQ(gun.bulletsLeft, 0);
}

TEST_F(GunTest, AFullClipIgnoresReload) {
  kit::FpsWeapon& gun = Gun();
  reload = true;
  Frame();
  EXPECT_FALSE(gun.reloading);
  EXPECT_EQ(gun.ammo, 30);
}

TEST_F(GunTest, TheRaySkipsTheWallsLayerAndThePlayerAndHandsTheHitOverWithTheDamage) {
  kit::FpsWeapon& gun = Gun([](kit::FpsWeapon& w) { w.damage = 7; });
  RecordHits();
  // The three boxes before the target stand nearer, so each would take the hit if its exclusion
  // failed: the first belongs to the player, the second is on layer 3, the third is a trigger. The
  // trigger shares layer 2 with the crate that stops a shot in the next test, so it is the flag
  // that lets the ray through, not the layer.
  Box("Shield", {0, 1.5f, 2}, glm::vec3(1), 0, playerObj);  // the player's own
  Box("Pen wall", {0, 1.5f, 4}, glm::vec3(1), 3);
  eng::SceneObject* trigger = Box("Volume", {0, 1.5f, 5.5f}, glm::vec3(1), 2);
  trigger->Get<eng::BoxCollider>()->SetTrigger(true);
  eng::SceneObject* target = Box("Target", {0, 1.5f, 8}, glm::vec3(1), 1);
  Tap();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].object, target);
  EXPECT_EQ(hits[0].damage, 7);

  gun.meleeActive = true;  // the melee damage takes the place of the weapon's
  gun.meleeDamage = 3;
  // The fire interval keeps its default here, so it has to run out before the next tap.
  Frames(30);
  Tap();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[1].damage, 3);
}

TEST_F(GunTest, APropStopsTheShotAndKeepsAMarkThatGoes) {
  auto mark = std::make_shared<eng::Template>();
  mark->name = "Mark";
  // The prototype stays outside the world, so FindByName can only find a spawned copy.
  mark->prototype = world.NewDetached("Mark");
  kit::FpsWeapon& gun = Gun([](kit::FpsWeapon& w) { w.fireRate = 0; });
  gun.impactMark = mark;
  RecordHits();
  eng::SceneObject* crate = Box("Crate", {0, 1.5f, 6.5f}, glm::vec3(1), 2);
  eng::SceneObject* target = Box("Target", {0, 1.5f, 10}, glm::vec3(1), 1);
  Tap();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].object, crate);
  eng::SceneObject* m = world.FindByName("Mark");
  ASSERT_TRUE(m);
  // The crate is 1 deep and centred at 6.5, so its near face is at 6.
  EXPECT_NEAR(m->transform().position().z, 6, 1e-3f);
  EXPECT_NEAR(glm::dot(m->transform().forward(), glm::vec3(0, 0, -1)), 1, 1e-4f);  // out of the face
  Frames(270);  // over 4 s
  EXPECT_FALSE(world.FindByName("Mark"));

  // Nothing is left on what moves, nor on a target that broke (its collider went off with the hit).
  crate->Add<eng::Body>()->SetKinematic(true);
  Tap();
  EXPECT_FALSE(world.FindByName("Mark"));
  // Switches the collider off while the shot is still being handled. The mark has to be decided
  // after this call returns, or it would be left on a target that has just broken.
  edits.gunHit = [this](kit::FpsWeapon&, const eng::RayHit& h, float d) {
    hits.push_back({h.object, d});
    h.collider->SetEnabled(false);
  };
  crate->Get<eng::BoxCollider>()->SetEnabled(false);  // out of the way
  Frames(2);
  Tap();
  // Two hits on the crate came before, the second without a mark, so this shot is the third entry.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[2].object, target);
  EXPECT_FALSE(world.FindByName("Mark"));
}

TEST_F(GunTest, NothingWithinRangeIsNoHit) {
  Gun([](kit::FpsWeapon& w) { w.range = 5; });
  RecordHits();
  // The near face is at 7.5, beyond the range of 5; the shot is still spent.
  Box("Far", {0, 1.5f, 8});
  Tap();
  EXPECT_TRUE(hits.empty());
  EXPECT_EQ(weapons[0]->shots, 1);
}

TEST_F(GunTest, WithoutTheGameTheKitsOwnReceiversTakeTheHit) {
  kit::FpsWeapon& gun = Gun([](kit::FpsWeapon& w) { w.damage = 30; });
  eng::SceneObject* marker = world.Create("HitMarker");
  marker->SetActive(false);
  gun.hitMarker = marker;
  eng::SceneObject* enemy = Box("Enemy", {0, 1.5f, 6}, glm::vec3(1), 13);
  auto* character = enemy->Add<kit::CharacterDamage>();
  Tap();
  // gunHit is not set, so the damage goes to the character: 100 - 30.
  EXPECT_EQ(character->hitPoints, 70);
  EXPECT_TRUE(marker->activeSelf());
  Frames(16);  // a quarter of a second
  EXPECT_FALSE(marker->activeSelf());
}

TEST_F(GunTest, ImpactEffectsAppearAtTheHitAndGoAfterTwoSeconds) {
  auto effect = std::make_shared<eng::Template>();
  effect->name = "Impact";
  effect->prototype = world.NewDetached("Impact");
  kit::FpsWeapon& gun = Gun();
  gun.impactEffect = effect;
  Box("Wall", {0, 1.5f, 10.5f}, glm::vec3(4, 4, 1));
  Tap();
  eng::SceneObject* fx = world.FindByName("Impact");
  ASSERT_TRUE(fx);
  EXPECT_NEAR(fx->transform().position().z, 10, 1e-3f);
  Frames(130);
  EXPECT_FALSE(world.FindByName("Impact"));
}

TEST_F(GunTest, RecoilKicksTheLookUpAndSettlesBack) {
  Gun([](kit::FpsWeapon& w) { w.fireRate = 0; });
  Tap();
  float firstX = look.recoilX;
  EXPECT_GT(look.recoilY, 1.0f);
  EXPECT_LT(look.recoilY, 1.5f);
  EXPECT_NE(firstX, 0);
  // 12 frames are 0.1875 s. The exact zeros below need the recoil to land on its rest value, not
  // just come close.
  Frames(12);  // over 0.15 s
  EXPECT_EQ(look.recoilY, 0);
  EXPECT_EQ(look.recoilX, 0);
  Tap();
  // A negative product means opposite signs; the earlier check that firstX is not 0 keeps this
  // meaningful.
  EXPECT_LT(look.recoilX * firstX, 0);  // the sideways kick alternates
}

TEST_F(GunTest, AGunWithoutLookSkipsRecoil) {
  Gun();
  camera->Get<kit::FpsCamera>()->look = nullptr;
  Tap();
  EXPECT_EQ(weapons[0]->shots, 1);
  EXPECT_EQ(look.recoilY, 0);
}

TEST_F(GunTest, ZoomNarrowsTheViewAndLowersTheSensitivityWhileHeld) {
  kit::FpsWeapon& gun = Gun();
  look.sensitivity = look.sensitivityAmt = 4;
  auto* lens = camera->Get<eng::Camera>();
  zoom = true;
  Frames(30);
  EXPECT_TRUE(gun.zoomed);
  // Half of 4. The comparisons are exact, so the easing must have reached its end within the 30
  // frames, both ways.
  EXPECT_EQ(look.sensitivityAmt, 2);
  EXPECT_EQ(lens->fieldOfView, 30);
  zoom = false;
  Frames(30);
  EXPECT_FALSE(gun.zoomed);
  EXPECT_EQ(look.sensitivityAmt, 4);
  EXPECT_EQ(lens->fieldOfView, 60);
}

TEST_F(GunTest, MuzzleFlashShowsBrieflyPerShot) {
  kit::FpsWeapon& gun = Gun();
  eng::SceneObject* flash = world.Create("Flash");
  flash->SetActive(false);
  gun.muzzleFlash = flash;
  fire = true;
  Frame();
  EXPECT_TRUE(flash->activeSelf());
  fire = false;
  Frames(4);
  EXPECT_FALSE(flash->activeSelf());
}

struct VariantCase {
  bool bow;
  int index;
  int bulletsLeft, ammo;
  float damage;
};

class VariantTest : public GunTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(VariantTest, AVariantCopiesItsNumbersAndFillsTheWeapon) {
  const VariantCase& c = GetParam();
  kit::FpsWeapon& w = Gun([&](kit::FpsWeapon& g) {
    g.fireOnRelease = c.bow;
    g.variants = {kit::WeaponStats{.damage = 4, .bulletsPerClip = 6, .ammo = 12},
                  kit::WeaponStats{.damage = 9, .bulletsPerClip = 2, .ammo = 0}};
  });
  // Starting from empty shows whether the variant loads the weapon, and that an index outside the
  // list leaves it alone.
  w.bulletsLeft = 0;
  w.UseVariant(c.index);
  EXPECT_EQ(w.bulletsLeft, c.bulletsLeft);
  EXPECT_EQ(w.ammo, c.ammo);
  EXPECT_EQ(w.damage, c.damage);
}

// A gun gets a full clip without drawing on the reserve: 6 loaded, 12 kept. A bow gets one arrow
// if the reserve has any, so 12 gives 1 and 0 gives 0. Indexes 2 and -1 are outside the two
// variants, so the weapon keeps its own ammo of 30 and damage of 1.
INSTANTIATE_TEST_SUITE_P(Cases, VariantTest,
                         ::testing::Values(VariantCase{false, 0, 6, 12, 4}, VariantCase{false, 1, 2, 0, 9},
                                           VariantCase{true, 0, 1, 12, 4}, VariantCase{true, 1, 0, 0, 9},
                                           VariantCase{false, 2, 0, 30, 1}, VariantCase{true, -1, 0, 30, 1}));

TEST_F(GunTest, FinaldieIsCallableByNameAndReachesTheGame) {
  int calls = 0;
  edits.FinalDie = [&](kit::FpsWeapon&) { ++calls; };
  kit::FpsWeapon& gun = Gun();
  gun.CallLater(kit::FpsWeapon::kFinalDie, 0.1f);
  // 0.1 s is 6.4 frames, so the delayed call has come due by the eighth.
  Frames(8);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(gun.Call(kit::FpsWeapon::kFinalDie));
  EXPECT_EQ(calls, 2);
}

TEST_F(GunTest, TheGamesFrameStepRunsFirstEachActiveFrame) {
  std::vector<int> shotsSeen;
  edits.weaponFrame = [&](kit::FpsWeapon& w) { shotsSeen.push_back(w.shots); };
  Gun();
  fire = true;
  Frames(2);
  EXPECT_EQ(shotsSeen, (std::vector<int>{0, 1}));  // the shot of frame 1 comes after its step
  // An inactive weapon gets no step, so the list must stop growing.
  weapons[0]->object().SetActive(false);
  Frames(2);
  EXPECT_EQ(shotsSeen.size(), 2u);
}

}  // namespace
