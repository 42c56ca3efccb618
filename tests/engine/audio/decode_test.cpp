// Decoding WAV and Ogg Vorbis bytes into clips, and refusing broken, truncated or over-long data.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio/sound_clip.h"
#include "tests/engine/audio/sound_files.h"

namespace {

using testing_support::MakeWav;
using testing_support::Pcm16;
using testing_support::SilentOgg;
using testing_support::WavLayout;

// Takes ints so that values above 127 can be written plainly in the cases; the cast keeps the low
// eight bits.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Copies the floats in the machine's own byte order, which matches the WAV layout on little-endian
// machines.
std::string Floats(std::initializer_list<float> values) {
  std::string s;
  for (float f : values) {
    char b[4];
    std::memcpy(b, &f, 4);
    s.append(b, 4);
  }
  return s;
}

// A layout to build and what it must decode to. The samples are interleaved by channel.
struct GoodWav {
  const char* what;
  WavLayout layout;
  int channels;
  std::vector<int16_t> samples;
};

TEST(DecodeWav, LayoutsDecodeTo16BitSamples) {
  // Worked values: unsigned 8-bit 0xff is 127 above the middle, and 127 * 256 = 32512. The 24-bit
  // bytes 99 34 12 are 0x123499 stored low byte first, and dropping the lowest leaves 0x1234.
  // Float 0.5 times 32767 rounds to 16384, while 2.0 is first clamped to 1. Three 16-bit values in
  // stereo are one and a half frames, so the third is dropped.
  const GoodWav cases[] = {
      {"16-bit mono", {.data = Pcm16({0, 1000, -1000, 32767})}, 1, {0, 1000, -1000, 32767}},
      {"16-bit stereo", {.channels = 2, .data = Pcm16({1, -2, 3, -4})}, 2, {1, -2, 3, -4}},
      {"8-bit is unsigned", {.bits = 8, .data = Bytes({0x80, 0xff, 0x00})}, 1, {0, 32512, -32768}},
      {"24-bit keeps the high bytes", {.bits = 24, .data = Bytes({0x99, 0x34, 0x12, 0x00, 0x00, 0x80})},
       1, {0x1234, -32768}},
      {"32-bit float, clamped", {.format = 3, .bits = 32, .data = Floats({0.5f, -1.0f, 2.0f})}, 1,
       {16384, -32767, 32767}},
      {"extensible header", {.format = 0xFFFE, .channels = 2, .data = Pcm16({7, 8})}, 2, {7, 8}},
      {"other chunk before the format", {.data = Pcm16({5}), .extraChunkFirst = true}, 1, {5}},
      {"partial last frame dropped", {.channels = 2, .data = Pcm16({1, 2, 3})}, 2, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = eng::DecodeSound(MakeWav(c.layout), "beep");
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ(clip.value()->name, "beep");
    EXPECT_EQ(clip.value()->channels, c.channels);
    // No case sets a rate, so this is the layout's default.
    EXPECT_EQ(clip.value()->rate, 8000);
    EXPECT_EQ(clip.value()->samples, c.samples);
  }
}

TEST(DecodeWav, LengthIsInSeconds) {
  // The 4000 values are shared by two channels, which makes 2000 frames, and at 4000 a second they
  // last 0.5 s. Forgetting the channels would give a full second.
  auto clip = eng::DecodeSound(MakeWav({.channels = 2, .rate = 4000, .data = Pcm16(std::vector<int16_t>(4000))}), "x");
  ASSERT_TRUE(clip) << clip.error();
  EXPECT_EQ(clip.value()->frames(), 2000u);
  EXPECT_DOUBLE_EQ(clip.value()->length(), 0.5);
}

// The error is a fragment to be found in the message, not the whole of it.
struct BadSound {
  const char* what;
  std::string bytes;
  const char* error;
};

TEST(DecodeWav, BrokenFilesAreErrorsNamingTheSound) {
  // The file is 52 bytes long and the format chunk's contents begin at byte 20. Cut to 30 bytes,
  // that chunk claims 16 bytes but has 10 left.
  std::string good = MakeWav({.data = Pcm16({1, 2, 3, 4})});
  // The lengths given to the string constructor keep the zero bytes, at which a plain literal
  // would end. The result goes straight to a data chunk of two bytes.
  std::string noFormat = "RIFF" + std::string("\x0c\0\0\0", 4) + "WAVEdata" + std::string("\x02\0\0\0", 4) + "ab";
  // The over-long case uses a rate of 1000, so that 601 seconds need just 601,000 samples.
  const BadSound cases[] = {
      {"not a sound at all", "hello, world", "not a WAV or OGG file"},
      {"nothing", "", "not a WAV or OGG file"},
      {"RIFF but not WAVE", "RIFF\x04\0\0\0AVI ", "not a WAV file"},
      {"truncated header", good.substr(0, 30), "claims"},
      {"data size larger than the file", MakeWav({.data = Pcm16({1, 2}), .claimedDataSize = 1000}),
       "claims 1000 bytes but 4 are left"},
      {"no format chunk", noFormat, "no format chunk"},
      {"12-bit samples", MakeWav({.bits = 12, .data = Pcm16({1})}), "unsupported WAV format"},
      {"six channels", MakeWav({.channels = 6, .data = Pcm16({1, 2, 3, 4, 5, 6})}), "6 channels"},
      {"sample rate zero", MakeWav({.rate = 0, .data = Pcm16({1})}), "sample rate 0"},
      {"no samples", MakeWav({.data = ""}), "no sound data"},
      {"over ten minutes", MakeWav({.rate = 1000, .data = Pcm16(std::vector<int16_t>(601 * 1000))}),
       "longer than 600 seconds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = eng::DecodeSound(c.bytes, "boom");
    ASSERT_FALSE(clip);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a test for the prefix.
    EXPECT_EQ(clip.error().rfind("boom: ", 0), 0u) << clip.error();
    EXPECT_NE(clip.error().find(c.error), std::string::npos) << clip.error();
  }
}

TEST(DecodeOgg, SilentStreamsRoundTrip) {
  struct Case {
    int channels;
    uint32_t rate;
    int frames;
  };
  // The frame counts are multiples of 128 because the silent stream is built from blocks of 256
  // that overlap by half. The first block yields no sound, so 1024 frames take 1024 / 128 + 1 = 9
  // packets.
  for (Case c : {Case{1, 8000, 1024}, Case{2, 22050, 2048}}) {
    SCOPED_TRACE(c.channels);
    auto clip = eng::DecodeSound(SilentOgg(c.channels, c.rate, c.frames), "hum");
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ(clip.value()->name, "hum");
    EXPECT_EQ(clip.value()->channels, c.channels);
    EXPECT_EQ(clip.value()->rate, static_cast<int>(c.rate));
    EXPECT_EQ(clip.value()->frames(), static_cast<size_t>(c.frames));
    // The zeros are made to the clip's own size, so this checks silence alone; the frame count
    // above is what fixes the length.
    EXPECT_EQ(clip.value()->samples, std::vector<int16_t>(clip.value()->samples.size(), 0));
  }
}

// A stream whose header packets are `id`, then a comment header claiming `vendorLength` bytes, then "x".
std::string OggWithHeaders(const std::string& id, uint32_t vendorLength) {
  // A vendor length, a count of zero comments and a closing byte follow the packet type and name.
  // After the vendor length just five bytes remain, so a claim of 1000 runs past the packet.
  std::string comment = "\x03vorbis";
  testing_support::PutLe(comment, vendorLength, 4);
  testing_support::PutLe(comment, 0, 4);
  comment.push_back(1);
  // Flag 2 marks the first page of a stream and 4 the last, and the final arguments number the
  // pages 0 and 1. The first header gets a page to itself, as Vorbis in Ogg requires.
  return testing_support::OggPage({id}, 2, 0, 0) + testing_support::OggPage({comment, "x"}, 4, 0, 1);
}

TEST(DecodeOgg, BrokenStreamsAreErrors) {
  std::string good = SilentOgg(1, 8000, 1024);
  std::string corrupt = good;
  // Flips one bit inside the second page's data. The page headers stay whole, so the damage shows
  // in the checksum and not as a cut.
  corrupt[corrupt.size() / 2] ^= 0x40;
  // The two "hello" cases differ in the vendor length alone. With 1000 the comment header is
  // reported although the first packet isn't Vorbis either, so the comment lengths must be checked
  // before the stream is opened. For the last case, the search from offset 4 skips the first
  // page's own mark and finds where the second page begins.
  const BadSound cases[] = {
      {"cut in the middle", good.substr(0, good.size() / 2), "truncated Ogg"},
      {"one byte short", good.substr(0, good.size() - 1), "truncated Ogg"},
      {"no end-of-stream page", SilentOgg(1, 8000, 1024, -1, 0), "no end-of-stream page"},
      {"a byte flipped", corrupt, "checksum"},
      {"pages of something else", OggWithHeaders("hello", 0), "not a readable Vorbis stream"},
      {"comment lengths past the packet", OggWithHeaders("hello", 1000), "corrupt Vorbis comment header"},
      {"header packets missing", testing_support::OggPage({"a"}, 2, 0, 0) + testing_support::OggPage({"b"}, 4, 0, 1),
       "without audio"},
      {"segment table past the end", "OggS" + std::string(40, '\x7f'), "truncated Ogg page"},
      {"junk after the last page", good + "junk that is no page", "broken Ogg page at byte"},
      {"claims over ten minutes", SilentOgg(1, 8000, 1024, 601 * 8000), "longer than 600 seconds"},
      {"only the first page", good.substr(0, good.find("OggS", 4)), "without audio"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = eng::DecodeSound(c.bytes, "hum");
    // This has to stop the case, since the lines below read the error, which a decoded clip
    // doesn't have.
    ASSERT_FALSE(clip);
    EXPECT_EQ(clip.error().rfind("hum: ", 0), 0u) << clip.error();
    EXPECT_NE(clip.error().find(c.error), std::string::npos) << clip.error();
  }
}

TEST(DecodeSound, EveryProperPrefixOfAGoodFileIsAnError) {
  // The cut runs from 0 bytes to one less than the full size, so the empty input is included and
  // the whole file is not. The files are kept small because the decoder runs once for each length.
  for (const std::string& file : {MakeWav({.channels = 2, .data = Pcm16({1, 2, 3, 4, 5, 6})}), SilentOgg(2, 8000, 256)})
    for (size_t n = 0; n < file.size(); ++n) {
      auto clip = eng::DecodeSound(std::string_view(file).substr(0, n), "cut");
      // The first four bytes, "RIFF" or "OggS", tell in the message which of the two files was
      // cut.
      EXPECT_FALSE(clip) << file.substr(0, 4) << " cut to " << n << " bytes decoded";
    }
}

}  // namespace
