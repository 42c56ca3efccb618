// Replays the fuzz corpora as ordinary tests, so every input that once crashed stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/common/support.h"
#include "tests/fuzz/model_fuzz_target.h"
#include "tests/fuzz/scene_fuzz_target.h"

namespace {

// Every file of a corpus folder through one fuzz target; returns how many there were.
int Replay(const char* folder, void (*target)(const uint8_t*, size_t)) {
  testing_support::LogCapture quiet;
  int count = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    SCOPED_TRACE(entry.path().filename().string());
    target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++count;
  }
  return count;
}

}  // namespace

TEST(SceneFuzzCorpus, EveryInputLoadsOrFailsCleanly) {
  EXPECT_GT(Replay(TR_FUZZ_CORPUS_DIR, FuzzSceneBytes), 0) << "the corpus folder is empty";
}

TEST(ModelFuzzCorpus, EveryInputReadsOrFailsCleanly) {
  EXPECT_GT(Replay(TR_MODEL_CORPUS_DIR, FuzzModelBytes), 0) << "the corpus folder is empty";
}
