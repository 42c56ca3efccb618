// Every case of this binary starts on a fresh process's state, whatever the case before it left.
#include <gtest/gtest.h>

#include "game/session/session.h"

namespace {

class ResetBetweenCases : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { game::ResetSession(); }
};

[[maybe_unused]] const bool kInstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ResetBetweenCases);
  return true;
}();

}  // namespace
