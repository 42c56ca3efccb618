// The kits' behaviours from scene text, as the gameplay scene sets them up: the player with its weapon
// list, weapons with variants and an arrow template, the camera controller and the on-screen controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/loader.h"
#include "engine/ui/ui.h"
#include "game/register.h"
#include "kits/fps/fps_camera.h"
#include "kits/fps/fps_input.h"
#include "kits/fps/fps_player.h"
#include "kits/fps/fps_weapon.h"
#include "kits/touchcontrols/touch_controls.h"
#include "tests/common/support.h"

namespace {

// Loads a small scene from text and reads the components back, checking that numbers, nested
// children, variants and references between objects arrive in the live kit classes. The order
// matters: the types are registered and the arrow template is written to disk before the loader
// runs, and the roots join the world before anything is looked up. Weapons are referenced by path,
// the player and camera by name, and the template by its file name without the extension.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [
    {"type": "FpsCamera", "playerObj": "Player"}]},
  {"name": "Player", "components": [
    {"type": "FpsInput"},
    {"type": "FpsPlayer", "weapons": ["Player/Gun", "Player/Bow"], "firstWeapon": 1, "camera": "Main Camera",
     "bulletTime": false}],
   "children": [
    {"name": "Gun", "components": [{"type": "FpsWeapon", "damage": 2, "bulletsPerClip": 12, "range": 150,
      "variants": [{"damage": 5, "bulletsPerClip": 8, "ammo": 16}]}]},
    {"name": "Bow", "components": [{"type": "FpsWeapon", "fireOnRelease": true, "arrowTemplate": "Arrow",
      "drawTime": 0.8, "minDraw": 0.5, "arrowPool": 4}]}]},
  {"name": "Controls", "components": [
    {"type": "TouchControls", "input": "Player", "fireButtons": ["Controls/Fire"], "touchSensitivity": 0.2}],
   "children": [{"name": "Fire", "components": [{"type": "UiRect"}]}]},
  {"name": "Enemy", "layer": 13, "components": [{"type": "CharacterDamage", "hitPoints": 40, "ragdoll": true}]}
]})";

TEST(FpsSceneTest, TheKitsLoadFromSceneText) {
  eng::RegisterUiTypes();
  game::RegisterTypes();
  testing_support::LogCapture log;
  testing_support::TempDir assets;
  std::filesystem::create_directories(assets.File("templates"));
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the loader looks for it.
  std::ofstream(assets.File("templates/Arrow.json"))
      << R"({"name": "Arrow", "components": [{"type": "FpsArrow", "lifetime": 4}]})";
  eng::World world;
  eng::SceneLoader loader(world, assets.path());
  auto roots = loader.LoadSceneText("scenes/Test.json", kScene);
  ASSERT_TRUE(roots) << roots.error();
  // Hands the loaded objects over to the world; the lookups below search the world, not the
  // loader's result.
  world.AddRoots(std::move(*roots));

  auto* player = world.FindByName("Player")->Get<kit::FpsPlayer>();
  // Taken from firstWeapon, counting from 0, so 1 is the bow. No frame has run: the player picks
  // its weapon as it enters the world.
  EXPECT_EQ(player->currentWeapon, 1);
  EXPECT_FALSE(player->bulletTime);
  // The camera comes before the player in the text, so this reference points forward to an object
  // described later.
  EXPECT_EQ(world.FindByName("Main Camera")->Get<kit::FpsCamera>()->playerObj.get(), &player->object());
  auto* gun = world.FindByPath("Player/Gun")->Get<kit::FpsWeapon>();
  EXPECT_EQ(gun->bulletsPerClip, 12);
  EXPECT_EQ(gun->range, 150);
  // Variant 0 replaces damage 2 with 5 and the clip of 12 with 8, and fills the clip at once.
  gun->UseVariant(0);
  EXPECT_EQ(gun->damage, 5);
  EXPECT_EQ(gun->bulletsLeft, 8);
  EXPECT_EQ(gun->ammo, 16);
  auto* bow = world.FindByPath("Player/Bow")->Get<kit::FpsWeapon>();
  EXPECT_TRUE(bow->fireOnRelease);
  ASSERT_TRUE(bow->arrowTemplate);
  EXPECT_EQ(bow->arrowPool, 4);
  auto* controls = world.FindByName("Controls")->Get<kit::TouchControls>();
  EXPECT_EQ(controls->input.get(), world.FindByName("Player")->Get<kit::FpsInput>());
  // Nothing in the scene text sets a source, so a filled one shows that the controls connected
  // themselves to the input they refer to.
  EXPECT_TRUE(static_cast<bool>(controls->input->source));
  EXPECT_EQ(controls->touchSensitivity, 0.2f);
}

}  // namespace
