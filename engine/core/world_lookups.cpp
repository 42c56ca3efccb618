// Finding objects in the live tree and sending them messages by name.
#include "engine/core/world.h"

#include <functional>

namespace eng {

namespace {

// The first object in tree order, removed ones skipped, that `match` takes.
SceneObject* First(const World& world, bool includeInactive, const std::function<bool(const SceneObject&)>& match) {
  SceneObject* found = nullptr;
  world.Visit(
      [&](SceneObject& o) {
        // Returning false from Visit only skips children; the walk still goes on to siblings and
        // other roots. The test of found keeps a later match from replacing the first.
        if (!found && !o.removed() && match(o)) found = &o;
        return !found;
      },
      includeInactive);
  return found;
}

}  // namespace

void World::Visit(const std::function<bool(SceneObject&)>& f, bool includeInactive) const {
  std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
    // An inactive object ends its branch, because nothing below it can be active.
    if (!includeInactive && !o.activeInHierarchy_) return;
    if (!f(o)) return;
    // Walks by index, because f may add children and so move the vector's storage.
    for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
  };
  for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

SceneObject* World::FindByName(std::string_view name, bool includeInactive) const {
  return First(*this, includeInactive, [&](const SceneObject& o) { return o.name() == name; });
}

SceneObject* FindByPath(const ObjectList& roots, std::string_view path) {
  size_t slash = path.find('/');
  // Without a slash the length is npos, which takes the whole path. "A/B/C" gives "A" here and
  // leaves "B/C" for Find.
  std::string_view first = path.substr(0, slash);
  for (auto& r : roots) {
    if (r->removed() || r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    // Several roots may share a name, so a root that lacks the rest of the path does not end the
    // search.
    if (SceneObject* o = r->Find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

SceneObject* World::FindByPath(std::string_view path) const { return eng::FindByPath(roots_, path); }

SceneObject* World::FindByTag(std::string_view tag) const {
  return First(*this, false, [&](const SceneObject& o) { return o.tag() == tag; });
}

std::vector<SceneObject*> World::FindAllByTag(std::string_view tag) const {
  std::vector<SceneObject*> all;
  Visit(
      [&](SceneObject& o) {
        if (!o.removed_ && o.tag_ == tag) all.push_back(&o);
        return true;
      },
      false);
  return all;
}

int World::Notify(SceneObject& target, std::string_view method, const Value& arg) {
  int reached = 0;
  // A called method may destroy the target, so the Ref is tested before its component list is read
  // again.
  Ref<SceneObject> keep(&target);
  for (size_t i = 0; keep && i < target.components_.size(); ++i) {
    Component* c = target.components_[i].get();
    if (c->removed()) continue;
    if (const MethodInfo* m = c->Class().FindMethod(method))
      if (InvokeMethod(*c, *m, arg)) ++reached;
  }
  return reached;
}

int World::NotifyUpwards(SceneObject& target, std::string_view method, const Value& arg) {
  int reached = 0;
  std::vector<Ref<SceneObject>> chain;
  // The chain is fixed before the first call, so a method that moves the object does not change
  // who is told. Those destroyed on the way are passed over.
  for (SceneObject* o = &target; o; o = o->parent_) chain.emplace_back(o);
  for (auto& o : chain)
    if (SceneObject* p = o.get()) reached += Notify(*p, method, arg);
  return reached;
}

}  // namespace eng
