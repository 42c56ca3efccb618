// The block pool behind scene objects and components: blocks fit, never overlap, and come back for reuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/world.h"

namespace {

namespace pool = eng::block_pool;

TEST(BlockPool, BlocksOfEverySizeAreAlignedWholeAndApart) {
  struct Taken {
    char* at;
    std::size_t size;
  };
  std::vector<Taken> taken;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                           std::size_t{200}, pool::kLargest - 1, pool::kLargest, pool::kLargest + 1, std::size_t{5000}})
    for (int i = 0; i < 300; ++i) {  // more than one chunk of the small classes
      auto* at = static_cast<char*>(pool::Take(size));
      ASSERT_NE(at, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % pool::kStep, 0u) << size;
      std::memset(at, static_cast<int>(taken.size() & 0xff), size);
      taken.push_back({at, size});
    }
  // Each block still holds its own fill: no block overlaps another.
  for (std::size_t i = 0; i < taken.size(); ++i)
    for (std::size_t b = 0; b < taken[i].size; ++b)
      ASSERT_EQ(static_cast<unsigned char>(taken[i].at[b]), i & 0xff) << "block " << i << " byte " << b;
  for (auto& t : taken) pool::Give(t.at, t.size);
  pool::Give(nullptr, 64);
}

TEST(BlockPool, GivenBlocksComeBackForTheirOwnSizeOnly) {
  void* small = pool::Take(24);
  pool::Give(small, 24);
  void* bigger = pool::Take(100);
  EXPECT_NE(bigger, small);
  void* again = pool::Take(32);  // 24 and 32 bytes share a size class
  EXPECT_EQ(again, small);
  pool::Give(again, 32);
  pool::Give(bigger, 100);
}

TEST(BlockPool, ABlockMayBeGivenBackOnAnotherThread) {
  std::vector<void*> blocks;
  for (int i = 0; i < 100; ++i) blocks.push_back(pool::Take(48));
  std::set<void*> fromThread;
  std::thread([&] {
    for (void* b : blocks) pool::Give(b, 48);
    for (int i = 0; i < 100; ++i) fromThread.insert(pool::Take(48));
    for (void* b : fromThread) pool::Give(b, 48);
  }).join();
  EXPECT_EQ(fromThread, std::set<void*>(blocks.begin(), blocks.end()));
}

// Components bigger than the pool's largest block, and many objects freed and made again, through the world.
class Heavy final : public eng::Behaviour {
  ENG_CLASS(Heavy)
  char payload[2000] = {};
};
class Light final : public eng::Behaviour {
  ENG_CLASS(Light)
  int value = 7;
};

TEST(BlockPool, ObjectsAndComponentsOfAnySizeLiveAndDieThroughTheWorld) {
  eng::World world;
  for (int round = 0; round < 3; ++round) {
    std::vector<eng::SceneObject*> made;
    for (int i = 0; i < 500; ++i) {
      eng::SceneObject* o = world.Create("Object " + std::to_string(i));
      o->Add<Light>()->value = i;
      if (i % 50 == 0) o->Add<Heavy>()->payload[1999] = 1;
      made.push_back(o);
    }
    for (int i = 0; i < 500; ++i) {
      EXPECT_EQ(made[i]->Get<Light>()->value, i);
      EXPECT_EQ(made[i]->Get<Heavy>() != nullptr, i % 50 == 0);
    }
    for (eng::SceneObject* o : made) world.Remove(*o);
    world.RemovalStage();
    EXPECT_TRUE(world.roots().empty());
  }
}

}  // namespace
