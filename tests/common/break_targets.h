// Every target the running level's objective asks for, broken one a frame as shots would break them.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game/level/objective_handler.h"
#include "game/session/session.h"
#include "kits/bulletcam/bullet.h"
#include "tests/common/game_session.h"

namespace testing_support {

inline void BreakEveryTarget(GameSession& s) {
  game::ObjectiveHandler& h = *game::session.scene.objectiveHandler;
  eng::SceneObject* group = s.world().FindByName("Level Targets");
  ASSERT_TRUE(group);
  for (int k = 1, wanted = h.Enemies; k <= wanted; ++k) {
    eng::SceneObject* t = group->Find("Target " + std::to_string(k));
    ASSERT_TRUE(t) << "Target " << k;
    s.world().Notify(*t, kit::Bullet::kApplyDamage, eng::Value{100.0f});
    s.Frames(1);
  }
  ASSERT_EQ(h.Enemies, 0);
}

}  // namespace testing_support
