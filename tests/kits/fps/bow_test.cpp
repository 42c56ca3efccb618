// The bow: the draw timer and hold multiplier over frames, one pooled arrow per release, the reserve
// count, and the order of the game's edits around a draw and a launch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kits/fps/fps_fixture.h"

namespace {

using fps_testing::FpsTest;
using fps_testing::kDt;

// Tests hold and release fire on a player with a single bow. A launch happens in the frame that
// first sees fire let go, so each Draw needs a Frame after it before shots, ammo or arrows are
// checked.
class BowTest : public FpsTest {
 protected:
  // The configure function runs last, so it can override the settings above it, and before the
  // player becomes active. Edits can be set before or after this call, since the player holds a
  // pointer to the fixture's own.
  kit::FpsWeapon& Bow(const std::function<void(kit::FpsWeapon&)>& configure = {}) {
    auto tpl = ArrowTemplate();
    Player(1, [&](int, kit::FpsWeapon& w) {
      w.fireOnRelease = true;
      w.arrowTemplate = tpl;
      w.ammo = 5;
      w.bulletsLeft = 1;
      if (configure) configure(w);
    });
    return *weapons[0];
  }
  // Only clears the fire flag at the end; the weapon has not yet seen the release when this
  // returns.
  void Draw(int frames) {
    fire = true;
    Frames(frames);
    fire = false;
  }
  // Counts inactive arrows too, unlike ActiveArrows, which makes it a measure of the pool's size.
  // The template's prototype has another name and is not counted.
  std::vector<eng::SceneObject*> PoolObjects() const {
    std::vector<eng::SceneObject*> all;
    world.Visit([&](eng::SceneObject& o) {
      if (o.name() == "Arrow") all.push_back(&o);
      return true;
    });
    return all;
  }
};

TEST_F(BowTest, HoldingDrawsTheBowUpToFull) {
  kit::FpsWeapon& bow = Bow([](kit::FpsWeapon& w) { w.drawTime = 0.5f; });
  fire = true;
  Frames(16);  // a quarter of a second
  EXPECT_EQ(bow.drawTimer, 0.25f);
  // The multiplier is the timer over the draw time, 0.25 / 0.5, and stops at 1 while the timer
  // runs on. Exact comparison works because frame times of 1/64 s add up without rounding.
  EXPECT_EQ(bow.holdMultiplier, 0.5f);
  Frames(32);
  EXPECT_EQ(bow.drawTimer, 0.75f);
  EXPECT_EQ(bow.holdMultiplier, 1);  // held past full draw
  EXPECT_EQ(ActiveArrows(), 0);      // nothing leaves while held
}

TEST_F(BowTest, AReleaseLaunchesOnePooledArrowWithSpeedAndDamageOfTheDraw) {
  kit::FpsWeapon& bow = Bow([](kit::FpsWeapon& w) {
    w.arrowSpeed = 40;
    w.minDraw = 0.5f;
    w.damage = 2;
    w.arrowBonusDamage = 4;
    w.arrowPool = 3;
  });
  std::vector<float> speeds, damages;
  // Speed is read as the launch ends, before gravity has had a frame to change it.
  edits.arrowLaunchEnd = [&](kit::FpsArrow& a) {
    speeds.push_back(glm::length(a.velocity));
    damages.push_back(a.damage);
  };
  Draw(32);  // half the draw
  Frame();
  EXPECT_EQ(ActiveArrows(), 1);
  EXPECT_EQ(PoolObjects().size(), 3u);  // the whole pool, named for the game's arrow notice
  EXPECT_EQ(bow.ammo, 4);
  EXPECT_EQ(bow.shots, 1);
  // The reserve already counts the arrow on the string: one launch takes it from 5 to 4, and the
  // bow is ready again with one loaded.
  EXPECT_EQ(bow.bulletsLeft, 1);
  EXPECT_EQ(bow.drawTimer, 0);
  EXPECT_EQ(bow.holdMultiplier, 0);
  ASSERT_EQ(speeds.size(), 1u);
  // Speed runs from the minDraw share up to full: at half draw the factor is 0.5 + 0.5 * 0.5 =
  // 0.75, giving 30 m/s. The bonus damage scales with the draw alone, giving 2 + 2 = 4.
  EXPECT_FLOAT_EQ(speeds[0], 40 * 0.75f);
  EXPECT_FLOAT_EQ(damages[0], 2 + 4 * 0.5f);
  kit::FpsArrow* arrow = world.FindByName("Arrow")->Get<kit::FpsArrow>();
  EXPECT_EQ(arrow->owner, &bow);
}

TEST_F(BowTest, AReleaseWithoutDrawDoesNothing) {
  kit::FpsWeapon& bow = Bow();
  fire = true;
  Frame();  // first frame: drawn by one frame
  fire = false;
  Frame();
  EXPECT_EQ(bow.shots, 1);
  // Right after a launch the bow waits out its release time: a quick tap draws nothing and looses nothing.
  Tap();
  EXPECT_EQ(bow.shots, 1);
  EXPECT_EQ(bow.ammo, 4);
  // About 0.47 s, enough for the bow to accept a draw again, so the same tap now looses an arrow.
  Frames(30);
  Tap();
  EXPECT_EQ(bow.shots, 2);
}

TEST_F(BowTest, NoDrawWithoutReserveAndTheReadyArrowShowsTheReserve) {
  kit::FpsWeapon& bow = Bow([](kit::FpsWeapon& w) { w.ammo = 1; });
  Draw(10);
  Frame();
  EXPECT_EQ(bow.ammo, 0);
  EXPECT_EQ(bow.bulletsLeft, 0);
  // Waits out the pause after the launch, so that the empty reserve is the one thing left to stop
  // the second draw.
  Frames(30);
  Draw(10);
  Frame();
  EXPECT_EQ(bow.shots, 1);
  EXPECT_EQ(bow.drawTimer, 0);
}

TEST_F(BowTest, EveryArrowBusyReusesTheOldest) {
  // With no release time or fire rate to wait for, draws can follow each other directly and the
  // first two arrows are still active when the third is needed.
  kit::FpsWeapon& bow = Bow([](kit::FpsWeapon& w) { w.arrowPool = 2; w.releaseTime = 0; w.fireRate = 0; });
  std::vector<kit::FpsArrow*> launched;
  edits.arrowLaunchEnd = [&](kit::FpsArrow& a) { launched.push_back(&a); };
  for (int i = 0; i < 3; ++i) {
    Draw(2);
    Frame();
  }
  ASSERT_EQ(launched.size(), 3u);
  EXPECT_NE(launched[0], launched[1]);
  EXPECT_EQ(launched[2], launched[0]);
  EXPECT_EQ(PoolObjects().size(), 2u);
  EXPECT_EQ(ActiveArrows(), 2);
  EXPECT_EQ(bow.shots, 3);
}

TEST_F(BowTest, AFreeArrowIsTakenBeforeABusyOne) {
  Bow([](kit::FpsWeapon& w) { w.arrowPool = 2; w.releaseTime = 0; w.fireRate = 0; });
  std::vector<kit::FpsArrow*> launched;
  edits.arrowLaunchEnd = [&](kit::FpsArrow& a) { launched.push_back(&a); };
  Draw(2);
  Frame();
  Draw(2);
  Frame();
  // Retiring makes the arrow free at once, so the four launches use the two arrows in the order
  // first, second, first, second.
  launched[0]->Retire();
  Draw(2);
  Frame();
  EXPECT_EQ(launched[2], launched[0]);
  launched[1]->Retire();
  Draw(2);
  Frame();
  EXPECT_EQ(launched[3], launched[1]);
}

TEST_F(BowTest, TheGamesEditsRunAroundTheDrawAndTheLaunchInOrder) {
  std::vector<std::string> steps;
  kit::FpsWeapon* bowPtr = nullptr;
  edits.drawing = [&](kit::FpsWeapon& w, float dt) {
    steps.push_back("drawing " + std::to_string(w.drawTimer) + " +" + std::to_string(dt));
  };
  edits.arrowLaunchBegin = [&](kit::FpsArrow& a) { steps.push_back(a.flying ? "begin flying" : "begin"); };
  edits.arrowLaunchEnd = [&](kit::FpsArrow& a) { steps.push_back(a.flying ? "end flying" : "end"); };
  edits.launched = [&](kit::FpsWeapon& w) {
    steps.push_back("launched " + std::to_string(w.drawTimer) + " " + std::to_string(w.ammo));
  };
  bowPtr = &Bow();
  Draw(2);
  Frame();
  std::string dt = std::to_string(static_cast<float>(kDt));
  // The drawing edit runs before the frame is added to the timer, hence 0 and then 0.015625 for
  // two held frames, and it does not run in the release frame. The launched edit comes last, when
  // the timer is back at 0 and the reserve has dropped to 4.
  EXPECT_EQ(steps, (std::vector<std::string>{"drawing " + std::to_string(0.0f) + " +" + dt,
                                              "drawing " + std::to_string(static_cast<float>(kDt)) + " +" + dt,
                                              "begin", "end flying",
                                              "launched " + std::to_string(0.0f) + " 4"}));
  EXPECT_EQ(bowPtr->shots, 1);
}

TEST_F(BowTest, TheDrawPullsTheViewModelBack) {
  kit::FpsWeapon& bow = Bow();
  eng::SceneObject* model = world.Create("Model", &bow.object());
  bow.viewModel = model;
  // One idle frame runs first, so the rest position includes anything the weapon does to its model
  // when undrawn.
  Frame();
  glm::vec3 rest = model->transform().localPosition();
  fire = true;
  Frames(32);
  EXPECT_LT(model->transform().localPosition().z, rest.z);
}

}  // namespace
