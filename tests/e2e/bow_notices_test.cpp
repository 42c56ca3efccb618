// The bow mode's two notices on the real gameplay scene: "WATERMELON!" while the cross hair rests on a
// melon and gone once it moves off, and "MISSED!" for a moment when a loosed arrow flies past every target.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/ui/widgets.h"
#include "game/level/level_manager.h"
#include "game/level/objective_handler.h"
#include "game/input/smooth_mouse_look.h"
#include "game/progress/keys.h"
#include "kits/fps/fps_player.h"
#include "kits/fps/fps_weapon.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;

constexpr const char* kHint = "UiCanvas/Controls/Melon Sign";
constexpr const char* kNotice = "UiCanvas/Controls/Arrow Notice";

class BowNoticesTest : public ::testing::Test {
 protected:
  // Bow level `level` as its grid leaves it, past Play and the intro.
  GameSession& Play(int level) {
    session.emplace(data.path(), "GamePlay 7",
                    testing_support::Prefs{{keys::kMode, "1"}, {keys::kCurrentLevel, std::to_string(level)},
                                           {keys::kLevelOpen, std::to_string(level)}});
    GameSession& s = *session;
    s.Seconds(0.6);
    s.Tap("UiCanvas/Play");
    s.Seconds(2);
    EXPECT_TRUE(game::session.scene.objectiveHandler && game::session.scene.objectiveHandler->started());
    look = s.Get<SmoothMouseLook>("Player/Camera");
    return s;
  }
  // Turns the look the way a drag would leave it, `up` degrees above `point`, and lets the view settle.
  void LookAt(glm::vec3 point, float up = 0) {
    glm::vec3 eye = session->Find("Player/Camera")->transform().position();
    glm::vec3 local = glm::inverse(look->originalRotation) * glm::normalize(point - eye);
    look->rotationX = glm::degrees(std::atan2(local.x, local.z));
    look->rotationY = glm::degrees(std::asin(local.y)) + up;
    session->Seconds(0.5);
  }
  std::string TextOf(const std::string& path) {
    auto* label = session->Get<eng::Label>(path + "/Text");
    return label ? label->text : "";
  }

  testing_support::TempDir data;
  testing_support::LogCapture log;
  std::optional<GameSession> session;
  SmoothMouseLook* look = nullptr;
};

TEST_F(BowNoticesTest, TheMelonHintShowsWhileTheCrossHairRestsOnAMelon) {
  GameSession& s = Play(6);
  ASSERT_TRUE(look);
  eng::SceneObject* melon = s.world().FindByName("Level Targets")->Find("Target 1");
  ASSERT_TRUE(melon);
  ASSERT_EQ(melon->tag(), "watermelon");
  auto* ball = melon->Get<eng::SphereCollider>();
  glm::vec3 centre = melon->transform().TransformPoint(ball ? ball->center() : glm::vec3(0));
  EXPECT_FALSE(s.Shown(kHint));
  LookAt(centre);
  EXPECT_TRUE(s.Shown(kHint));
  EXPECT_EQ(TextOf(kHint), "WATERMELON!");
  LookAt(centre, 25);  // the sky above it
  EXPECT_FALSE(s.Shown(kHint));
  LookAt(centre);
  EXPECT_TRUE(s.Shown(kHint));
}

TEST_F(BowNoticesTest, AnArrowFlyingPastEveryTargetShowsTheMissNoticeForAMoment) {
  GameSession& s = Play(6);
  ASSERT_TRUE(look);
  kit::FpsWeapon* bow = kit::FpsPlayer::instance ? kit::FpsPlayer::instance->activeWeapon() : nullptr;
  ASSERT_TRUE(bow);
  int targets = game::session.scene.objectiveHandler->Enemies;
  // Down the middle of the lane, well over the melons: the arrow comes down behind them all.
  LookAt({1.5f, 1.56f, 30}, 10);
  EXPECT_FALSE(s.Shown(kNotice));
  auto* fire = s.Get<eng::UiRect>("UiCanvas/Controls/Bow Fire");
  ASSERT_TRUE(fire);
  eng::Rect r = fire->screenRect();
  float x = r.x + r.width / 2, y = r.y + r.height / 2;
  s.app().input().TouchDown(0, x, y);
  ASSERT_GE(s.Until([&] { return bow->holdMultiplier >= 1; }, 3), 0) << "a full draw";
  int shots = bow->shots;
  s.app().input().TouchUp(0, x, y);
  s.Frames(2);
  ASSERT_EQ(bow->shots, shots + 1) << "the arrow is loosed";
  double shownAfter = s.Until([&] { return s.Shown(kNotice); }, 8);
  ASSERT_GE(shownAfter, 0) << "the notice came up";
  EXPECT_EQ(TextOf(kNotice), "MISSED!");
  EXPECT_TRUE(log.Has("working"));
  EXPECT_EQ(game::session.scene.objectiveHandler->Enemies, targets) << "nothing was hit on the way";
  double shownFor = s.Until([&] { return !s.Shown(kNotice); }, 6);
  EXPECT_GT(shownFor, 1.5);
  EXPECT_LT(shownFor, 4) << "brief, in real time too";
}

}  // namespace
}  // namespace game
