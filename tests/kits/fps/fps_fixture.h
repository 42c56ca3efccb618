// A bare world with physics for the weapon kit: a player with its input driven by the test, a camera
// with a look, weapons built from a few settings, and simple boxes to shoot at.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "kits/fps/fps_arrow.h"
#include "kits/fps/fps_camera.h"
#include "kits/fps/fps_edits.h"
#include "kits/fps/fps_input.h"
#include "kits/fps/fps_player.h"
#include "kits/fps/fps_types.h"
#include "kits/fps/fps_weapon.h"
#include "kits/fps/hit_receivers.h"
#include "tests/common/frames.h"
#include "tests/common/support.h"

namespace fps_testing {

inline constexpr double kDt = 1.0 / 64;  // a binary fraction: sums of frame times stay exact

class FpsTest : public ::testing::Test {
 protected:
  FpsTest() { physics.Connect(world); }
  ~FpsTest() override { kit::ResetFpsState(); }

  // The camera at eye height looking along +Z; made before the player, so the player finds it.
  eng::SceneObject* Camera() {
    if (camera) return camera;
    camera = world.Create("Main Camera");
    camera->transform().SetPosition({0, 1.5f, 0});
    camera->Add<eng::Camera>();
    auto* controller = camera->Add<kit::FpsCamera>();
    controller->look = &look;
    return camera;
  }

  // A player with one weapon per entry; `configure` sets each weapon before the player wakes.
  kit::FpsPlayer* Player(int count, const std::function<void(int, kit::FpsWeapon&)>& configure = {},
                         const std::function<void(kit::FpsPlayer&)>& before = {}) {
    Camera();
    playerObj = world.Create("Player");
    playerObj->SetActive(false);
    input = playerObj->Add<kit::FpsInput>();
    input->source = [this](kit::FpsInput& in) {
      in.SetFire(fire);
      in.zoomHold = zoom;
      if (reload) in.reloadPress = true;
      reload = false;
    };
    player = playerObj->Add<kit::FpsPlayer>();
    player->camera = camera;
    player->edits = &edits;
    for (int i = 0; i < count; ++i) {
      eng::SceneObject* w = world.Create("Weapon " + std::to_string(i), playerObj);
      auto* weapon = w->Add<kit::FpsWeapon>();
      if (configure) configure(i, *weapon);
      player->weapons.push_back(w);
      weapons.push_back(weapon);
    }
    if (before) before(*player);
    playerObj->SetActive(true);
    return player;
  }

  eng::SceneObject* Box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1), int layer = 0,
                        eng::SceneObject* parent = nullptr) {
    eng::SceneObject* o = world.Create(name, parent);
    o->transform().SetPosition(position);
    o->SetLayer(layer);
    o->Add<eng::BoxCollider>()->SetSize(size);
    return o;
  }

  // An arrow template: an object with a small box (so other arrows have something to ignore).
  eng::TemplateRef ArrowTemplate() {
    auto t = std::make_shared<eng::Template>();
    t->name = "Arrow";
    t->prototype = world.NewDetached("ArrowPrototype");
    t->prototype->Add<kit::FpsArrow>();
    return t;
  }

  void Frames(int count) { testing_support::Frames(world, count, kDt); }
  void Frame() { testing_support::Frame(world, kDt); }
  // Fire held for one frame, then let go for one.
  void Tap() {
    fire = true;
    Frame();
    fire = false;
    Frame();
  }
  int ActiveArrows() const {
    int n = 0;
    for (auto* a : world.FindAll<kit::FpsArrow>()) n += a->object().activeInHierarchy();
    return n;
  }

  testing_support::LogCapture log;
  kit::FpsEdits edits;  // the test's edits, handed to the player it makes
  eng::Physics physics;  // before the world: the world's objects leave the physics as it is destroyed
  eng::World world;
  kit::FpsLook look;
  eng::SceneObject* camera = nullptr;
  eng::SceneObject* playerObj = nullptr;
  kit::FpsInput* input = nullptr;
  kit::FpsPlayer* player = nullptr;
  std::vector<kit::FpsWeapon*> weapons;
  bool fire = false, zoom = false, reload = false;
};

}  // namespace fps_testing
