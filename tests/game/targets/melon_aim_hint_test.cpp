// The watermelon aim hint in a small gameplay scene: shown while the camera aims at a watermelon within
// 50 metres, never for other targets, gone once the aim moves on, and skipped when the button is missing.
#include "game/targets/melon_aim_hint.h"

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "tests/game/gameplay_fixture.h"

namespace game {
namespace {

using nlohmann::json;

class RayhitcheckTest : public testing_support::GameplayFixture {
 protected:
  // A camera at the origin looking along +Z, a watermelon to its right, a bottle and a far melon ahead.
  eng::App& Open(int buttons) {
    json paths = json::array(), btns = json::array();
    for (int i = 0; i < buttons; ++i) {
      paths.push_back("Canvas/Btn" + std::to_string(i));
      btns.push_back({{"name", "Btn" + std::to_string(i)}, {"active", false}});
    }
    auto box = [](const char* name, const char* tag, json position) {
      return json{{"name", name}, {"tag", tag}, {"position", position}, {"components", {{{"type", "BoxCollider"}}}}};
    };
    return Start(json::array({
        {{"name", "Setup"}, {"components", {{{"type", "LevelManger"}, {"gameplayBtns", paths}}}}},
        {{"name", "Cam"},
         {"tag", "MainCamera"},
         {"components", {{{"type", "Camera"}}, {{"type", "Rayhitcheck"}, {"fpscam", "Cam"}}}}},
        box("Melon", "watermelon", {10, 0, 10}),
        box("Bottle", "", {0, 0, 10}),
        box("FarMelon", "watermelon", {-60, 0, 0}),
        {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", btns}},
    }));
  }
  void Aim(float yaw) {
    Find("Cam")->transform().SetRotation(eng::Euler({0, yaw, 0}));
    Frames(2);
  }
};

TEST_F(RayhitcheckTest, TheHintShowsWhileTheAimRestsOnAWatermelon) {
  Open(9);
  auto* check = Find("Cam")->Get<MelonAimHint>();
  Aim(0);
  EXPECT_EQ(check->hit().object, Find("Bottle"));
  EXPECT_FALSE(Shown("Canvas/Btn6"));
  Aim(-90);  // the melon 60 metres away is out of reach
  EXPECT_EQ(check->hit().object, nullptr);
  EXPECT_FALSE(Shown("Canvas/Btn6"));
  Aim(45);
  EXPECT_EQ(check->hit().object, Find("Melon"));
  EXPECT_TRUE(Shown("Canvas/Btn6"));
  Aim(180);  // nothing behind
  EXPECT_EQ(check->hit().object, nullptr);
  EXPECT_FALSE(Shown("Canvas/Btn6"));
  Aim(45);
  EXPECT_TRUE(Shown("Canvas/Btn6"));
  Aim(0);  // the bottle
  EXPECT_FALSE(Shown("Canvas/Btn6"));
}

TEST_F(RayhitcheckTest, AMissingHintButtonIsSkippedWithOneLogLine) {
  Open(6);
  Aim(45);
  Frames(5);
  int lines = 0;
  for (const std::string& l : log.lines) lines += l.find("no gameplayBtns[6]") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(Find("Cam")->Get<MelonAimHint>()->isActiveAndEnabled());
}

}  // namespace
}  // namespace game
