// Replays the fuzz corpus as an ordinary test, so every input that once crashed stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/common/support.h"
#include "tests/fuzz/scene_fuzz_target.h"

TEST(SceneFuzzCorpus, EveryInputLoadsOrFailsCleanly) {
  testing_support::LogCapture quiet;
  int count = 0;
  for (auto& entry : std::filesystem::directory_iterator(TR_FUZZ_CORPUS_DIR)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    SCOPED_TRACE(entry.path().filename().string());
    FuzzSceneBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++count;
  }
  EXPECT_GT(count, 0) << "the corpus folder is empty";
}
