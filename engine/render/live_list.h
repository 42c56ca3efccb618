// Lists of the render components that are live right now, so a frame never walks the whole tree.
#pragma once
#include <cstdint>
#include <vector>

namespace eng {

// Members join in OnEnable and leave in OnDisable (or their destructor); removal swaps with the last.
template <class T>
class LiveList {
 public:
  static constexpr uint32_t kAbsent = ~0u;

  void Add(T* item, uint32_t& slot) {
    if (slot != kAbsent) return;
    slot = static_cast<uint32_t>(items_.size());
    items_.push_back(item);
  }
  void Remove(uint32_t& slot) {
    if (slot == kAbsent) return;
    T* last = items_.back();
    items_[slot] = last;
    SlotOf(last) = slot;
    items_.pop_back();
    slot = kAbsent;
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  static uint32_t& SlotOf(T* item) { return item->liveSlot_; }
  std::vector<T*> items_;
};

}  // namespace eng
