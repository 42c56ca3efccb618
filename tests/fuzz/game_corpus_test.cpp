// The game's fuzz corpora: every address list, address and transfer code is read or refused cleanly.
#include <gtest/gtest.h>

#include "tests/fuzz/corpus.h"
#include "tests/fuzz/targets.h"

TEST(PromotionFuzzCorpus, EveryInputIsReadOrRefusedCleanly) {
  EXPECT_GT(ReplayCorpus("promotion", FuzzPromotion), 0) << "the corpus folder is empty";
}

TEST(TransferCodeFuzzCorpus, EveryInputIsReadOrRefusedCleanly) {
  EXPECT_GT(ReplayCorpus("transfer", FuzzTransferCode), 0) << "the corpus folder is empty";
}
