#include "engine/core/block_pool.h"

#include <mutex>
#include <new>
#include <vector>

namespace eng::block_pool {

namespace {
constexpr std::size_t kClasses = kLargest / kStep;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

// Plain zero-initialised thread locals: no guard on the hot path.
thread_local FreeBlock* tFree[kClasses];
thread_local char* tChunkAt = nullptr;
thread_local std::size_t tChunkLeft = 0;

// Chunks stay reachable for the process's life, so leak checkers see pooled memory as held, not lost.
char* NewChunk() {
  static std::mutex mutex;
  static auto* chunks = new std::vector<void*>;
  auto* chunk = static_cast<char*>(::operator new(kChunkBytes));
  std::lock_guard lock(mutex);
  chunks->push_back(chunk);
  return chunk;
}

std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }
}  // namespace

void* Take(std::size_t size) {
  if (size == 0) size = 1;
  if (size > kLargest) return ::operator new(size);
  std::size_t c = ClassOf(size);
  if (FreeBlock* b = tFree[c]) {
    tFree[c] = b->next;
    return b;
  }
  std::size_t bytes = (c + 1) * kStep;
  if (tChunkLeft < bytes) {  // the tail of the old chunk is too small for this class; it is left unused
    tChunkAt = NewChunk();
    tChunkLeft = kChunkBytes;
  }
  void* block = tChunkAt;
  tChunkAt += bytes;
  tChunkLeft -= bytes;
  return block;
}

void Give(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size == 0) size = 1;
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  std::size_t c = ClassOf(size);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = tFree[c];
  tFree[c] = b;
}

}  // namespace eng::block_pool
