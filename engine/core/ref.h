// Weak references to scene objects and components: a removed target reads as null.
// A reference written as "*/path" in a scene file is late: it is looked up when first used.
#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <string>

#include "engine/core/block_pool.h"

namespace eng {

class SceneObject;
class World;

// Base of everything a Ref can point at. The token is made on first use, so untracked objects cost nothing.
class Tracked {
 public:
  Tracked() = default;
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { MarkGone(); }

  // Scene objects and components come from the block pool; the virtual destructor hands the delete the
  // size of the whole object.
  static void* operator new(std::size_t size) {
    return block_pool::kOn ? block_pool::Take(size) : ::operator new(size);
  }
  static void operator delete(void* p, std::size_t size) noexcept {
    if (block_pool::kOn)
      block_pool::Give(p, size);
    else
      ::operator delete(p);
  }
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(p, align);
  }

  const std::shared_ptr<Tracked*>& Token() const {
    if (!token_) token_ = std::make_shared<Tracked*>(const_cast<Tracked*>(this));
    return token_;
  }

 protected:
  void MarkGone() {
    if (token_) *token_ = nullptr;
  }

 private:
  mutable std::shared_ptr<Tracked*> token_;
};

// The target of a late reference, shared by the copies of one designer value.
struct LatePath {
  std::string path;  // without the leading "*/"
  World* world = nullptr;
  mutable bool reported = false;  // a missing target is logged once
};

// Looks a late path up against every live root in tree order; logs once when nothing matches.
SceneObject* ResolveLatePath(const LatePath& late);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) token_ = target->Token();
  }
  static Ref Late(std::string path, World* world) {
    Ref r;
    r.late_ = std::make_shared<LatePath>(LatePath{std::move(path), world});
    return r;
  }

  T* get() const;  // defined in scene_object.h
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

  bool IsLate() const { return late_ != nullptr; }
  const std::shared_ptr<const LatePath>& late() const { return late_; }
  // A copy that keeps the late path but forgets what it resolved to (used when cloning templates).
  Ref Unresolved() const {
    Ref r;
    r.late_ = late_;
    return r;
  }

 private:
  mutable std::shared_ptr<Tracked*> token_;
  std::shared_ptr<const LatePath> late_;
};

}  // namespace eng
