// The transfer code: every progress comes back as it went in; a changed, cut or newer code is refused with
// a reason and leaves the store as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "game/progress/keys.h"
#include "game/progress/transfer.h"
#include "game/progress/transfer_code.h"
#include "tests/common/support.h"

namespace game {
namespace {

// A progress near its upper ends: the largest int as cash, a current level beyond the open ones,
// and one star digit for each open level, 20 for the gun and 24 for the bow. The tests of length,
// damage and format use it because it makes a long code.
ProgressSet Full() {
  return {.mode = 1, .weaponFloor = 3, .cashin = 2147483647,
          .gun = {.levelOpen = 20, .currentLevel = 20, .weapon = 3, .stars = "33221100332211003322"},
          .bow = {.levelOpen = 24, .currentLevel = 99, .weapon = 2, .stars = "321032103210321032103210"}};
}

TEST(TransferCode, EveryProgressComesBackAsItWentIn) {
  // The rows go from untouched defaults to full, with partly filled ones between, where fields
  // left out keep their defaults. The last has a current level of 0 and an empty star string,
  // which must not come back as something else.
  const std::vector<ProgressSet> rows = {
      ProgressSet{},
      Full(),
      {.mode = 0, .weaponFloor = 1, .cashin = 50, .gun = {.levelOpen = 2, .currentLevel = 1, .stars = "3"}},
      {.cashin = 128, .gun = {.levelOpen = 11, .currentLevel = 0, .weapon = 1, .stars = "12301"},
       .bow = {.levelOpen = 1, .currentLevel = 1, .weapon = 0, .stars = ""}},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string code = EncodeTransferCode(rows[i]);
    std::string why;
    auto back = DecodeTransferCode(code, &why);
    ASSERT_TRUE(back) << "row " << i << " " << code << ": " << why;
    EXPECT_EQ(*back, rows[i]) << "row " << i << " " << code;
  }
}

TEST(TransferCode, IsShortGroupsOfLettersAndDigitsReadInAnyCase) {
  std::string code = EncodeTransferCode(Full());
  EXPECT_LE(code.size(), 60u) << code;
  for (size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    // Groups of four letters are parted by a dash, so the dashes sit at indexes 4, 9, 14 and so
    // on. The index i counts from 0, hence the i + 1.
    if ((i + 1) % 5 == 0) {
      EXPECT_EQ(c, '-') << code;
      continue;
    }
    EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << code;
    EXPECT_EQ(std::string("ILOU").find(c), std::string::npos) << "no look-alike letters: " << code;
  }
  // The code as a player may type it: no dashes, small letters, a space at both ends. The cast
  // matters because tolower is undefined for a negative char.
  std::string typed;
  for (char c : code)
    if (c != '-') typed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto back = DecodeTransferCode(" " + typed + " ");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, Full());
}

// Every single character changed to every other one, every cut, and a code of a newer format.
TEST(TransferCode, AChangedCutOrNewerCodeIsRefusedWithItsReason) {
  const std::string code = EncodeTransferCode(Full());
  // Ten digits and 22 letters, without I, L, O and U, make 32 characters of five bits each. For
  // every letter of the code the loops below try the other 31.
  const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] == '-') continue;
    for (char c : alphabet) {
      if (c == code[i]) continue;
      std::string changed = code;
      changed[i] = c;
      std::string why;
      EXPECT_FALSE(DecodeTransferCode(changed, &why)) << changed;
      EXPECT_FALSE(why.empty());
    }
  }
  for (size_t n = 0; n < code.size(); ++n) {
    if (n > 0 && code[n - 1] == '-') continue;  // the same letters as one shorter
    std::string why;
    EXPECT_FALSE(DecodeTransferCode(code.substr(0, n), &why)) << "cut to " << n;
    EXPECT_FALSE(why.empty());
  }
  std::string why;
  // Longer is as bad as shorter: a further letter is refused even if it is a zero.
  EXPECT_FALSE(DecodeTransferCode(code + "-0", &why));
  EXPECT_FALSE(DecodeTransferCode("", &why));
  EXPECT_EQ(why, "Type a code first.");
  EXPECT_FALSE(DecodeTransferCode("AB!D", &why));
  EXPECT_NE(why.find("character"), std::string::npos) << why;
  EXPECT_FALSE(DecodeTransferCode(std::string(400, 'A'), &why));
  EXPECT_NE(why.find("too long"), std::string::npos) << why;
}

// The code's letters as bytes and back, and its checksum, written out here so a test can make a code of a
// format this build does not know.
const std::string kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// Undoes the letters: five bits go in per letter, and a byte is taken from the top whenever eight
// are there. Fewer than eight bits at the end are padding and are dropped: "ZW" holds ten bits and
// gives the one byte 0xFF. The letters must be capitals from kAlphabet, since find has no index
// for others.
std::vector<uint8_t> BytesOf(const std::string& code) {
  std::vector<uint8_t> bytes;
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : code) {
    if (c == '-') continue;
    // Old bits leave at the top of the 32-bit buffer without harm, because at most twelve are
    // still needed at a time.
    buffer = (buffer << 5) | static_cast<uint32_t>(kAlphabet.find(c));
    bits += 5;
    if (bits >= 8) {
      bytes.push_back(static_cast<uint8_t>((buffer >> (bits - 8)) & 0xFF));
      bits -= 8;
    }
  }
  return bytes;
}

// The reverse of BytesOf: eight bits go in per byte, five come out per letter, and the rest is
// filled with zeros on the right. 0xFF gives 11111, then 111 filled up to 11100, so "ZW". It
// writes no dashes, which the decoder can do without.
std::string LettersOf(const std::vector<uint8_t>& bytes) {
  std::string letters;
  uint32_t buffer = 0;
  int bits = 0;
  for (uint8_t b : bytes) {
    buffer = (buffer << 8) | b;
    bits += 8;
    while (bits >= 5) {
      letters += kAlphabet[(buffer >> (bits - 5)) & 31];
      bits -= 5;
    }
  }
  if (bits > 0) letters += kAlphabet[(buffer << (5 - bits)) & 31];
  return letters;
}

// Appends a 16-bit CRC over the bytes so far, highest bit first, with start value 0xFFFF and
// polynomial 0x1021, high byte first. Call it once on bytes without a checksum; a second call
// would seal the first checksum as data.
void Seal(std::vector<uint8_t>& bytes) {
  uint16_t crc = 0xFFFF;
  for (uint8_t b : bytes) {
    crc ^= static_cast<uint16_t>(b << 8);
    for (int i = 0; i < 8; ++i) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  bytes.push_back(static_cast<uint8_t>(crc >> 8));
  bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
}

TEST(TransferCode, ACodeOfANewerFormatSaysSoAndOneResealedAtTheSameFormatReads) {
  std::vector<uint8_t> bytes = BytesOf(EncodeTransferCode(Full()));
  // Takes off the two checksum bytes, so that Seal can write fresh ones.
  bytes.resize(bytes.size() - 2);
  ASSERT_EQ(bytes[0], kTransferFormat) << "the format comes first";
  // The unchanged bytes go first as a control: if the helpers packed or sealed differently from
  // the game, this would fail, and a refusal below would prove nothing.
  std::vector<uint8_t> same = bytes;
  Seal(same);
  auto back = DecodeTransferCode(LettersOf(same));
  ASSERT_TRUE(back) << "the helpers here write what the game writes";
  EXPECT_EQ(*back, Full());

  // The format is raised before sealing, so the checksum fits and the format alone is left as a
  // reason to refuse.
  bytes[0] = kTransferFormat + 1;
  Seal(bytes);
  std::string why;
  EXPECT_FALSE(DecodeTransferCode(LettersOf(bytes), &why));
  EXPECT_NE(why.find("newer version"), std::string::npos) << why;
}

TEST(TransferCode, TheStoreTakesACodesProgressAndKeepsItsOwnOnARefusal) {
  testing_support::TempDir from, to;
  std::string code;
  {
    // This store lives in its own block and is closed before the second one opens; the code string
    // is what passes between them.
    auto store = eng::Store::Open(from.path());
    ASSERT_TRUE(store);
    eng::Store& s = **store;
    s.SetInt(keys::kMode, 1);
    s.SetInt(keys::kPlayerselect1, 2);
    s.SetInt(keys::kCashin, 750);
    s.SetInt(keys::kLevelOpen1, 12);
    s.SetInt(keys::kCurrentLevel1, 11);
    s.SetInt(keys::kGun, 2);
    s.SetString(keys::kStarsGun, "33213");
    s.SetInt(keys::kLevelOpen, 7);
    s.SetInt(keys::kCurrentLevel, 7);
    s.SetInt(keys::kBow, 1);
    s.SetString(keys::kStarsBow, "1");
    code = TransferCodeOf(s);
  }
  auto store = eng::Store::Open(to.path());
  ASSERT_TRUE(store);
  eng::Store& s = **store;
  s.SetInt(keys::kCashin, 5);
  s.SetFloat(keys::kQuality, 2);
  auto before = s.All();
  std::string damaged = code;
  // The new character must differ from the old one, so a 7 becomes an 8. Index 2 lies in the first
  // group, never on a dash.
  damaged[2] = damaged[2] == '7' ? '8' : '7';
  for (const std::string& bad : {damaged, code.substr(0, code.size() - 3), std::string("HELLO")}) {
    auto r = ImportTransferCode(s, bad);
    EXPECT_FALSE(r) << bad;
    // The sizes are compared first, with an assertion that stops the test, so the loop below stays
    // inside both lists.
    ASSERT_EQ(s.All().size(), before.size()) << bad;
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(s.All()[i].key, before[i].key);
      EXPECT_EQ(s.All()[i].intValue, before[i].intValue) << before[i].key;
    }
  }
  // The same store that refused three codes now takes the good one, which replaces its own cash of
  // 5.
  auto r = ImportTransferCode(s, code);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(s.GetInt(keys::kMode, -1), 1);
  EXPECT_EQ(s.GetInt(keys::kPlayerselect1, -1), 2);
  EXPECT_EQ(s.GetInt(keys::kCashin, -1), 750);
  EXPECT_EQ(s.GetInt(keys::kLevelOpen1, -1), 12);
  EXPECT_EQ(s.GetInt(keys::kCurrentLevel1, -1), 11);
  EXPECT_EQ(s.GetInt(keys::kGun, -1), 2);
  EXPECT_EQ(s.GetString(keys::kStarsGun, ""), "33213");
  EXPECT_EQ(s.GetInt(keys::kLevelOpen, -1), 7);
  EXPECT_EQ(s.GetInt(keys::kCurrentLevel, -1), 7);
  EXPECT_EQ(s.GetInt(keys::kBow, -1), 1);
  EXPECT_EQ(s.GetString(keys::kStarsBow, ""), "1");
  EXPECT_EQ(s.GetFloat(keys::kQuality, 0), 2) << "settings are not progress";
  EXPECT_FALSE(s.HasPendingWrites()) << "kept at once";
}

}  // namespace
}  // namespace game
