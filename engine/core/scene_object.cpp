// Scene object hierarchy, activity and components.
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

// Builds and edits the tree of scene objects. A parent owns its children and the world owns the
// roots, while parent_ is only a plain pointer back. Edits to the tree or the component list are
// first completed here and then reported through NoteTreeChange; objects already in the world also
// have their activity refreshed or their new parts entered.
SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->object_ = this;
  transform_ = t.get();
  components_.reserve(2);  // the transform and, most often, one more
  components_.push_back(std::move(t));
}

// Children are destroyed while this object's own components still exist.
SceneObject::~SceneObject() {
  MarkGone();
  children_.clear();
  for (auto& c : components_) c.reset();
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    LogWarning("{}: layer {} is outside 0..31", Path(), layer);
    return;
  }
  layer_ = layer;
}

std::string SceneObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (inWorld_) world_->RefreshActivity(*this);
}

// Takes one name per pass: "A/B" looks for "A", then for "B" below it. The first child with a
// matching name that is not removed wins, with no return to a later duplicate. An empty path gives
// this object.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const SceneObject* next = nullptr;
    for (auto& c : at->children_)
      if (!c->removed_ && c->name_ == part) {
        next = c.get();
        break;
      }
    at = next;
  }
  return const_cast<SceneObject*>(at);
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
  // Moving an object below its own descendant would make a cycle, so that is refused like a move
  // that changes nothing.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
  if (parent && parent->world_ != world_) return;
  // The world pose must be read before relinking, because it is computed through the old parent.
  glm::vec3 pos = transform_->position();
  glm::quat rot = transform_->rotation();
  glm::vec3 scale = transform_->lossyScale();

  std::unique_ptr<SceneObject> self;
  auto& from = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
  if (it == from.end()) return;  // not in a tree we own (a detached object being built)
  // Ownership is taken out first; erasing a slot that still held the object would destroy it.
  self = std::move(*it);
  from.erase(it);
  parent_ = parent;
  (parent ? parent->children_ : world_->roots_).push_back(std::move(self));
  world_->NoteTreeChange();

  transform_->MarkDirty();
  if (keepWorldPose) {
    transform_->SetPosition(pos);
    transform_->SetRotation(rot);
    glm::vec3 parentScale = parent ? parent->transform_->lossyScale() : glm::vec3(1);
    // World scale 6 under parent scale -2 gives 6 / 2 * -1 = -3. The floor of 1e-6 avoids dividing
    // by zero.
    transform_->SetLocalScale(scale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) * glm::sign(parentScale));
  }
  if (inWorld_) world_->RefreshActivity(*this);
}

SceneObject* SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
  assert(child && !child->parent_ && !child->inWorld_);
  child->parent_ = this;
  child->transform_->MarkDirty();
  SceneObject* c = child.get();
  children_.push_back(std::move(child));
  world_->NoteTreeChange();
  // Entering the world comes last, once the child is linked and reachable.
  if (inWorld_) world_->EnterTree(*c);
  return c;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  assert(component && !component->object_);
  component->object_ = this;
  Component* c = component.get();
  components_.push_back(std::move(component));
  world_->NoteTreeChange();
  if (inWorld_) world_->OnComponentAdded(*this, *c);
  return c;
}

void SceneObject::RemoveComponent(Component& component) {
  if (&component == transform_) return;  // an object always has its transform
  world_->Remove(component);
}

}  // namespace eng
