// The built-in player with the scoped rifle through the real binary: a whole gun level won through the
// sniper rig's pads, with and without the bullet camera; only with it does the winning shot fly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/support.h"
#include "tests/e2e/run_game.h"

namespace {

using testing_support::HasLine;
using testing_support::RunGameIn;
using testing_support::SplitLines;

int Count(const std::string& text, const std::string& line) {
  int n = 0;
  for (const std::string& l : SplitLines(text)) n += l == line;
  return n;
}

TEST(AutoplayRifle, WinsAGunLevelThroughThePadsWithAndWithoutTheBulletCamera) {
  for (bool bulletCam : {false, true}) {
    SCOPED_TRACE(bulletCam ? "bullet camera on" : "bullet camera off");
    testing_support::TempDir data;
    std::vector<std::string> args{"--autoplay", "gun:16", "--set-pref", "LevelOpen1=16", "--set-pref", "Gun=3"};
    if (bulletCam) args.insert(args.end(), {"--set-pref", "bulletcam=1"});
    auto run = RunGameIn(data.path(), args);
    ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
    // Level 16 asks for five targets: one rifle round each, no misses.
    EXPECT_NE(run.out.find("autoplay: gun 16 won in"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(", 5 shots"), std::string::npos) << run.out;
    // Each rifle shot writes its two lines; the first-person gun fired nothing.
    EXPECT_EQ(Count(run.err, "this one"), 10) << run.err;
    EXPECT_EQ(Count(run.err, "Broken1") + Count(run.err, "Broken2"), 0) << run.err;
    EXPECT_EQ(Count(run.err, "Bullet"), bulletCam ? 1 : 0) << run.err;
    EXPECT_EQ(Count(run.err, "Bottle = True"), bulletCam ? 1 : 0) << run.err;
    auto prefs = RunGameIn(data.path(), {"--dump-prefs"});
    EXPECT_TRUE(HasLine(prefs.out, "LevelOpen1=17")) << prefs.out;
  }
}

}  // namespace
