// Picture decoding: good pictures load, broken or oversized ones are refused without a crash.
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/render/png.h"
#include "tests/common/png_bytes.h"
#include "tests/common/support.h"

namespace {

using testing_support::PngBytes;

TEST(TextureTest, PngRoundTripKeepsSizeAndColour) {
  testing_support::TempDir dir;
  // The colour is written as 0xRRGGBBAA, so 0xff8000ff must come back as the bytes ff, 80, 00, ff.
  // Three by two pixels of four bytes make 24.
  auto t = eng::DecodeTexture(PngBytes(dir, 3, 2, 0xff8000ffu), "icon");
  ASSERT_TRUE(t) << t.error();
  EXPECT_EQ((*t)->width, 3);
  EXPECT_EQ((*t)->height, 2);
  EXPECT_EQ((*t)->name, "icon");
  ASSERT_EQ((*t)->rgba.size(), 3u * 2 * 4);
  EXPECT_EQ((*t)->rgba[0], 0xff);
  EXPECT_EQ((*t)->rgba[1], 0x80);
  EXPECT_EQ((*t)->rgba[2], 0x00);
  EXPECT_EQ((*t)->rgba[3], 0xff);
}

// An 8 x 8 grey baseline JPEG of one flat block whose code tables hold `codes` codes, of 8 bits and then 9.
std::string GreyJpeg(int codes) {
  auto segment = [](int marker, const std::string& body) {
    // A JPEG segment's length counts its own two bytes but not the marker, and is stored high byte
    // first: a body of 9 bytes gives 11.
    size_t n = body.size() + 2;
    return std::string{'\xff', static_cast<char>(marker), static_cast<char>(n >> 8), static_cast<char>(n & 0xff)} + body;
  };
  // Sixteen counts come first, one for each code length from 1 to 16 bits, so index 7 is for 8-bit
  // codes and index 8 for 9-bit ones. A count is a single byte, hence the split: 300 codes become
  // 255 and 45. One zero value per code follows.
  std::string table(16, '\0');
  table[7] = static_cast<char>(std::min(codes, 255));
  table[8] = static_cast<char>(codes - std::min(codes, 255));
  table += std::string(static_cast<size_t>(codes), '\0');
  std::string out = "\xff\xd8";
  out += segment(0xdb, std::string(1, '\0') + std::string(64, '\1'));
  // The explicit length is needed because the bytes include zeros, at which a plain literal would
  // end.
  out += segment(0xc0, std::string("\x08\x00\x08\x00\x08\x01\x01\x11\x00", 9));
  out += segment(0xc4, std::string(1, '\0') + table) + segment(0xc4, std::string(1, '\x10') + table);
  out += segment(0xda, std::string("\x01\x01\x00\x00\x3f\x00", 6));
  // With a single code of eight zero bits in each table, the two zero bytes read as one code from
  // each, which is enough for the one block.
  return out + std::string("\x00\x00\xff\xd9", 4);
}

TEST(TextureTest, BadPicturesAreErrorsNamingThePicture) {
  testing_support::TempDir dir;
  std::string good = PngBytes(dir, 4, 4, 0x112233ffu);
  // A PNG header that claims 5000 x 10 pixels: refused before any decoding.
  std::string huge = good;
  // In a PNG the width sits at bytes 16 to 19, high byte first: 0x1388 is 5000. The height stays
  // at 4, hence the 5000x4 in the expected message.
  huge[16] = 0, huge[17] = 0, huge[18] = 0x13, huge[19] = static_cast<char>(0x88);
  // A pixel data chunk that claims two gigabytes in a file of a few dozen bytes.
  std::string overlong = good;
  size_t idat = overlong.find("IDAT");
  // Without this check a missing chunk would give npos, and the replace below would throw instead
  // of failing the test.
  ASSERT_NE(idat, std::string::npos);
  // A PNG chunk stores its length in the four bytes just before its type.
  overlong.replace(idat - 4, 4, std::string("\x7f\xff\xff\xf0", 4));
  struct Row {
    const char* name;
    std::string bytes;
    const char* message;
  };
  const Row rows[] = {
      {"empty", "", "pic: not a picture"},
      {"text", "hello, not a picture", "pic: not a PNG or JPEG picture"},
      {"truncated", good.substr(0, good.size() / 2), "pic: broken picture"},
      {"too large", huge, "5000x4 is larger than 4096x4096"},
      {"chunk past the end", overlong, "pic: broken picture (a PNG chunk runs past the end of the file)"},
      {"code table too large", GreyJpeg(300), "pic: broken picture (a JPEG code table of more than 256 codes)"},
  };
  // The control for the last row: the same builder with one code gives a picture that decodes, so
  // with 300 codes it is the table size that is refused.
  ASSERT_TRUE(eng::DecodeTexture(GreyJpeg(1), "pic")) << "the JPEG the bad tables are made from decodes";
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
    // A reference, so the strings above must outlive the rows.
    const std::string& bytes;
    int maxSide;
    const char* message;  // empty: decoded
  };
  // The caller's limit can only tighten the built-in one: 1100 pixels pass by default but not with
  // 1024, while a limit of 1 << 20 still leaves 4096 in force. A side exactly on the limit is
  // accepted.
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
