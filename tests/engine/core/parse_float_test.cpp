// ReadFloat takes exactly the forms std::from_chars takes for a float, no more.
#include "engine/core/parse_float.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks eng::ReadFloat against tables of accepted and refused texts, and on a view that ends
// before its text does.
TEST(ReadFloatTest, TakesPlainNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  const Case cases[] = {
      {"12.5", true, 12.5f}, {"-3", true, -3.0f}, {".5", true, 0.5f}, {"1e3", true, 1000.0f}, {"0", true, 0.0f},
      {"", false, 0}, {"-", false, 0}, {"+1", false, 0}, {" 1", false, 0}, {"1 ", false, 0}, {"--1", false, 0},
      {"-+1", false, 0}, {"0x10", false, 0}, {"-0X1p3", false, 0}, {"1.5x", false, 0}, {"abc", false, 0},
  };
  for (const Case& c : cases) {
    // No case holds 99, so a write made on refusal would show.
    float out = 99;
    EXPECT_EQ(eng::ReadFloat(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.ok ? c.value : 99.0f) << '"' << c.text << "\": a refused text leaves the value";
  }
}

TEST(ReadFloatTest, ReadsOnlyTheGivenView) {
  // The digits are followed by more characters in memory, so reading past the view's four would
  // meet "junk".
  std::string_view within = std::string_view("2.25junk").substr(0, 4);
  float out = 0;
  EXPECT_TRUE(eng::ReadFloat(within, out));
  EXPECT_EQ(out, 2.25f);
}

}  // namespace
