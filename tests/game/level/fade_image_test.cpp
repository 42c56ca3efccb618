// The level setup's fade routine: the image's alpha per frame both ways, the half-second pause, the look
// anchor each level picks (by both level keys and the targets left) and the look enabled at the end.
#include "game/level/level_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/math.h"
#include "game/level/objective_handler.h"
#include "game/input/smooth_mouse_look.h"
#include "tests/game/gameplay_fixture.h"

namespace game {
namespace {

using nlohmann::json;

class FadeImageTest : public testing_support::GameplayFixture {
 protected:
  // Anchor i of mode2 faces yaw 10 * i.
  void Open(const std::vector<std::pair<std::string, std::string>>& prefs) {
    json anchors = json::array(), paths = json::array();
    for (int i = 0; i < 5; ++i) {
      anchors.push_back({{"name", "M" + std::to_string(i)}, {"rotation", {0, 10 * i, 0}}});
      paths.push_back("Anchors/M" + std::to_string(i));
    }
    Start(json::array({
              {{"name", "Setup"}, {"components", {{{"type", "LevelManger"}, {"img", "Canvas/Fade"}, {"mode2", paths}}}}},
              {{"name", "Objectives"}, {"components", {{{"type", "ObjectiveHandler"}}}}},
              {{"name", "Cam"}, {"components", {{{"type", "SmoothMouseLook"}, {"enabled", false}}}}},
              {{"name", "Anchors"}, {"children", anchors}},
              {{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}}}},
               {"children", {{{"name", "Fade"}, {"components", {{{"type", "Image"}}}}}}}},
          }),
          prefs);
    setup = Find("Setup")->Get<LevelManager>();
    look = Find("Cam")->Get<SmoothMouseLook>();
    image = Find("Canvas/Fade")->Get<eng::Image>();
  }
  void Run(bool fadeAway) { setup->StartRoutine(setup->FadeImage(fadeAway, look)); }
  // Frames until the look is enabled (at most `limit`), recording the image's alpha after each.
  std::vector<float> Alphas(int limit = 200) {
    std::vector<float> seen;
    for (int i = 0; i < limit && !look->enabled(); ++i) {
      Frames(1);
      seen.push_back(image->color.a);
    }
    return seen;
  }
  // The anchor the look was re-based on, by its yaw; none when it kept its facing.
  std::optional<int> AnchorTaken() const {
    if (look->originalRotation == glm::quat(1, 0, 0, 0)) return std::nullopt;
    return static_cast<int>(std::lround(eng::EulerAngles(look->originalRotation).y / 10));
  }

  LevelManager* setup = nullptr;
  SmoothMouseLook* look = nullptr;
  eng::Image* image = nullptr;
};

TEST_F(FadeImageTest, FadingAwayStepsTheAlphaDownByTheFrameTimeThenWaitsHalfASecond) {
  Open({});
  Run(true);
  std::vector<float> alphas = Alphas();
  ASSERT_TRUE(look->enabled());
  // Painted from 1 down while 0 or more, then left there for 0.5 s (30 frames) before the look is enabled.
  size_t painted = 0;
  while (painted + 1 < alphas.size() && alphas[painted + 1] < alphas[painted]) ++painted;
  EXPECT_EQ(image->color, (eng::Color{1, 1, 1, alphas[painted]}));
  EXPECT_NEAR(alphas[0], 1 - 1.0f / 60, 1e-4f);
  for (size_t i = 1; i <= painted; ++i) EXPECT_NEAR(alphas[i - 1] - alphas[i], 1.0f / 60, 1e-4f);
  EXPECT_GE(alphas[painted], 0);
  EXPECT_LT(alphas[painted], 1.0f / 60 + 1e-4f);
  EXPECT_NEAR(static_cast<float>(alphas.size() - painted - 1), 30, 2);
}

TEST_F(FadeImageTest, FadingInStepsTheAlphaUpToOneAtMost) {
  Open({});
  Run(false);
  EXPECT_EQ(image->color, (eng::Color{1, 1, 1, 0}));
  std::vector<float> alphas = Alphas();
  ASSERT_TRUE(look->enabled());
  EXPECT_NEAR(alphas[0], 1.0f / 60, 1e-4f);
  EXPECT_LE(image->color.a, 1);
  EXPECT_GT(image->color.a, 1 - 1.0f / 60 - 1e-4f);
  EXPECT_FALSE(AnchorTaken());  // level 0 picks no anchor
}

TEST_F(FadeImageTest, TheLevelPicksTheLookAnchor) {
  struct Case {
    int bowLevel, gunLevel, enemies;
    std::optional<int> anchor;
    bool pos2, pos3;  // the lines logged
  } cases[] = {
      {6, 0, 0, 2, true, false},  {8, 0, 0, 3, false, true},  {9, 0, 0, 4, false, true},
      {10, 0, 5, 3, false, true}, {10, 0, 2, 4, false, true}, {10, 0, 3, std::nullopt, false, false},
      {7, 0, 0, std::nullopt, false, false}, {0, 9, 0, 4, false, true}, {0, 6, 0, 2, true, false},
      {6, 8, 0, 3, true, true},  // both keys: the gun level's anchor comes last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bow " << c.bowLevel << ", gun " << c.gunLevel << ", " << c.enemies << " left");
    Open({{"CurrentLevel", std::to_string(c.bowLevel)}, {"CurrentLevel1", std::to_string(c.gunLevel)}});
    game::session.scene.objectiveHandler->Enemies = c.enemies;
    log.lines.clear();
    Run(true);
    Alphas();
    EXPECT_TRUE(look->enabled());
    EXPECT_EQ(AnchorTaken(), c.anchor);
    EXPECT_EQ(log.Has("pos2"), c.pos2);
    EXPECT_EQ(log.Has("pos3"), c.pos3);
  }
}

TEST_F(FadeImageTest, AMissingAnchorIsSkippedAndTheLookStillEnabled) {
  Start(json::array({
            {{"name", "Setup"}, {"components", {{{"type", "LevelManger"}}}}},
            {{"name", "Cam"}, {"components", {{{"type", "SmoothMouseLook"}, {"enabled", false}}}}},
        }),
        {{"CurrentLevel", "6"}});
  auto* lm = Find("Setup")->Get<LevelManager>();
  auto* v = Find("Cam")->Get<SmoothMouseLook>();
  lm->StartRoutine(lm->FadeImage(true, v));
  Seconds(2);
  EXPECT_TRUE(v->enabled());
  EXPECT_TRUE(log.Has("no mode2[2]"));
  EXPECT_EQ(v->originalRotation, glm::quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace game
