// The kit's damage receivers: a character dies once (simple or rag doll) with the game's steps around
// its death, fruit drops, an explosive goes off once; and the kit's own dispatch between them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kits/bulletcam/bullet.h"
#include "tests/kits/fps/fps_fixture.h"

namespace {

using fps_testing::FpsTest;

// Builds small scenes around one damage receiver, hits it directly, by a named message or through
// DispatchHit, and checks how its state changes. Characters start at 100 hit points, and their
// death runs the beforeDeath and afterDeath hooks, which need a player in the scene. Several tests
// hit a receiver again after it is finished, since a second death or blast would show up in the
// recorded steps, the hit points or a body's velocity.
class ReceiverTest : public FpsTest {};

struct DeathCase {
  const char* name;
  bool ragdoll;
};

class CharacterDeathTest : public ReceiverTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(CharacterDeathTest, DiesOnceWithTheGamesStepsAroundTheDeath) {
  const DeathCase& c = GetParam();
  Player(0);  // a character's death follows the scene's player's edits
  eng::SceneObject* enemy = Box("Enemy", {0, 1, 5}, glm::vec3(1), 13);
  eng::SceneObject* limb = Box("Arm", {0.5f, 1, 5}, glm::vec3(0.2f), 13, enemy);
  auto* limbBody = limb->Add<eng::Body>();
  limbBody->SetKinematic(true);
  auto* character = enemy->Add<kit::CharacterDamage>();
  character->ragdoll = c.ragdoll;
  std::vector<std::string> steps;
  // Each step also records whether the limb is still kinematic, " k" meaning yes. That fixes the
  // order: the limb must still be held in beforeDeath and, for a rag doll, already be free in
  // afterDeath.
  edits.beforeDeath = [&](kit::CharacterDamage& ch, bool ragdoll) {
    steps.push_back(std::string("before ") + (ragdoll ? "ragdoll" : "simple") + (limbBody->kinematic() ? " k" : ""));
    EXPECT_EQ(&ch, character);
  };
  edits.afterDeath = [&](kit::CharacterDamage&, bool ragdoll) {
    steps.push_back(std::string("after ") + (ragdoll ? "ragdoll" : "simple") + (limbBody->kinematic() ? " k" : ""));
  };
  character->ApplyDamage(60);
  EXPECT_TRUE(steps.empty());
  world.Notify(*enemy, kit::Bullet::kApplyDamage, 60.0f);  // by name, as damage messages arrive
  world.Notify(*enemy, kit::Bullet::kApplyDamage, 60.0f);
  character->ApplyDamage(5);
  std::string kind = c.ragdoll ? "ragdoll" : "simple";
  std::string after = c.ragdoll ? "" : " k";  // only a rag doll lets its limbs go
  EXPECT_EQ(steps, (std::vector<std::string>{"before " + kind + " k", "after " + kind + after}));
  EXPECT_TRUE(character->dead());
  // 100 - 60 - 60 = -20. The points are not clamped at zero, and the third 60 and the final 5 no
  // longer count.
  EXPECT_EQ(character->hitPoints, -20);
}

INSTANTIATE_TEST_SUITE_P(Cases, CharacterDeathTest,
                         ::testing::Values(DeathCase{"Simple", false}, DeathCase{"Ragdoll", true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ReceiverTest, ACharacterAlreadyDownIgnoresDamage) {
  Player(0);
  auto* character = world.Create("Down")->Add<kit::CharacterDamage>();
  // The points are at zero without a death having run, so the character must go by its hit points
  // to count as down; otherwise the damage would start a death here.
  character->hitPoints = 0;
  int deaths = 0;
  edits.afterDeath = [&](kit::CharacterDamage&, bool) { ++deaths; };
  character->ApplyDamage(10);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(character->hitPoints, 0);
}

TEST_F(ReceiverTest, HitFruitDropsUnderGravity) {
  eng::SceneObject* fruit = Box("Fruit", {0, 5, 0});
  auto* body = fruit->Add<eng::Body>();
  body->SetKinematic(true);
  body->SetUseGravity(false);
  auto* hanging = fruit->Add<kit::HangingFruit>();
  Frames(10);
  EXPECT_EQ(fruit->transform().position().y, 5);
  // Both switches are needed for the fall: a kinematic body ignores gravity, and a freed one
  // without gravity would stay where it hangs.
  hanging->Hit(eng::RayHit{fruit});
  EXPECT_FALSE(body->kinematic());
  EXPECT_TRUE(body->useGravity());
  Frames(30);
  // 30 frames are about 0.47 s, enough to fall a little over 1 unit under ordinary gravity.
  EXPECT_LT(fruit->transform().position().y, 4);
}

TEST_F(ReceiverTest, AnExplosiveGoesOffOncePushingBodiesInItsRadius) {
  eng::SceneObject* barrel = Box("Barrel", {0, 0, 0});
  auto* explosive = barrel->Add<kit::ExplosiveTarget>();
  explosive->radius = 4;
  explosive->force = 8;
  eng::SceneObject* near = Box("Near", {2, 0, 0});
  auto* nearBody = near->Add<eng::Body>();
  // With gravity off, the blast is the only thing that can give these bodies a velocity.
  nearBody->SetUseGravity(false);
  eng::SceneObject* far = Box("Far", {0, 0, 9});
  auto* farBody = far->Add<eng::Body>();
  farBody->SetUseGravity(false);
  world.Notify(*barrel, kit::Bullet::kApplyDamage, 1.0f);
  EXPECT_TRUE(explosive->exploded());
  EXPECT_FALSE(barrel->activeSelf());
  // A second blast would push the near body again and double the velocity checked below.
  explosive->ApplyDamage(1);
  Frames(2);  // one physics step
  // The distance of 2 is taken to the body's centre; to its near face it would be 1.5 and give 5.
  EXPECT_NEAR(nearBody->velocity().x, 4, 1e-3f);  // 8 x (1 - 2/4) for a mass of 1, pushed away
  EXPECT_EQ(farBody->velocity(), glm::vec3(0));
}

TEST_F(ReceiverTest, TheDispatchFindsTheReceiverOnTheObjectOrItsParents) {
  eng::SceneObject* enemy = world.Create("Enemy");
  auto* character = enemy->Add<kit::CharacterDamage>();
  eng::SceneObject* head = world.Create("Head", enemy);
  // The head has no receiver of its own, so the search climbs to the enemy: 100 - 25 = 75.
  EXPECT_TRUE(kit::DispatchHit(eng::RayHit{head}, 25));
  EXPECT_EQ(character->hitPoints, 75);
  // The result tells whether a receiver took the hit. An object without one gives false, and so
  // does a hit with no object, which must not be followed to a parent.
  EXPECT_FALSE(kit::DispatchHit(eng::RayHit{world.Create("Rock")}, 25));
  EXPECT_FALSE(kit::DispatchHit(eng::RayHit{}, 25));
}

}  // namespace
