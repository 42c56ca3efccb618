// The engine's fuzz corpora: every input loads, decodes or fails cleanly.
#include <gtest/gtest.h>

#include "tests/fuzz/corpus.h"
#include "tests/fuzz/targets.h"

namespace {

// Replays the engine's stored fuzz inputs as ordinary tests, one per Target, whose name is both
// the corpus folder and the test's suffix.
struct Target {
  const char* name;
  void (*fuzz)(const uint8_t*, size_t);
};

class FuzzCorpus : public testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryInputIsReadOrRefusedCleanly) {
  // The count only proves that inputs were found; a bad one stops the run inside the fuzz
  // function.
  EXPECT_GT(ReplayCorpus(GetParam().name, GetParam().fuzz), 0) << "the corpus folder is empty";
}

// Names may hold only letters, digits and underscores, as GoogleTest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Engine, FuzzCorpus,
                         testing::Values(Target{"scene", FuzzScene}, Target{"input_script", FuzzInputScript},
                                         Target{"image", FuzzImage}, Target{"sound", FuzzSound},
                                         Target{"model", FuzzModel}),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
