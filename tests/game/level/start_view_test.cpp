// Every level's start view, in gun, rifle and bow play, on a 16:9 and a 20:9 screen: no control, pad or HUD
// box that shows when play begins sits over a target that counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "game/level/objective_handler.h"
#include "game/rifle/rifle_mode.h"
#include "game/rifle/rifle_pads.h"
#include "game/progress/keys.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;

// A headless window resized: the picture and the interface both follow.
void Resize(GameSession& s, glm::ivec2 size) {
  s.app().renderer().SetOutputSize(size);
  s.app().ui().SetScreenSize(glm::vec2(size));
}

// A screen rectangle with a name for the failure message: the scene path of an interface object,
// or a plain label for one of the rifle's pads.
struct Box {
  std::string name;
  eng::Rect rect;
};

// The edges count as inside, so a target exactly on a box's border is reported as covered.
bool Contains(const eng::Rect& r, glm::vec2 p) {
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// What shows over the view during play: the HUD's and the controls' boxes and captions, and the rifle's
// drawn pads. Full-screen layers (the look pad, the scope) are not boxes.
std::vector<Box> Boxes(GameSession& s, glm::ivec2 screen) {
  std::vector<Box> out;
  for (const char* root : {"UiCanvas/HUD", "UiCanvas/Controls"}) {
    // An inactive object answers false. One whose path lies outside the root answers true, since
    // the walk has to pass through parents such as UiCanvas to reach the root.
    s.world().Visit([&](eng::SceneObject& o) {
      if (!o.activeInHierarchy()) return false;
      // Searching back from position 0 can match at the very start alone, which makes this a
      // starts-with test.
      if (o.Path().rfind(root, 0) != 0) return true;
      auto* rect = o.Get<eng::UiRect>();
      auto* image = o.Get<eng::Image>();
      auto* label = o.Get<eng::Label>();
      // A fully transparent image or an empty label draws nothing, so it cannot hide a target.
      bool seen = (image && image->color.a > 0) || (label && !label->text.empty());
      if (rect && seen) {
        eng::Rect box = rect->screenRect();
        // A quarter of the screen or more is taken for a layer and dropped: on 1280x720 the limit
        // is 230400 square pixels, so a box of 640x360 is already out.
        if (box.width * box.height < 0.25f * screen.x * screen.y) out.push_back({o.Path(), box});
      }
      return true;
    });
  }
  // The pads' areas are read from the rifle's controller, not found by the walk above, and go in
  // without the size limit.
  if (auto* rifle = s.world().FindFirst<RifleMode>(); rifle && rifle->rifle())
    if (RiflePads* pads = rifle->controller(); pads && pads->isActiveAndEnabled()) {
      out.push_back({"fire pad", pads->touchShoot.AreaTouch});
      out.push_back({"zoom pad", pads->touchZoom.AreaTouch});
    }
  return out;
}

// A sphere collider wins over a box collider, and the object's own position is the last resort.
// The collider's center is local, so its transform carries it into the world.
glm::vec3 AimPoint(const eng::SceneObject& target) {
  const eng::Transform& t = target.transform();
  if (auto* c = target.GetInChildren<eng::SphereCollider>()) return c->transform().TransformPoint(c->center());
  if (auto* c = target.GetInChildren<eng::BoxCollider>()) return c->transform().TransformPoint(c->center());
  return t.position();
}

struct Play {
  const char* what;
  int mode, weapon;
  const char* camera;
};

TEST(StartView, NoBoxCoversATargetAtTheStartOfAnyLevel) {
  const Play plays[] = {{"gun", keys::kGunMode, 0, "Player/Camera"},
                        {"rifle", keys::kGunMode, keys::kRifle, "Player/Sniper Rig/Camera"},
                        {"bow", keys::kBowMode, 0, "Player/Camera"}};
  const glm::ivec2 screens[] = {{1280, 720}, {2400, 1080}};
  for (const Play& play : plays) {
    testing_support::TempDir data;
    bool gun = play.mode == keys::kGunMode;
    // Each play has its own data folder, with level 20 stored as open for its mode, so the loop
    // below can ask for levels 1 to 20.
    GameSession s(data.path(), "MainMenu",
                  testing_support::Prefs{{keys::kMode, std::to_string(play.mode)},
                                         {gun ? keys::kGun : keys::kBow, std::to_string(play.weapon)},
                                         {gun ? keys::kLevelOpen1 : keys::kLevelOpen, "20"}});
    for (int level = 1; level <= 20; ++level) {
      SCOPED_TRACE(::testing::Message() << play.what << " level " << level);
      // The screen loop of the level before ended on the wide size.
      Resize(s, screens[0]);
      // The level has to be in the store before the scene loads.
      s.store().SetInt(gun ? keys::kCurrentLevel1 : keys::kCurrentLevel, level);
      s.Load("GamePlay 7");
      ASSERT_GE(s.Until([&s] { return s.Shown("UiCanvas/Play"); }, 15), 0);
      s.Tap("UiCanvas/Play");
      ASSERT_GE(s.Until([] { return game::session.scene.objectiveHandler && game::session.scene.objectiveHandler->Enemies > 0; }, 10), 0);
      s.Frames(2);
      ObjectiveHandler* h = game::session.scene.objectiveHandler;
      // Both indexes are checked before they are used, so a bad one stops the test instead of
      // reading past a list.
      ASSERT_TRUE(h->currentLevel >= 0 && h->currentLevel < static_cast<int>(h->AllObjectives.size()));
      ASSERT_LT(h->Progress, static_cast<int>(h->AllObjectives[h->currentLevel].All.size()));
      const Objective* objective = &h->AllObjectives[h->currentLevel].All[h->Progress];
      auto* camera = s.Get<eng::Camera>(play.camera);
      ASSERT_TRUE(camera && camera->isActiveAndEnabled());
      for (glm::ivec2 screen : screens) {
        Resize(s, screen);
        // The layout and the camera get two frames to follow the new size before the boxes and
        // points are taken.
        s.Frames(2);
        std::vector<Box> boxes = Boxes(s, screen);
        for (const AssociatedObject& a : objective->associatedObjects) {
          eng::SceneObject* target = a.AObject.get();
          if (!target || !target->activeInHierarchy()) continue;
          glm::vec3 p = camera->WorldToScreenPoint(AimPoint(*target));
          // A point behind the camera has z at or below 0, yet its x and y could still fall on the
          // screen.
          if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) continue;  // out of view
          for (const Box& b : boxes)
            EXPECT_FALSE(Contains(b.rect, {p.x, p.y}))
                << b.name << " covers " << target->Path() << " at " << p.x << "," << p.y << " on " << screen.x << "x"
                << screen.y;
        }
      }
    }
    Resize(s, screens[0]);  // the surface size is process-wide
  }
}

}  // namespace
}  // namespace game
