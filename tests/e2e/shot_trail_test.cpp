// "Why I missed" on the real gameplay scene: the recorded flight is where the arrow was, a missed shot leaves
// a fading trail and how near it came, the pause panel replays it while the clock stands still; and the
// vibration on a shot and on a hit follows the two settings.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_script.h"
#include "game/autoplay/aim.h"
#include "game/input/smooth_mouse_look.h"
#include "game/level/game_manager.h"
#include "game/progress/keys.h"
#include "game/weapons/haptics.h"
#include "game/weapons/shot_trail.h"
#include "kits/fps/fps_arrow.h"
#include "kits/fps/fps_player.h"
#include "kits/fps/fps_weapon.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;
using testing_support::Prefs;

constexpr const char* kDistance = "UiCanvas/Shot Trail/Distance";
constexpr const char* kPauseReplay = "UiCanvas/Paused/Panel/Replay";
constexpr const char* kFailedReplay = "UiCanvas/Failed/Panel/Replay";

Prefs GunLevel(int level) {
  return {{keys::kMode, "0"}, {keys::kCurrentLevel1, std::to_string(level)}, {keys::kLevelOpen1, std::to_string(level)}};
}
Prefs BowLevel(int level) {
  return {{keys::kMode, "1"}, {keys::kCurrentLevel, std::to_string(level)}, {keys::kLevelOpen, std::to_string(level)}};
}

class ShotTrailTest : public ::testing::Test {
 protected:
  GameSession& Play(const Prefs& prefs, const testing_support::TempDir* dir = nullptr) {
    session.emplace((dir ? *dir : data).path(), "GamePlay 7", prefs);
    GameSession& s = *session;
    s.Seconds(0.6);
    s.Tap("UiCanvas/Play");
    s.Seconds(2);
    look = s.Get<SmoothMouseLook>("Player/Camera");
    trail = game::session.scene.shotTrail;
    weapon = kit::FpsPlayer::instance ? kit::FpsPlayer::instance->activeWeapon() : nullptr;
    EXPECT_TRUE(look && trail && weapon);
    return s;
  }
  glm::vec3 Eye() { return session->Find("Player/Camera")->transform().position(); }
  glm::vec3 Middle(const std::string& target) {
    eng::SceneObject* o = session->Find("Level Targets/" + target);
    EXPECT_TRUE(o) << target;
    return o ? bot::AimPoint(*o) : glm::vec3(0);
  }
  // Turns the look as a drag would leave it: `right` and `up` degrees off `point`; lets the view settle.
  void LookAt(glm::vec3 point, float right = 0, float up = 0) {
    glm::vec3 local = glm::inverse(look->originalRotation) * glm::normalize(point - Eye());
    look->rotationX = glm::degrees(std::atan2(local.x, local.z)) + right;
    look->rotationY = glm::degrees(std::asin(local.y)) + up;
    session->Seconds(0.5);
  }
  void Trigger(float value) {
    uint64_t frame = session->world().clock.frame + 1;
    auto script = eng::ParseInputScript(std::to_string(frame) + " pad axis righttrigger " + std::to_string(value));
    ASSERT_TRUE(script) << script.error();
    script->Apply(session->app().input(), frame);
    session->Frames(1);
  }
  void Shoot() {
    Trigger(1);
    Trigger(0);
  }
  std::string Text(const std::string& path) {
    auto* label = session->Get<eng::Label>(path);
    return label ? label->text : "";
  }

  testing_support::TempDir data;
  testing_support::LogCapture log;
  std::optional<GameSession> session;
  SmoothMouseLook* look = nullptr;
  ShotTrail* trail = nullptr;
  kit::FpsWeapon* weapon = nullptr;
};

TEST(ShotTrailMaths, SegmentDistanceIsToTheNearestPointOfTheSegment) {
  const struct {
    glm::vec3 a, b, p;
    float distance;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 10}, {0.7f, 0, 5}, 0.7f},   // beside the middle
      {{0, 0, 0}, {0, 0, 10}, {0, 3, 14}, 5},        // beyond the end: to the end
      {{0, 0, 0}, {0, 0, 10}, {0, -4, -3}, 5},       // before the start: to the start
      {{1, 1, 1}, {1, 1, 1}, {1, 1, 3}, 2},          // a segment of no length is its point
      {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, std::sqrt(50.0f)},
  };
  for (auto& c : cases) EXPECT_NEAR(SegmentDistance(c.a, c.b, c.p), c.distance, 1e-5f);
}

TEST_F(ShotTrailTest, TheRecordedFlightIsWhereTheArrowWasEachFrame) {
  GameSession& s = Play(BowLevel(6));
  ASSERT_TRUE(trail);
  // Down the middle of the lane, well over the melons: the arrow comes down behind them all.
  LookAt({1.5f, 1.56f, 30}, 0, 10);
  Trigger(1);
  ASSERT_GE(s.Until([&] { return weapon->holdMultiplier >= 1; }, 3), 0) << "a full draw";
  Trigger(0);
  std::vector<glm::vec3> seen;
  kit::FpsArrow* arrow = nullptr;
  for (kit::FpsArrow* a : s.world().FindAll<kit::FpsArrow>())
    if (a->flying) arrow = a;
  ASSERT_TRUE(arrow) << "an arrow is on its way";
  seen.push_back(arrow->transform().position());
  for (int i = 0; i < 60 * 10 && !trail->flight().done; ++i) {
    s.Frames(1);
    if (glm::vec3 p = arrow->transform().position(); p != seen.back() && arrow->object().activeInHierarchy())
      seen.push_back(p);
  }
  const ShotFlight& f = trail->flight();
  ASSERT_TRUE(f.done) << "the arrow landed";
  EXPECT_TRUE(f.arrow);
  EXPECT_FALSE(f.hitTarget);
  ASSERT_EQ(f.points.size(), seen.size());
  for (size_t i = 0; i < seen.size(); ++i)
    EXPECT_LT(glm::length(f.points[i] - seen[i]), 1e-5f) << "point " << i;
  ASSERT_EQ(f.times.size(), f.points.size());
  for (size_t i = 1; i < f.times.size(); ++i) EXPECT_GE(f.times[i], f.times[i - 1]);
  // No target can be nearer to the path than to any of its points.
  float nearestPoint = INFINITY;
  for (glm::vec3 t : StandingTargets(s.world()))
    for (glm::vec3 p : f.points) nearestPoint = std::min(nearestPoint, glm::length(p - t));
  EXPECT_GT(f.closest, 0.5f) << "well over the melons";
  EXPECT_LE(f.closest, nearestPoint + 1e-4f);

  // The miss shows: the trail and how near it came, gone after a few seconds.
  EXPECT_TRUE(trail->trailShown());
  s.Frames(1);
  EXPECT_TRUE(s.Shown(kDistance));
  EXPECT_EQ(Text(kDistance), fmt::format("Missed by {:.1f} m", f.closest));
  EXPECT_GE(s.Until([&] { return !s.Shown(kDistance); }, ShotTrail::kFadeSeconds + 1), ShotTrail::kFadeSeconds - 1);
}

TEST_F(ShotTrailTest, ThePausePanelReplaysTheLastShotSlowlyWhileTheClockStandsStill) {
  GameSession& s = Play(GunLevel(1));
  ASSERT_TRUE(trail);
  glm::vec3 target = Middle("Target 1");
  LookAt(target, 6);
  int shots = weapon->shots;
  Shoot();
  ASSERT_EQ(weapon->shots, shots + 1);
  const ShotFlight& f = trail->flight();
  ASSERT_TRUE(f.done);
  EXPECT_FALSE(f.arrow);
  EXPECT_FALSE(f.hitTarget);
  ASSERT_EQ(f.points.size(), 2u) << "a ray: the muzzle and where it ended";
  // The ray passes the target it was turned from at this distance at most; another may be nearer.
  float beside = glm::length(target - Eye()) * std::sin(glm::radians(6.0f));
  EXPECT_LE(f.closest, beside + 0.05f);
  EXPECT_GT(f.closest, 0);
  s.Seconds(ShotTrail::kFadeSeconds + 0.5);
  EXPECT_FALSE(trail->trailShown());

  s.Tap("UiCanvas/HUD/Pause");
  ASSERT_TRUE(s.Shown("UiCanvas/Paused"));
  ASSERT_TRUE(s.Shown(kPauseReplay)) << "a shot to replay";
  s.Tap(kPauseReplay);
  EXPECT_TRUE(trail->replaying());
  EXPECT_EQ(s.world().clock.scale, 0) << "still paused";
  float before = trail->replayShare();
  s.Seconds(trail->replaySeconds() / 2);
  EXPECT_GT(trail->replayShare(), before);
  EXPECT_LT(trail->replayShare(), 1) << "slowly";
  EXPECT_TRUE(s.Shown(kDistance));
  EXPECT_EQ(s.Until([&] { return !trail->replaying(); }, trail->replaySeconds() + 2) > 0, true);
  EXPECT_EQ(s.world().clock.scale, 0);
}

TEST_F(ShotTrailTest, AKnownMissIsMeasuredToTheNearestTargetsMiddle) {
  GameSession& s = Play(GunLevel(1));
  ASSERT_TRUE(trail);
  glm::vec3 m = Middle("Target 1");
  glm::vec3 along = glm::normalize(m - Eye());
  glm::vec3 side = glm::normalize(glm::cross(along, glm::vec3(0, 1, 0)));
  // A short flight 0.3 m beside the target's middle, square to the line from it.
  trail->GunShot(m + side * 0.3f - along * 0.2f, m + side * 0.3f + along * 0.2f, false);
  EXPECT_NEAR(trail->flight().closest, 0.3f, 1e-4f);
  EXPECT_LT(glm::length(trail->flight().passedAt - (m + side * 0.3f)), 1e-4f) << "passed square beside it";
  EXPECT_LT(glm::length(trail->flight().nearestTarget - m), 1e-4f);
  s.Frames(1);
  EXPECT_EQ(Text(kDistance), "Missed by 0.3 m");
  // The failure panel replays it too.
  game::session.scene.gameDialogs->Dia_Failed();
  s.Frames(2);
  ASSERT_TRUE(s.Shown(kFailedReplay));
  s.Tap(kFailedReplay);
  EXPECT_TRUE(trail->replaying());
  EXPECT_EQ(trail->flight().points.size(), 2u) << "replayed from the record, nothing shot again";
  s.Seconds(trail->replaySeconds() + 1.5);
  EXPECT_FALSE(trail->replaying());
  // A hit leaves no trail.
  trail->GunShot(Eye(), m, true);
  s.Frames(1);
  EXPECT_FALSE(trail->trailShown());
  EXPECT_FALSE(s.Shown(kDistance));
}

TEST_F(ShotTrailTest, VibrationOnAShotAndOnAHitFollowsTheirSettings) {
  const struct {
    const char* name;
    Prefs extra;
    bool shot, hit;
  } cases[] = {
      {"never set: both on", {}, true, true},
      {"shots off", {{keys::kHapticShot, "0"}}, false, true},
      {"hits off", {{keys::kHapticHit, "0"}}, true, false},
      {"both off", {{keys::kHapticShot, "0"}, {keys::kHapticHit, "0"}}, false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs prefs = GunLevel(1);
    prefs.insert(prefs.end(), c.extra.begin(), c.extra.end());
    testing_support::TempDir fresh;
    GameSession& s = Play(prefs, &fresh);
    LookAt(Middle("Target 1"));
    s.app().input().TakeRumbles();
    Shoot();
    ASSERT_TRUE(trail->flight().hitTarget) << "aimed at its middle";
    auto asked = [&](float strength) {
      for (const eng::RumbleRequest& r : s.app().input().rumbles())
        if (r.strength == strength) return true;
      return false;
    };
    EXPECT_EQ(asked(haptics::kShotStrength), c.shot);
    EXPECT_EQ(asked(haptics::kHitStrength), c.hit);
    // A miss asks for no hit's vibration.
    s.app().input().TakeRumbles();
    s.Seconds(1);
    LookAt(Middle("Target 2"), 0, 25);
    Shoot();
    EXPECT_FALSE(trail->flight().hitTarget);
    EXPECT_FALSE(asked(haptics::kHitStrength));
    EXPECT_EQ(asked(haptics::kShotStrength), c.shot);
    session.reset();
  }
}

}  // namespace
}  // namespace game
