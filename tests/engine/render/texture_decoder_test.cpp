// Pictures decoded on the decoder's thread: results only inside Poll and in the order asked, the same
// refusals as decoding in place, a decoder that goes with work queued, and the app polling it each frame.
#include "engine/render/texture_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/platform/app.h"
#include "engine/render/png.h"
#include "tests/common/png_bytes.h"
#include "tests/common/support.h"

namespace {

using testing_support::PngBytes;

using namespace std::chrono_literals;
using JobPtr = std::shared_ptr<const eng::DecodeJob>;

// Only a guard against a hang: the decodes here take milliseconds.
bool PollUntilIdle(eng::TextureDecoder& decoder) {
  auto end = std::chrono::steady_clock::now() + 20s;
  while (decoder.active() > 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Finished work is handed over here, on the calling thread, and that is what brings active()
    // down; waiting without polling would not end before the time limit.
    decoder.Poll();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(TextureDecoderTest, PicturesArriveInPollWithTheirPixelsOrTheirReason) {
  testing_support::TempDir dir;
  struct Row {
    const char* name;
    std::string bytes;
    int maxSide;
    // Looked for as a part of the job's error, so a row needs to give only the part that matters.
    const char* error;  // empty: decoded
  };
  // The row's index becomes the picture's name, so the \"icon 2\" in the third message depends on
  // that row staying third.
  const std::vector<Row> rows = {
      {"a small icon", PngBytes(dir, 3, 2, 0xff8000ffu), 1024, ""},
      {"on the limit", PngBytes(dir, 64, 8, 0x00ff00ffu), 64, ""},
      {"over the limit", PngBytes(dir, 65, 8, 0x00ff00ffu), 64, "icon 2: 65x8 is larger than 64x64"},
      {"not a picture", "GIF? no, just bytes", 1024, "not a PNG or JPEG picture"},
      {"nothing", "", 1024, "not a picture"},
  };
  eng::TextureDecoder decoder;
  std::vector<JobPtr> jobs;
  for (size_t i = 0; i < rows.size(); ++i)
    jobs.push_back(decoder.Decode(rows[i].bytes, "icon " + std::to_string(i), rows[i].maxSide));
  // Jobs count as active from the moment they are asked for until Poll delivers them, and the ones
  // that will fail count too.
  EXPECT_EQ(decoder.active(), static_cast<int>(rows.size()));

  // However long the worker has had, nothing reaches a job before Poll.
  std::this_thread::sleep_for(50ms);
  for (const JobPtr& job : jobs) EXPECT_FALSE(job->done);

  ASSERT_TRUE(PollUntilIdle(decoder));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    const eng::DecodeJob& job = *jobs[i];
    EXPECT_TRUE(job.done);
    EXPECT_EQ(job.name, "icon " + std::to_string(i));
    if (*rows[i].error == '\0') {
      ASSERT_TRUE(job.ok()) << job.error;
      // Decoding the same bytes in place gives the reference. The default size limit is enough
      // here, since the pictures that reach this line are small.
      auto expected = eng::DecodeTexture(rows[i].bytes, job.name);
      ASSERT_TRUE(expected);
      EXPECT_EQ(job.texture->width, (*expected)->width);
      EXPECT_EQ(job.texture->height, (*expected)->height);
      EXPECT_EQ(job.texture->rgba, (*expected)->rgba);
    } else {
      EXPECT_FALSE(job.ok());
      EXPECT_EQ(job.texture, nullptr);
      EXPECT_NE(job.error.find(rows[i].error), std::string::npos) << job.error;
    }
  }
}

// Big and small pictures mixed: a later job is never done before an earlier one.
TEST(TextureDecoderTest, JobsFinishInTheOrderAsked) {
  testing_support::TempDir dir;
  const std::string big = PngBytes(dir, 1024, 1024, 0x336699ffu);
  const std::string small = PngBytes(dir, 4, 4, 0x336699ffu);
  eng::TextureDecoder decoder;
  std::vector<JobPtr> jobs;
  // Jobs 0, 3, 6 and 9 are big and each is followed by two small ones, which would overtake it if
  // results were delivered as soon as they were ready.
  for (int i = 0; i < 12; ++i) jobs.push_back(decoder.Decode(i % 3 == 0 ? big : small, std::to_string(i)));
  auto end = std::chrono::steady_clock::now() + 20s;
  // No sleep between polls, so the order is checked in as many half-finished states as possible,
  // not just once at the end.
  while (decoder.active() > 0 && std::chrono::steady_clock::now() < end) {
    decoder.Poll();
    // Reads as: if job i is done, job i - 1 must be done too.
    for (size_t i = 1; i < jobs.size(); ++i) EXPECT_TRUE(!jobs[i]->done || jobs[i - 1]->done) << i;
  }
  for (const JobPtr& job : jobs) EXPECT_TRUE(job->ok()) << job->error;
}

// Nobody polls before the decoder goes, so even a picture the worker has already decoded was never
// delivered. That is why all 16 jobs must end as cancelled.
TEST(TextureDecoderTest, GoingWithWorkQueuedCancelsWhatIsLeft) {
  testing_support::TempDir dir;
  const std::string big = PngBytes(dir, 1024, 1024, 0x336699ffu);
  std::vector<JobPtr> jobs;
  {
    // The inner scope destroys the decoder while the jobs live on through their shared pointers.
    // Each must still be marked done, or a holder waiting on it would wait for ever.
    eng::TextureDecoder decoder;
    for (int i = 0; i < 16; ++i) jobs.push_back(decoder.Decode(big, std::to_string(i)));
  }
  for (const JobPtr& job : jobs) {
    EXPECT_TRUE(job->done);
    EXPECT_EQ(job->error, "cancelled");
    EXPECT_EQ(job->texture, nullptr);
  }
}

TEST(TextureDecoderTest, TheAppHandsPicturesOverInItsFrames) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  eng::App app(eng::AppOptions{.headless = true, .dataDir = dir.path(), .assetsDir = TR_TEST_ASSETS_DIR});
  ASSERT_TRUE(app.Start());
  JobPtr job = app.decoder().Decode(PngBytes(dir, 2, 2, 0xffffffffu), "icon");
  auto end = std::chrono::steady_clock::now() + 20s;
  while (!job->done && std::chrono::steady_clock::now() < end) {
    // The test never calls Poll itself; the job can finish only because running a frame polls the
    // app's decoder.
    app.RunFrame();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(job->ok()) << job->error;
  EXPECT_EQ(job->texture->width, 2);
  EXPECT_EQ(app.decoder().active(), 0);
}

}  // namespace
