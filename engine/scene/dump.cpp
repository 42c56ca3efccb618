// Scene dumps: a flat list of objects in tree order.
#include "engine/scene/dump.h"

namespace eng {

// Removed objects and components are left out. The frame number comes from the world's clock.
Json DumpScene(const World& world, const std::string& sceneName) {
  Json objects = Json::array();
  world.Visit([&](SceneObject& o) {
    if (o.removed()) return false;
    glm::vec3 p = o.transform().position();
    Json entry = {{"path", o.Path()},   {"active", o.activeInHierarchy()},
                  {"tag", o.tag()},     {"layer", o.layer()},
                  {"position", {p.x, p.y, p.z}}};
    Json components = Json::array();
    for (auto& c : o.components()) {
      if (c->removed()) continue;
      const ClassInfo& info = c->Class();
      components.push_back(info.name);
      // Dumped fields sit beside "path" and "tag" in the entry itself. If two components both dump
      // "health", the later one's value is kept.
      for (auto& f : info.fields)
        if (f->dumped) entry[f->name] = f->Dump(static_cast<const Component*>(c.get()));
    }
    // Stored last, so the class list wins over a dumped field called "components".
    entry["components"] = std::move(components);
    objects.push_back(std::move(entry));
    return true;
  });
  return {{"scene", sceneName}, {"frame", world.clock.frame}, {"objects", std::move(objects)}};
}

}  // namespace eng
