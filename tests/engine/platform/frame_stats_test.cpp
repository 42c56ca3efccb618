// Frame figures: the CSV lines and the overlay's text.
#include "engine/platform/frame_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/common/support.h"

namespace eng {
namespace {

// Counts the commas and adds one, so "a,b,c" gives 3 and an empty line still gives 1. A comma
// inside a quoted field would count as a separator too.
size_t Columns(const std::string& line) { return std::count(line.begin(), line.end(), ',') + 1; }

TEST(FrameStats, CsvLinesMatchTheHeaderAndWriteOnePerFrame) {
  testing_support::TempDir dir;
  std::string path = dir.path() + "/frames.csv";
  {
    // The inner block ends the life of stats, and with it the hold on the file, before the lines
    // are read back below.
    FrameStats stats;
    ASSERT_TRUE(stats.OpenCsv(path));
    RenderStats drawn{.drawCalls = 7, .triangles = 1200, .pixels = 4096};
    for (int i = 1; i <= 3; ++i) {
      stats.BeginFrame();
      // Frame 2 passes null, which stands for a frame that drew nothing. Frames 1 and 3 pass the
      // figures, so last() after the loop describes frame 3.
      stats.EndFrame(i, i == 2 ? nullptr : &drawn);
    }
    EXPECT_TRUE(stats.last().drawn);
    EXPECT_EQ(stats.last().drawCalls, 7);
  }
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], FrameStats::CsvHeader());
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(Columns(lines[i]), Columns(lines[0])) << lines[i];
    // Comparing two characters works because the frame numbers stay at one digit; frame 10 would
    // need a longer prefix.
    EXPECT_EQ(lines[i].substr(0, 2), std::to_string(i) + ",") << lines[i];
  }
  EXPECT_EQ(lines[2].back(), '0') << "a frame that drew nothing says so: " << lines[2];
  EXPECT_NE(lines[1].find(",7,1200,4096,0,1"), std::string::npos) << lines[1];
}

TEST(FrameStats, OpeningAFileInAMissingFolderFails) {
  FrameStats stats;
  auto r = stats.OpenCsv("/no/such/folder/frames.csv");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("/no/such/folder/frames.csv"), std::string::npos) << r.error();
}

TEST(FrameStats, OverlaySaysWhatWasMeasuredAndWhatWasEstimated) {
  struct Case {
    double gpuMs;
    bool measured;
    const char* gpuLine;
    const char* pixelLine;
  } cases[] = {
      {-1, false, "gpu: no timer queries", "921.6k pixels shaded (estimate)"},
      {4.3, true, "gpu 4.3 ms", "921.6k pixels shaded"},
  };
  for (const Case& c : cases) {
    FrameFigures f{.frameMs = 16.7, .cpuMs = 2, .processCpuMs = 9.5, .gpuMs = c.gpuMs, .drawCalls = 12,
                   .triangles = 640, .pixels = 921600, .pixelsMeasured = c.measured};
    // The expected lines show the rounding: 59.9 becomes "60 fps", and 921600 pixels become
    // "921.6k". A negative GPU time selects the "no timer queries" text instead of printing a
    // number.
    auto lines = FrameStats::Lines(f, 59.9);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "60 fps  frame 16.7 ms");
    EXPECT_EQ(lines[1], "cpu 2.0 ms main, 9.5 ms all threads");
    EXPECT_EQ(lines[2], c.gpuLine);
    EXPECT_EQ(lines[3], "12 draw calls  640 triangles");
    EXPECT_EQ(lines[4], c.pixelLine);
  }
}

}  // namespace
}  // namespace eng
