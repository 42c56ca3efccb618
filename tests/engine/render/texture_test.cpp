// Picture decoding: good pictures load, broken or oversized ones are refused without a crash.
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/render/png.h"
#include "tests/common/support.h"

namespace {

// Writes a one-colour PNG into dir and reads the whole file back as bytes. Each call reuses the
// same file name, which works because the bytes are already copied out when the next call
// overwrites it. The write is checked with EXPECT because ASSERT cannot be used in a function that
// returns a value.
std::string PngBytes(const testing_support::TempDir& dir, int w, int h, uint32_t rgba) {
  auto solid = eng::SolidTexture("solid", w, h, rgba);
  std::string path = dir.File("p.png");
  EXPECT_TRUE(eng::WritePng(path, w, h, solid->rgba.data()));
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TextureTest, PngRoundTripKeepsSizeAndColour) {
  testing_support::TempDir dir;
  auto t = eng::DecodeTexture(PngBytes(dir, 3, 2, 0xff8000ffu), "icon");
  ASSERT_TRUE(t) << t.error();
  EXPECT_EQ((*t)->width, 3);
  EXPECT_EQ((*t)->height, 2);
  EXPECT_EQ((*t)->name, "icon");
  ASSERT_EQ((*t)->rgba.size(), 3u * 2 * 4);
  // Red sits in the top byte of the packed colour, so 0xff8000ff comes back as ff, 80, 00, ff.
  EXPECT_EQ((*t)->rgba[0], 0xff);
  EXPECT_EQ((*t)->rgba[1], 0x80);
  EXPECT_EQ((*t)->rgba[2], 0x00);
  EXPECT_EQ((*t)->rgba[3], 0xff);
}

TEST(TextureTest, BadPicturesAreErrorsNamingThePicture) {
  testing_support::TempDir dir;
  std::string good = PngBytes(dir, 4, 4, 0x112233ffu);
  // A PNG header that claims 5000 x 10 pixels: refused before any decoding.
  std::string huge = good;
  // Bytes 16 to 19 of a PNG hold the width, high byte first, so 0x00001388 reads as 5000. The cast
  // is there because 0x88 does not fit a signed char.
  huge[16] = 0, huge[17] = 0, huge[18] = 0x13, huge[19] = static_cast<char>(0x88);
  struct Row {
    const char* name;
    std::string bytes;
    const char* message;
  };
  // Half a PNG still begins with the PNG signature, so the truncated row gets past the check of
  // the file type and fails in decoding.
  const Row rows[] = {
      {"empty", "", "pic: not a picture"},
      {"text", "hello, not a picture", "pic: not a PNG or JPEG picture"},
      {"truncated", good.substr(0, good.size() / 2), "pic: broken picture"},
      {"too large", huge, "5000x4 is larger than 4096x4096"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto t = eng::DecodeTexture(r.bytes, "pic");
    ASSERT_FALSE(t);
    EXPECT_NE(t.error().find(r.message), std::string::npos) << t.error();
  }
}

TEST(TextureTest, MaxSideRefusesLargerPicturesFromTheHeader) {
  testing_support::TempDir dir;
  std::string wide = PngBytes(dir, 1100, 10, 0x336699ffu);
  std::string tall = PngBytes(dir, 10, 1100, 0x336699ffu);
  std::string edge = PngBytes(dir, 1024, 10, 0x336699ffu);
  std::string huge = edge;  // the header claims 5000 pixels across
  huge[16] = 0, huge[17] = 0, huge[18] = 0x13, huge[19] = static_cast<char>(0x88);
  struct Row {
    const char* name;
    const std::string& bytes;
    int maxSide;
    const char* message;  // empty: decoded
  };
  // The limit is inclusive and cannot raise the built-in one: 1024 pixels pass at 1024, while a
  // limit of 1 << 20 still refuses 5000 at 4096.
  const Row rows[] = {
      {"too wide", wide, 1024, "icon: 1100x10 is larger than 1024x1024"},
      {"too tall", tall, 1024, "icon: 10x1100 is larger than 1024x1024"},
      {"on the limit", edge, 1024, ""},
      {"the default limit", wide, eng::Texture::kMaxSize, ""},
      {"a limit above the largest picture", huge, 1 << 20, "5000x10 is larger than 4096x4096"},
      {"small limit", edge, 16, "1024x10 is larger than 16x16"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto t = eng::DecodeTexture(r.bytes, "icon", r.maxSide);
    if (*r.message == '\0') {
      ASSERT_TRUE(t) << t.error();
      EXPECT_GT((*t)->width, 0);
    } else {
      ASSERT_FALSE(t);
      EXPECT_NE(t.error().find(r.message), std::string::npos) << t.error();
    }
  }
}

}  // namespace
