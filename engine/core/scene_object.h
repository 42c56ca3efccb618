// A scene object: identity, hierarchy, components and the active flag. Features live in components.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace eng {

using ComponentList = std::vector<std::unique_ptr<Component>, block_pool::Allocator<std::unique_ptr<Component>>>;

class SceneObject final : public Tracked {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  // --- Identity ---
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31
  std::string Path() const;  // "Root/Child/Name"
  World& world() const { return *world_; }
  Transform& transform() const { return *transform_; }

  // --- Activity ---
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool removed() const { return removed_; }  // marked for destruction at the end of the frame, or gone

  // --- Hierarchy ---
  SceneObject* parent() const { return parent_; }
  size_t ChildCount() const { return children_.size(); }
  SceneObject* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  SceneObject* Find(std::string_view path) const;  // a path of child names below this object
  void SetParent(SceneObject* parent, bool keepWorldPose = true);
  bool IsChildOf(const SceneObject& ancestor) const;
  // Takes a detached object (one made by World::NewDetached) as the last child, keeping its local pose.
  SceneObject* AddChild(std::unique_ptr<SceneObject> child);

  // --- Components ---
  const ComponentList& components() const { return components_; }
  template <class T, class... Args>
  T* Add(Args&&... args);
  Component* AddComponent(std::unique_ptr<Component> component);
  void RemoveComponent(Component& component);  // at the end of the frame
  template <class T>
  T* Get() const;
  template <class T>
  T* GetInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetAllInChildren(bool includeInactive = false) const;

 private:
  friend class World;
  friend class Transform;
  template <class F>
  void Walk(bool includeInactive, F&& f) const;

  World* world_;
  std::string name_;
  std::string tag_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool inWorld_ = false;  // false for template prototypes and objects still being built
  bool removed_ = false;
  bool kept_ = false;     // survives scene loads
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  ComponentList components_;
  Transform* transform_ = nullptr;
};

// --- Templates over components ---

template <class T, class... Args>
T* SceneObject::Add(Args&&... args) {
  return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* SceneObject::Get() const {
  for (auto& c : components_) {
    if (c->removed()) continue;
    // A final class is matched by its table alone: cheaper than a cast, on paths that run every frame.
    if constexpr (std::is_final_v<T> && requires { T::kClassName; }) {
      if (&c->Class() == &ClassOf<T>()) return static_cast<T*>(c.get());
    } else if (auto* t = ComponentAs<T>(c.get())) {
      return t;
    }
  }
  return nullptr;
}

template <class F>
void SceneObject::Walk(bool includeInactive, F&& f) const {
  if (!includeInactive && !activeInHierarchy_ && inWorld_) return;
  if (!f(*this)) return;
  for (auto& child : children_) child->Walk(includeInactive, f);
}

template <class T>
T* SceneObject::GetInChildren(bool includeInactive) const {
  T* found = nullptr;
  Walk(includeInactive, [&](const SceneObject& o) {
    if (!found) found = o.Get<T>();
    return !found;
  });
  return found;
}

template <class T>
std::vector<T*> SceneObject::GetAllInChildren(bool includeInactive) const {
  std::vector<T*> all;
  Walk(includeInactive, [&](const SceneObject& o) {
    for (auto& c : o.components_)
      if (!c->removed())
        if (auto* t = ComponentAs<T>(c.get())) all.push_back(t);
    return true;
  });
  return all;
}

template <class T>
T* Ref<T>::get() const {
  if (token_) return static_cast<T*>(*token_);
  if (!late_) return nullptr;
  SceneObject* found = ResolveLatePath(*late_);
  if (!found) return nullptr;
  T* target;
  if constexpr (std::is_same_v<T, SceneObject>)
    target = found;
  else
    target = found->Get<T>();
  if (target) token_ = target->Token();
  return target;
}

// Shows or hides the object a reference names; a reference left unset or gone is skipped.
inline void SetActive(const Ref<SceneObject>& ref, bool active) {
  if (SceneObject* o = ref.get()) o->SetActive(active);
}

// Whether the object a reference names is shown: set, alive and active in the hierarchy.
inline bool ActiveInHierarchy(const Ref<SceneObject>& ref) {
  SceneObject* o = ref.get();
  return o && o->activeInHierarchy();
}

}  // namespace eng
