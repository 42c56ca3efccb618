// The transfer code's bytes, checksum and letters.
#include "game/progress/transfer_code.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

// No I, L, O or U: nothing a player could read as another character.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// Packs a ProgressSet into bytes, guards them with a checksum and spells them as base-32 letters
// in dashed groups, and does the reverse for typed input. The encoder and decoder must agree on
// field order: mode, weapon floor, cashin, then level, weapon and star data for gun and for bow.
// Decoding goes from letters to bytes, then checksum, format and fields, and gives a value only
// when every step passes.
constexpr size_t kGroup = 4;

// Works from the high bit down, starting at 0xFFFF. Encoder and decoder share it, so changing
// either constant makes existing codes fail.
uint16_t Crc16(const std::vector<uint8_t>& bytes) {
  uint16_t crc = 0xFFFF;
  for (uint8_t b : bytes) {
    crc ^= static_cast<uint16_t>(b << 8);
    for (int i = 0; i < 8; ++i) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

// Writes seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02. The do-while makes 0 take one byte rather than none.
void PutNumber(std::vector<uint8_t>& out, uint32_t v) {
  do {
    uint8_t b = v & 0x7F;
    v >>= 7;
    out.push_back(static_cast<uint8_t>(v ? b | 0x80 : b));
  } while (v);
}

// Writes a count byte, then four levels a byte with the first in the lowest bits: "3102" packs as
// 3 + 4 + 0 + 128 = 135. Characters outside 0..3 count as 0, and levels past kMaxStarLevels are
// dropped.
void PutStars(std::vector<uint8_t>& out, const std::string& stars) {
  size_t n = std::min(stars.size(), static_cast<size_t>(kMaxStarLevels));
  out.push_back(static_cast<uint8_t>(n));
  for (size_t i = 0; i < n; i += 4) {
    uint8_t b = 0;
    for (size_t k = 0; k < 4 && i + k < n; ++k) {
      int d = stars[i + k] - '0';
      b |= static_cast<uint8_t>((d >= 0 && d <= 3 ? d : 0) << (2 * k));
    }
    out.push_back(b);
  }
}

// Walks the bytes without reading past the end. A failure clears ok, which is never set again, so
// the caller can read all fields and check once. It refers to the vector, which must outlive it.
struct Reader {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  bool ok = true;

  uint32_t Number() {
    uint32_t v = 0;
    // Shifts 0 to 28 allow five bytes at most; a number still unfinished after them, or cut off by
    // the end, fails.
    for (int shift = 0; shift < 35; shift += 7) {
      if (at >= bytes.size()) break;
      uint8_t b = bytes[at++];
      v |= static_cast<uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    ok = false;
    return 0;
  }
  std::string Stars() {
    // A missing count byte becomes a count over the limit, so the next check refuses it too.
    size_t n = at < bytes.size() ? bytes[at++] : kMaxStarLevels + 1;
    // Rounds up to whole bytes: 5 levels need (5 + 3) / 4 = 2.
    if (n > kMaxStarLevels || at + (n + 3) / 4 > bytes.size()) {
      ok = false;
      return "";
    }
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + ((bytes[at + i / 4] >> (2 * (i % 4))) & 3));
    at += (n + 3) / 4;
    return s;
  }
};

void Fail(std::string* why, const char* text) {
  if (why) *why = text;
}

// The bounds must not be negative, since they are compared as unsigned.
bool InRange(uint32_t v, int lo, int hi) { return v >= static_cast<uint32_t>(lo) && v <= static_cast<uint32_t>(hi); }

}  // namespace

std::string EncodeTransferCode(const ProgressSet& p) {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(kTransferFormat)};
  // Negative values are written as 0; the varint would otherwise carry them as huge numbers.
  auto number = [&](int v) { PutNumber(bytes, static_cast<uint32_t>(v < 0 ? 0 : v)); };
  number(p.mode);
  number(p.weaponFloor);
  number(p.cashin);
  for (const ModeProgress* m : {&p.gun, &p.bow}) {
    number(m->levelOpen);
    number(m->currentLevel);
    number(m->weapon);
    PutStars(bytes, m->stars);
  }
  uint16_t crc = Crc16(bytes);
  bytes.push_back(static_cast<uint8_t>(crc >> 8));
  bytes.push_back(static_cast<uint8_t>(crc & 0xFF));

  std::string letters;
  uint32_t buffer = 0;
  int bits = 0;
  for (uint8_t b : bytes) {
    // Old bits fall off the top of the buffer harmlessly: at most 4 wait from the last byte, so
    // only the low 12 matter.
    buffer = (buffer << 8) | b;
    bits += 8;
    while (bits >= 5) {
      letters += kAlphabet[(buffer >> (bits - 5)) & 31];
      bits -= 5;
    }
  }
  // Pads the last letter with zero bits on the right, which the decoder checks for.
  if (bits > 0) letters += kAlphabet[(buffer << (5 - bits)) & 31];
  std::string code;
  for (size_t i = 0; i < letters.size(); ++i) {
    if (i > 0 && i % kGroup == 0) code += '-';
    code += letters[i];
  }
  return code;
}

std::optional<ProgressSet> DecodeTransferCode(std::string_view code, std::string* why) {
  std::vector<uint8_t> bytes;
  uint32_t buffer = 0;
  int bits = 0;
  size_t letters = 0;
  for (char c : code) {
    if (c == '-' || c == ' ') continue;
    char u = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    // Letters missing from the alphabet because they look like digits are read as those digits. U
    // has no such reading and is refused.
    if (u == 'I' || u == 'L') u = '1';
    if (u == 'O') u = '0';
    size_t v = kAlphabet.find(u);
    if (v == std::string_view::npos) {
      Fail(why, "The code holds a character that is not in any code.");
      return std::nullopt;
    }
    // Separators are skipped before this count, so only real letters use up the limit, and the
    // byte vector stays small for any input.
    if (++letters > 256) {
      Fail(why, "The code is too long.");
      return std::nullopt;
    }
    buffer = (buffer << 5) | static_cast<uint32_t>(v);
    bits += 5;
    if (bits >= 8) {
      bytes.push_back(static_cast<uint8_t>((buffer >> (bits - 8)) & 0xFF));
      bits -= 8;
    }
  }
  // The last letter's spare bits are zero, and no letter is left over: a changed one there is damage too.
  if (bits >= 5 || (buffer & ((1u << bits) - 1)) != 0) {
    Fail(why, "The code is damaged or mistyped: check every character.");
    return std::nullopt;
  }
  // Three bytes are the least that can hold the format byte and the two checksum bytes.
  if (bytes.size() < 3) {
    Fail(why, letters == 0 ? "Type a code first." : "The code is too short: a part is missing.");
    return std::nullopt;
  }
  // High byte first, as the encoder wrote it. Both bytes are removed before the checksum is
  // computed over the rest.
  uint16_t stored = static_cast<uint16_t>(bytes[bytes.size() - 2] << 8 | bytes.back());
  bytes.pop_back();
  bytes.pop_back();
  if (Crc16(bytes) != stored) {
    Fail(why, "The code is damaged or mistyped: check every character.");
    return std::nullopt;
  }
  // Tested after the checksum, so a typing error in the first letters is reported as damage and
  // not as a newer version.
  if (bytes[0] > kTransferFormat) {
    Fail(why, "The code comes from a newer version of the game: update this one first.");
    return std::nullopt;
  }
  if (bytes[0] < 1) {
    Fail(why, "The code is damaged or mistyped: check every character.");
    return std::nullopt;
  }
  Reader r{bytes, 1};
  ProgressSet p;
  // Separate declarators are initialised from left to right, which keeps the reads in field order;
  // as arguments of one call they would have no fixed order.
  uint32_t mode = r.Number(), floor = r.Number(), cashin = r.Number();
  bool fits = InRange(mode, 0, 1) && InRange(floor, 0, 3) && cashin <= 0x7FFFFFFFu;
  p.mode = static_cast<int>(mode);
  p.weaponFloor = static_cast<int>(floor);
  p.cashin = static_cast<int>(cashin & 0x7FFFFFFFu);
  for (ModeProgress* m : {&p.gun, &p.bow}) {
    uint32_t open = r.Number(), current = r.Number(), weapon = r.Number();
    // Ranges are tested on the full unsigned values. The masks below only keep the conversions
    // small: 300 would turn into 44, but fits is already false.
    fits = fits && InRange(open, 1, kMaxLevelNumber) && InRange(current, 0, kMaxLevelNumber) && InRange(weapon, 0, 3);
    m->levelOpen = static_cast<int>(open & 0xFF);
    m->currentLevel = static_cast<int>(current & 0xFF);
    m->weapon = static_cast<int>(weapon & 0xFF);
    m->stars = r.Stars();
  }
  // Bytes left over after the last field are refused as well, so a code must match the layout
  // exactly.
  if (!r.ok || r.at != bytes.size() || !fits) {
    Fail(why, "The code does not hold a progress this game can use.");
    return std::nullopt;
  }
  return p;
}

}  // namespace game
