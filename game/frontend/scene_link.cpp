// Loads the named scene when its button is pressed.
#include "game/frontend/scene_link.h"

#include "engine/core/log.h"
#include "engine/platform/app.h"

namespace game {

void SceneLink::Open() {
  if (auto r = app().scenes().Load(scene); !r) eng::Log("{}", r.error());
}

void SceneLink::Reflect(eng::ClassBuilder<SceneLink>& c) {
  c.Field("scene", &SceneLink::scene);
  c.Method("Open", &SceneLink::Open);
}

}  // namespace game
