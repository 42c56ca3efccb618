// The promotion fuzz corpus: every address list and address is read or refused cleanly.
#include <gtest/gtest.h>

#include "tests/fuzz/corpus.h"
#include "tests/fuzz/targets.h"

TEST(PromotionFuzzCorpus, EveryInputIsReadOrRefusedCleanly) {
  EXPECT_GT(ReplayCorpus("promotion", FuzzPromotion), 0) << "the corpus folder is empty";
}
