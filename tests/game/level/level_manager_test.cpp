// Level setup on a small scene: which environment, target group, sky, text, anchors, player position,
// weapon models, crosshair and buttons each row builds, the labels, the guide and the celebration.
#include "game/level/level_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/level/objective_handler.h"
#include "game/progress/keys.h"
#include "tests/game/gameplay_fixture.h"

namespace game {
namespace {

using nlohmann::json;

// Names run from prefix0 to prefix(count-1). The objects start inactive by default, so one found
// shown later was turned on by the setup. The skies pass true instead, which makes a setup that
// leaves them alone visible as all five shown.
json Objects(const std::string& prefix, int count, bool active = false) {
  json list = json::array();
  for (int i = 0; i < count; ++i) list.push_back({{"name", prefix + std::to_string(i)}, {"active", active}});
  return list;
}

// Numbers paths just as Objects numbers names, so entry i of a component's list points at child i
// of the parent: Paths("Guns", "G", 4) gives Guns/G0 to Guns/G3. Prefix and count must match the
// Objects call that builds those children.
json Paths(const std::string& parent, const std::string& prefix, int count) {
  json list = json::array();
  for (int i = 0; i < count; ++i) list.push_back(parent + "/" + prefix + std::to_string(i));
  return list;
}

class LevelSetupTest : public testing_support::GameplayFixture {
 protected:
  // The templates are written before a test calls Open, because the scene holds only their names.
  // The counts 7, 24 and 22 must match the loops in Scene.
  void SetUp() override {
    GameplayFixture::SetUp();
    for (int i = 0; i < 7; ++i) WriteTemplate("Env" + std::to_string(i), {{"name", "Env" + std::to_string(i)}});
    auto group = [](const std::string& name) {
      return json{{"name", name}, {"children", {{{"name", "T1"}}, {{"name", "T2"}}, {{"name", "T3"}}}}};
    };
    for (int i = 0; i < 24; ++i) WriteTemplate("GunGroup" + std::to_string(i), group("GunGroup" + std::to_string(i)));
    // Two fewer than the gun groups: bow levels 23 and 24 take gun groups 22 and 23, so bow group
    // indices end at 21.
    for (int i = 0; i < 22; ++i) WriteTemplate("BowGroup" + std::to_string(i), group("BowGroup" + std::to_string(i)));
  }

  json Scene() {
    json gunGroups = json::array(), bowGroups = json::array(), envs = json::array();
    for (int i = 0; i < 24; ++i) gunGroups.push_back("GunGroup" + std::to_string(i));
    for (int i = 0; i < 22; ++i) bowGroups.push_back("BowGroup" + std::to_string(i));
    for (int i = 0; i < 7; ++i) envs.push_back("Env" + std::to_string(i));
    // One Kill objective with three objects, hence the count of 3 in the label test. It is the
    // only entry in AllObjectives, so only level index 0, stored as level 1, has something to
    // count.
    json kill3 = {{"All", {{{"type", "Kill"},
                            {"AsociatedObjects", {{{"AObject", "*/T1"}}, {{"AObject", "*/T2"}}, {{"AObject", "*/T3"}}}}}}}};
    return json::array({
        {{"name", "Setup"},
         {"components",
          {{{"type", "LevelManger"}, {"skybox", Paths("Skies", "Sky", 5)}, {"gun", Paths("Guns", "G", 4)},
            {"bows", Paths("Bows", "B", 4)}, {"gameplayBtns", Paths("Canvas/Buttons", "Btn", 9)},
            {"GuidePanel", "Canvas/Guide"}, {"player", "Player"}, {"ActiveLevels", gunGroups},
            {"ActiveLevels1", bowGroups}, {"Celebration", "Celebration"}, {"pos1", "Anchors/pos1"},
            {"pos2", "Anchors/pos2"}, {"pos3", "Anchors/pos3"}, {"textStatment", "Canvas/Statement"},
            {"texttarget", "Canvas/Left"}, {"texttarget1", "Canvas/Left1"}, {"Environments", envs},
            {"crosshair", Paths("Canvas/Crosshairs", "Cross", 2)}}}}},
        {{"name", "Objectives"}, {"components", {{{"type", "ObjectiveHandler"}, {"AllObjectives", {kill3}}}}}},
        {{"name", "Skies"}, {"children", Objects("Sky", 5, true)}},
        {{"name", "Guns"}, {"children", Objects("G", 4)}},
        {{"name", "Bows"}, {"children", Objects("B", 4)}},
        {{"name", "Player"}, {"children", {{{"name", "Aim"}, {"tag", "Targett"}}}}},
        {{"name", "Celebration"}, {"active", false}},
        {{"name", "Anchors"},
         {"children", {{{"name", "pos1"}, {"position", {1, 0, 0}}}, {{"name", "pos2"}, {"position", {2, 0, 0}}},
                       {{"name", "pos3"}, {"position", {3, 0, 0}}}}}},
        {{"name", "Canvas"},
         {"components", {{{"type", "Canvas"}}}},
         {"children",
          {{{"name", "Buttons"}, {"children", Objects("Btn", 9)}},
           {{"name", "Crosshairs"}, {"children", Objects("Cross", 2)}},
           {{"name", "Guide"}, {"active", false}},
           {{"name", "Statement"}, {"components", {{{"type", "Label"}}}}},
           {{"name", "Left"}, {"components", {{{"type", "Label"}}}}},
           {{"name", "Left1"}, {"components", {{{"type", "Label"}}}}}}}},
    });
  }
  // Levels are stored from 1, and levelKey has to be the one the mode reads: kCurrentLevel1 for
  // mode 0, kCurrentLevel for the others. Each call starts the scene again, so take the returned
  // reference anew after it.
  LevelManager& Open(int mode, const char* levelKey, int level, int gun = 0, int bow = 0) {
    Start(Scene(), {{keys::kMode, std::to_string(mode)}, {levelKey, std::to_string(level)},
                    {keys::kGun, std::to_string(gun)}, {keys::kBow, std::to_string(bow)}});
    EXPECT_TRUE(game::session.scene.levelManager);
    return *game::session.scene.levelManager;
  }
  // Gives the index of the single shown sky, -1 when none is shown and 99 when several are. With
  // all five shown, the value becomes 0 at the first sky, then 99 at the second, and stays there.
  int ShownSky() {
    int shown = -1;
    for (int i = 0; i < 5; ++i)
      if (Shown("Skies/Sky" + std::to_string(i))) shown = shown < 0 ? i : 99;
    return shown;
  }
  glm::vec3 PositionOf(const std::string& path) { return Find(path)->transform().position(); }
};

// Each case starts the scene afresh, so a row is checked against the scene's own starting state
// and not against what the row before it left.
TEST_F(LevelSetupTest, EachRowBuildsItsPlace) {
  struct Case {
    // 0 is the gun mode; the loop below treats any other value as a bow mode.
    int mode;
    int level;
    const char* group;  // the spawned target group, nullptr for none
    const char* env;    // nullptr for none
    int sky;            // -1: the scene's skies untouched (all shown)
    const char* text;
    // An empty value here or in the player field skips the position check; it does not claim that
    // the object stayed where it was.
    std::optional<glm::vec3> celebration;
    std::optional<glm::vec3> player;
    bool guide;
  };
  // The player's places come from the class, while the celebration's are the scene's anchors: x =
  // 1, 2 or 3 stands for pos1, pos2 or pos3.
  const glm::vec3 a = LevelManager::kPositionA, b = LevelManager::kPositionB;
  // Levels 0 and 25 lie just outside the table and must build nothing. Gun level 21 has a group
  // but no environment, and bow level 23 is the first bow level to spawn a gun group.
  const Case cases[] = {
      {0, 1, "GunGroup0", "Env0", 0, "Shoot 3 bottles", {}, {}, false},
      {0, 10, "GunGroup9", "Env1", 4, "Shoot 12 bottles", {}, {}, false},
      {0, 11, "GunGroup10", "Env2", 0, "Shoot 8 Plates", glm::vec3(2, 0, 0), a, false},
      {0, 16, "GunGroup15", "Env3", 4, "Shoot 5 Light Bulbs", glm::vec3(3, 0, 0), b, false},
      {0, 21, "GunGroup20", nullptr, 0, "Shoot 5 Targets", {}, {}, false},
      {0, 25, nullptr, nullptr, -1, "", {}, {}, false},
      {0, 0, nullptr, nullptr, -1, "", {}, {}, false},
      {1, 1, "BowGroup0", "Env2", 0, "Shoot 3 Targets", glm::vec3(2, 0, 0), a, true},
      {1, 6, "BowGroup5", "Env5", 3, "Shoot 6 Targets", glm::vec3(1, 0, 0), a, true},
      {1, 16, "BowGroup15", "Env6", 2, "Find and Shoot 5 Birds", {}, {}, true},
      {1, 22, "BowGroup21", "Env4", 1, "Shoot 4 Targets", {}, {}, false},
      {1, 23, "GunGroup22", "Env4", 2, "Shoot 8 Targets", {}, {}, false},
      {2, 3, "BowGroup2", "Env2", 2, "Shoot 8 Targets", glm::vec3(2, 0, 0), a, false},  // a bow row, no guide
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " level " << c.level);
    const char* key = c.mode == 0 ? keys::kCurrentLevel1 : keys::kCurrentLevel;
    LevelManager& setup = Open(c.mode, key, c.level);
    // With no group expected, this looks for GunGroup0 and requires that it is absent; otherwise
    // the named group must be there.
    EXPECT_EQ(c.group != nullptr, app->world().FindByName(c.group ? c.group : "GunGroup0") != nullptr);
    int groups = 0, envs = 0;
    // Counting the roots catches a second group or environment that a lookup by name would miss.
    // None of the scene's own roots contains "Group" or begins with "Env", so only spawned objects
    // are counted.
    for (auto& root : app->world().roots()) {
      groups += root->name().find("Group") != std::string::npos;
      envs += root->name().rfind("Env", 0) == 0;
    }
    EXPECT_EQ(groups, c.group ? 1 : 0);
    EXPECT_EQ(envs, c.env ? 1 : 0);
    if (c.env) {
      EXPECT_TRUE(app->world().FindByName(c.env));
    }
    // The skies start active, so a setup without a row leaves all five shown, which ShownSky
    // reports as 99.
    EXPECT_EQ(ShownSky(), c.sky == -1 ? 99 : c.sky);
    EXPECT_EQ(setup.statementText->text, c.text);
    if (c.celebration) {
      EXPECT_EQ(PositionOf("Celebration"), *c.celebration);
    }
    if (c.player) {
      EXPECT_EQ(PositionOf("Player"), *c.player);
    }
    EXPECT_EQ(Shown("Canvas/Guide"), c.guide);
    // Crosshair and buttons follow the mode alone, not the row. They are expected even for levels
    // 0 and 25, and bow level 23 keeps the bow's set although its targets come from a gun group.
    bool bow = c.mode != 0;
    EXPECT_EQ(Shown("Canvas/Crosshairs/Cross1"), bow);
    EXPECT_EQ(Shown("Canvas/Crosshairs/Cross0"), !bow);
    for (int i = 0; i < 9; ++i) {
      // The bow uses buttons 0 and 2, the gun 3, 4 and 5. Checking all nine also proves that the
      // rest stay hidden.
      bool want = bow ? (i == 0 || i == 2) : (i >= 3 && i <= 5);
      EXPECT_EQ(Shown("Canvas/Buttons/Btn" + std::to_string(i)), want) << "button " << i;
    }
    EXPECT_EQ(setup.player.get(), Find("Player"));
  }
  // Looked up after the loop, so the line can come from an earlier case; Env4 belongs to bow
  // levels 22 and 23, not to the last case.
  EXPECT_TRUE(log.Has("Env4"));
  EXPECT_TRUE(log.Has("Level1"));
}

// The two choices are independent, and both models are set in the gun mode used here. With four
// models each, a stored gun 7 shows G3 and a stored bow -1 shows B0.
TEST_F(LevelSetupTest, TheChosenWeaponModelsShow) {
  struct Case {
    int gun, bow;
    int gunShown, bowShown;
  };
  // A hand-edited choice out of range reads as the nearest weapon.
  for (const Case& c : {Case{2, 1, 2, 1}, Case{0, 3, 0, 3}, Case{7, -1, 3, 0}}) {
    Open(0, keys::kCurrentLevel1, 1, c.gun, c.bow);
    // Going through every index proves that exactly one model per list is shown, not just that the
    // chosen one is.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Shown("Guns/G" + std::to_string(i)), i == c.gunShown) << "gun " << c.gun << " model " << i;
      EXPECT_EQ(Shown("Bows/B" + std::to_string(i)), i == c.bowShown) << "bow " << c.bow << " model " << i;
    }
  }
}

// This scene has no intro component, so the test begins the counting itself with
// InitObjectiveMech.
TEST_F(LevelSetupTest, LabelsFollowTheCountAndTheGoalShowsTheCelebration) {
  LevelManager& setup = Open(1, keys::kCurrentLevel, 1);
  ObjectiveHandler& h = *game::session.scene.objectiveHandler;
  EXPECT_FALSE(h.started());
  EXPECT_EQ(setup.texttarget->text, "3") << "the goal shows before counting begins";
  h.InitObjectiveMech();
  // The labels are read after a frame has run, here and after the first hit below, so that they
  // have had a chance to take up the new count.
  Frames(1);
  EXPECT_EQ(setup.texttarget->text, "3");
  EXPECT_EQ(setup.texttarget1->text, "3");
  EXPECT_TRUE(Shown("Canvas/Guide"));
  h.EnemyKilled();
  Frames(1);
  EXPECT_FALSE(Shown("Canvas/Guide")) << "the first bow level's guide goes after the first hit";
  EXPECT_EQ(setup.texttarget->text, "2");
  h.EnemyKilled();
  // Two of three targets are down, so one is still left and the celebration must stay hidden.
  EXPECT_FALSE(Shown("Celebration"));
  h.EnemyKilled();
  // No frame runs between the last report and this check: the celebration has to appear within the
  // call itself.
  EXPECT_TRUE(Shown("Celebration"));
}

TEST_F(LevelSetupTest, TheTableHasEveryLevelOfBothModes) {
  for (bool bow : {false, true})
    for (int level = 1; level <= 24; ++level) {
      const LevelManager::Row* row = LevelManager::FindRow(bow, level);
      // Stops the test at the first missing row, since the next lines read through the pointer.
      ASSERT_TRUE(row) << (bow ? "bow " : "gun ") << level;
      // The group index is level - 1 whichever list it points into. Bow level 23 therefore gives
      // 22, which is past the bow groups and valid only because gunGroup is set.
      EXPECT_EQ(row->group, level - 1);
      EXPECT_EQ(row->gunGroup, !bow || level >= 23);
      // The sky is an index into the scene's five skies, so it must lie between 0 and 4.
      EXPECT_GE(row->sky, 0);
      EXPECT_LE(row->sky, 4);
    }
  EXPECT_FALSE(LevelManager::FindRow(false, 0));
  EXPECT_FALSE(LevelManager::FindRow(true, 25));
}

}  // namespace
}  // namespace game
