// Ogg Vorbis decoding: the pages are checked (lengths, checksums, end of stream) before stb_vorbis decodes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <memory>
#include <vector>

#include "engine/audio/sound_clip.h"
#include "engine/audio/stb_vorbis_unit.h"

namespace eng {
namespace {

Error Fail(const std::string& name, std::string_view why) { return Error{fmt::format("{}: {}", name, why)}; }

// Ogg's CRC-32: polynomial 0x04c11db7, not reflected, initial value 0.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  return table;
}

uint32_t PageCrc(std::string_view page) {
  uint32_t crc = 0;
  for (size_t i = 0; i < page.size(); ++i) {
    uint8_t byte = (i >= 22 && i < 26) ? 0 : static_cast<uint8_t>(page[i]);  // the checksum field counts as zero
    crc = (crc << 8) ^ CrcTable()[((crc >> 24) ^ byte) & 0xff];
  }
  return crc;
}

uint64_t Le(std::string_view b, size_t at, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

struct PageScan {
  uint64_t granule = 0;              // of the last page: samples per channel
  std::vector<std::string> headers;  // the first three packets, whole
};

// Walks every page, checking lengths and checksums, and gathers the header packets.
Result<PageScan> CheckPages(std::string_view bytes, const std::string& name) {
  constexpr uint8_t kEndOfStream = 4;
  PageScan scan;
  std::string packet;
  size_t at = 0;
  uint8_t lastFlags = 0;
  int pages = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 27 || bytes.substr(at, 4) != "OggS")
      return Fail(name, fmt::format("broken Ogg page at byte {}", at));
    size_t segments = static_cast<uint8_t>(bytes[at + 26]);
    if (bytes.size() - at < 27 + segments) return Fail(name, "truncated Ogg page");
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += static_cast<uint8_t>(bytes[at + 27 + i]);
    size_t length = 27 + segments + body;
    if (bytes.size() - at < length) return Fail(name, "truncated Ogg page");
    std::string_view page = bytes.substr(at, length);
    if (PageCrc(page) != static_cast<uint32_t>(Le(page, 22, 4)))
      return Fail(name, fmt::format("corrupt Ogg page at byte {} (checksum)", at));
    for (size_t i = 0, data = 27 + segments; i < segments && scan.headers.size() < 3; ++i) {
      size_t lace = static_cast<uint8_t>(page[27 + i]);
      packet += page.substr(data, lace);
      data += lace;
      if (lace < 255) scan.headers.push_back(std::exchange(packet, {}));
    }
    lastFlags = static_cast<uint8_t>(page[5]);
    if (Le(page, 6, 8) != ~0ull) scan.granule = Le(page, 6, 8);  // all ones: no packet ends on this page
    at += length;
    ++pages;
  }
  if (pages < 2 || scan.headers.size() < 3) return Fail(name, "Ogg stream without audio");
  if (!(lastFlags & kEndOfStream)) return Fail(name, "truncated Ogg stream (no end-of-stream page)");
  return scan;
}

// The comment header's lengths must fit in it: the decoder trusts them and fails badly when they lie.
bool CommentsFit(std::string_view packet) {
  size_t at = 7;  // type byte and "vorbis"
  auto take = [&](size_t n) {
    if (packet.size() - at < n) return false;
    at += n;
    return true;
  };
  if (packet.size() < at + 4) return false;
  if (!take(4 + Le(packet, at, 4))) return false;  // vendor
  if (packet.size() - at < 4) return false;
  uint64_t count = Le(packet, at, 4);
  at += 4;
  for (uint64_t i = 0; i < count; ++i)
    if (packet.size() - at < 4 || !take(4 + Le(packet, at, 4))) return false;
  return true;
}

struct VorbisCloser {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

constexpr int kDecoderMemory = 4 << 20;  // bytes; the decoder's tables of a corrupt header cannot grow past it

}  // namespace

Result<std::shared_ptr<SoundClip>> DecodeOgg(std::string_view bytes, std::string name) {
  auto pages = CheckPages(bytes, name);
  if (!pages) return Error{pages.error()};
  if (!CommentsFit(pages->headers[1])) return Fail(name, "corrupt Vorbis comment header");
  const uint64_t granule = pages->granule;
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Fail(name, "file too large");

  std::unique_ptr<char[]> memory(new char[kDecoderMemory]);
  stb_vorbis_alloc alloc{memory.get(), kDecoderMemory};
  int error = 0;
  std::unique_ptr<stb_vorbis, VorbisCloser> v(stb_vorbis_open_memory(
      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), &error, &alloc));
  if (!v) return Fail(name, fmt::format("not a readable Vorbis stream (decoder error {})", error));
  stb_vorbis_info info = stb_vorbis_get_info(v.get());
  if (info.channels != 1 && info.channels != 2)
    return Fail(name, fmt::format("{} channels (only mono or stereo)", info.channels));
  if (info.sample_rate < kMinSoundRate || info.sample_rate > kMaxSoundRate)
    return Fail(name, fmt::format("sample rate {}", info.sample_rate));
  const uint64_t maxFrames = static_cast<uint64_t>(kMaxSoundSeconds * info.sample_rate);
  if (granule > maxFrames) return Fail(name, fmt::format("longer than {} seconds", kMaxSoundSeconds));

  auto clip = std::make_shared<SoundClip>();
  clip->name = std::move(name);
  clip->channels = info.channels;
  clip->rate = static_cast<int>(info.sample_rate);
  // The last granule may lie; the file size bounds the guess (Vorbis rarely packs more than 16 samples a byte).
  clip->samples.reserve(std::min<uint64_t>(granule * info.channels, bytes.size() * 16));
  std::vector<short> chunk(4096 * info.channels);
  for (;;) {
    int frames = stb_vorbis_get_samples_short_interleaved(v.get(), info.channels, chunk.data(),
                                                          static_cast<int>(chunk.size()));
    if (frames <= 0) break;
    clip->samples.insert(clip->samples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
    if (clip->frames() > maxFrames) return Fail(clip->name, fmt::format("longer than {} seconds", kMaxSoundSeconds));
  }
  if (int e = stb_vorbis_get_error(v.get()); e != VORBIS__no_error && e != VORBIS_need_more_data)
    return Fail(clip->name, fmt::format("corrupt Vorbis audio (decoder error {})", e));
  if (clip->samples.empty()) return Fail(clip->name, "no sound data");
  return clip;
}

}  // namespace eng
