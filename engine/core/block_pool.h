// Free lists of small blocks for scene objects and components. Spawning and loading make and free them
// by the thousand, and the system allocator pays for merging neighbours on nearly every one of those frees.
#pragma once
#include <cstddef>
#include <new>

namespace eng::block_pool {

// Under the address sanitizer every object is its own allocation, so use after free and leaks are still
// seen object by object.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kOn = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kOn = false;
#else
inline constexpr bool kOn = true;
#endif
#else
inline constexpr bool kOn = true;
#endif

inline constexpr std::size_t kStep = 16;      // block sizes are multiples of this, which keeps them aligned
inline constexpr std::size_t kLargest = 512;  // bigger requests go to the system allocator

// A block of at least `size` bytes; give it back with the same size. Each thread keeps its own free lists,
// and memory taken once stays with the pool for reuse.
void* Take(std::size_t size);
void Give(void* block, std::size_t size) noexcept;

// For the short component list every scene object keeps.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(std::size_t n) {
    return static_cast<T*>(kOn ? Take(n * sizeof(T)) : ::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (kOn)
      Give(p, n * sizeof(T));
    else
      ::operator delete(p);
  }
  template <class U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

}  // namespace eng::block_pool
