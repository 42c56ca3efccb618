// A tile's stars tell won from still to win by shape, solid against hollow, not by colour alone.
#include <gtest/gtest.h>

#include <string>

#include "game/frontend/level_stars.h"

namespace game {
namespace {

TEST(LevelStars, WonStarsAreSolidAndTheRestHollow) {
  const std::string solid = "\u2605", hollow = "\u2606";
  struct Row {
    int stars;
    std::string text;
  };
  const Row rows[] = {
      {0, "<color=#ffffff80>" + hollow + hollow + hollow + "</color>"},
      {1, solid + "<color=#ffffff80>" + hollow + hollow + "</color>"},
      {2, solid + solid + "<color=#ffffff80>" + hollow + "</color>"},
      {3, solid + solid + solid},
      {7, solid + solid + solid},
      {-2, "<color=#ffffff80>" + hollow + hollow + hollow + "</color>"},
  };
  for (const Row& row : rows) EXPECT_EQ(StarsText(row.stars), row.text) << row.stars << " stars";
}

}  // namespace
}  // namespace game
