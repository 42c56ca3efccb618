// The real gameplay scene, every level of both modes: from the player's eye a shot reaches every target the
// level counts, with nothing of the place or the stands in the way (other targets may be: they break).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "game/targets/breakable_object.h"
#include "game/level/objective_handler.h"
#include "game/progress/keys.h"
#include "kits/bulletcam/bullet.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;

// The middle of the target's own collider, in the world.
glm::vec3 AimPoint(eng::SceneObject& target) {
  eng::Transform& t = target.transform();
  if (auto* box = target.Get<eng::BoxCollider>()) return t.TransformPoint(box->center());
  if (auto* sphere = target.Get<eng::SphereCollider>()) return t.TransformPoint(sphere->center());
  return t.position();
}

bool IsTarget(eng::SceneObject* o) {
  for (; o; o = o->parent())
    if (o->Get<BreakableObject>()) return true;
  return false;
}

// What stands between the eye and the target, or "" when the shot reaches it.
std::string Blocker(eng::World& world, glm::vec3 eye, eng::SceneObject& target) {
  glm::vec3 to = AimPoint(target) - eye;
  float distance = glm::length(to);
  for (const eng::RayHit& hit : world.physics->RayCastAll(eye, to / distance, distance + 1, kit::Bullet::kLayerMask)) {
    if (hit.object == &target || hit.object->IsChildOf(target)) return "";
    if (IsTarget(hit.object)) continue;  // a nearer target breaks first
    return hit.object->Path();
  }
  return "nothing: the ray missed its collider";
}

TEST(LineOfFire, EveryCountedTargetCanBeHitFromThePlayersEye) {
  testing_support::LogCapture log;
  std::vector<std::string> blocked;
  for (bool bow : {false, true})
    for (int level = 1; level <= 20; ++level) {
      testing_support::TempDir data;
      std::optional<GameSession> s;
      s.emplace(data.path(), "GamePlay 7",
                testing_support::Prefs{{keys::kMode, bow ? "1" : "0"},
                                       {bow ? keys::kCurrentLevel : keys::kCurrentLevel1, std::to_string(level)}});
      s->Frames(2);
      std::string where = std::string(bow ? "bow " : "gun ") + std::to_string(level);
      eng::SceneObject* camera = s->Find("Player/Camera");
      ObjectiveHandler* h = game::session.scene.objectiveHandler;
      ASSERT_TRUE(camera && h && s->world().physics) << where;
      ASSERT_LT(h->currentLevel, static_cast<int>(h->AllObjectives.size())) << where;
      glm::vec3 eye = camera->transform().position();
      int counted = 0;
      for (const Objective& objective : h->AllObjectives[h->currentLevel].All)
        for (const auto& entry : objective.associatedObjects) {
          eng::SceneObject* target = entry.AObject.get();
          ASSERT_TRUE(target) << where;
          ++counted;
          if (std::string by = Blocker(s->world(), eye, *target); !by.empty())
            blocked.push_back(where + ": " + target->name() + " behind " + by);
        }
      EXPECT_GT(counted, 0) << where;
    }
  EXPECT_TRUE(blocked.empty()) << ::testing::PrintToString(blocked);
}

}  // namespace
}  // namespace game
