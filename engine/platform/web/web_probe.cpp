// What the page's tests read from the running game: the scene, the shown buttons with their screen
// rectangles in canvas pixels and what they call, where the shown objects that carry a named component
// sit in the main camera's view, and stored integers. Called from JavaScript between frames.
#include <emscripten.h>

#include <string>

#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/widgets.h"

namespace {

std::string answer;  // lives until the next call, so JavaScript can read it

}  // namespace

extern "C" {

// `component`: a class name as scene files spell it; its objects come with their viewport points
// (x right and y up from 0 to 1, z the distance ahead), or none when empty.
EMSCRIPTEN_KEEPALIVE const char* GameProbe(const char* component) {
  eng::World* world = eng::World::Active();
  if (!world || !world->app) return "{}";
  eng::App& app = *world->app;
  eng::Json buttons = eng::Json::array();
  for (eng::Button* b : world->FindAll<eng::Button>()) {
    auto* rect = b->object().Get<eng::UiRect>();
    if (!rect) continue;
    eng::Rect r = rect->screenRect();
    eng::Json label;
    if (auto* text = b->object().GetInChildren<eng::Label>()) label = text->text;
    eng::Json calls = eng::Json::array();
    for (const eng::Call& call : b->onClick) calls.push_back(call.method);
    buttons.push_back({{"path", b->object().Path()}, {"rect", {r.x, r.y, r.width, r.height}},
                       {"interactable", b->IsInteractable()}, {"label", label}, {"calls", std::move(calls)}});
  }
  eng::Json objects = eng::Json::array();
  const eng::Camera* camera = eng::Camera::Main(*world);
  std::string wanted = component ? component : "";
  if (camera && !wanted.empty()) {
    world->Visit([&](eng::SceneObject& o) {
      if (o.removed() || !o.activeInHierarchy()) return false;
      for (auto& c : o.components())
        if (!c->removed() && c->Class().name == wanted) {
          glm::vec3 v = camera->WorldToViewportPoint(o.transform().position());
          objects.push_back({{"path", o.Path()}, {"viewport", {v.x, v.y, v.z}}});
          break;
        }
      return true;
    });
  }
  glm::ivec2 screen = app.renderer().outputSize();
  eng::Json out = {{"scene", app.scenes().activeName()}, {"frame", world->clock.frame},
                   {"screen", {screen.x, screen.y}}, {"timeScale", world->clock.scale},
                   {"buttons", std::move(buttons)}, {"objects", std::move(objects)}};
  answer = out.dump();
  return answer.c_str();
}

// One object by its path from a root: whether it shows and its rectangle in canvas pixels, if it has one.
EMSCRIPTEN_KEEPALIVE const char* GameObject(const char* path) {
  eng::World* world = eng::World::Active();
  eng::SceneObject* o = world && path ? world->FindByPath(path) : nullptr;
  eng::Json out = eng::Json::object();
  if (o) {
    out["active"] = o->activeInHierarchy();
    if (auto* rect = o->Get<eng::UiRect>()) {
      eng::Rect r = rect->screenRect();
      out["rect"] = {r.x, r.y, r.width, r.height};
    }
  }
  answer = out.dump();
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE int GameStoreInt(const char* key, int fallback) {
  eng::World* world = eng::World::Active();
  if (!world || !world->app) return fallback;
  return world->app->store().GetInt(key, fallback);
}

}  // extern "C"
