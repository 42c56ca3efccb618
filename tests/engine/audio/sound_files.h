// Builds sound files in memory for the audio tests: WAV of any layout, and silent Ogg Vorbis streams
// (a hand-written minimal setup whose every audio packet leaves its channels unused).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace testing_support {

inline void PutLe(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

struct WavLayout {
  uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  int channels = 1;
  uint32_t rate = 8000;
  int bits = 16;
  std::string data;             // the sample bytes as stored
  int64_t claimedDataSize = -1;  // the data chunk's size field; -1: the real size
  bool extraChunkFirst = false;  // an odd-sized chunk before "fmt " that readers must skip
};

inline std::string MakeWav(const WavLayout& w) {
  std::string body = "WAVE";
  if (w.extraChunkFirst) {
    body += "LIST";
    PutLe(body, 3, 4);
    body += "abc";
    body.push_back('\0');  // pad byte
  }
  bool extensible = w.format == 0xFFFE;
  body += "fmt ";
  PutLe(body, extensible ? 40 : 16, 4);
  PutLe(body, w.format, 2);
  PutLe(body, w.channels, 2);
  PutLe(body, w.rate, 4);
  PutLe(body, w.rate * w.channels * w.bits / 8, 4);
  PutLe(body, w.channels * w.bits / 8, 2);
  PutLe(body, w.bits, 2);
  if (extensible) {
    PutLe(body, 22, 2);
    PutLe(body, w.bits, 2);
    PutLe(body, 0, 4);
    PutLe(body, 1, 2);  // sub-format: PCM
    body += std::string(14, '\0');
  }
  body += "data";
  PutLe(body, w.claimedDataSize >= 0 ? static_cast<uint64_t>(w.claimedDataSize) : w.data.size(), 4);
  body += w.data;
  std::string file = "RIFF";
  PutLe(file, body.size(), 4);
  return file + body;
}

inline std::string Pcm16(const std::vector<int16_t>& samples) {
  std::string out;
  for (int16_t s : samples) PutLe(out, static_cast<uint16_t>(s), 2);
  return out;
}

// A clip of silence for the service tests.
inline std::shared_ptr<eng::SoundClip> SilentClip(const std::string& name, double seconds, int rate = 1000) {
  auto clip = std::make_shared<eng::SoundClip>();
  clip->name = name;
  clip->rate = rate;
  clip->samples.assign(static_cast<size_t>(seconds * rate), 0);
  return clip;
}

// --- Ogg Vorbis ---

class BitWriter {
 public:
  void Put(uint64_t value, int bits) {  // least significant bit first, as Vorbis packs
    for (int i = 0; i < bits; ++i, ++count_) {
      if (count_ % 8 == 0) bytes.push_back('\0');
      if (value >> i & 1) bytes.back() = static_cast<char>(bytes.back() | 1 << (count_ % 8));
    }
  }
  void PutText(const std::string& s) {
    for (char c : s) Put(static_cast<uint8_t>(c), 8);
  }
  std::string bytes;

 private:
  int count_ = 0;
};

inline uint32_t OggCrc(const std::string& page) {
  uint32_t crc = 0;
  for (char ch : page) {
    crc ^= static_cast<uint32_t>(static_cast<uint8_t>(ch)) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

inline std::string OggPage(const std::vector<std::string>& packets, uint8_t flags, uint64_t granule, uint32_t seq) {
  std::string lacing, body;
  for (auto& p : packets) {
    size_t n = p.size();
    for (; n >= 255; n -= 255) lacing.push_back(static_cast<char>(255));
    lacing.push_back(static_cast<char>(n));
    body += p;
  }
  std::string page = "OggS";
  page.push_back('\0');
  page.push_back(static_cast<char>(flags));
  PutLe(page, granule, 8);
  PutLe(page, 0x5eed, 4);  // stream serial
  PutLe(page, seq, 4);
  PutLe(page, 0, 4);  // checksum, filled below
  page.push_back(static_cast<char>(lacing.size()));
  page += lacing + body;
  uint32_t crc = OggCrc(page);
  for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<char>(crc >> (8 * i) & 0xff);
  return page;
}

// `frames` samples per channel of silence; a multiple of 128 (half a 256-sample block).
// `claimedFrames` >= 0 puts another length on the last page; `lastFlags` 0 leaves the stream unended.
inline std::string SilentOgg(int channels, uint32_t rate, int frames, int64_t claimedFrames = -1,
                             uint8_t lastFlags = 4) {
  std::string id;
  id.push_back(1);
  id += "vorbis";
  PutLe(id, 0, 4);
  id.push_back(static_cast<char>(channels));
  PutLe(id, rate, 4);
  for (int i = 0; i < 3; ++i) PutLe(id, 0, 4);  // bit rates
  id.push_back('\x88');  // both block sizes 2^8
  id.push_back(1);       // framing

  std::string comment;
  comment.push_back(3);
  comment += "vorbis";
  PutLe(comment, 4, 4);
  comment += "test";
  PutLe(comment, 0, 4);
  comment.push_back(1);

  BitWriter s;
  s.Put(5, 8);
  s.PutText("vorbis");
  s.Put(0, 8);  // one codebook: two entries of one bit, no lookup
  s.Put(0x564342, 24);
  s.Put(1, 16);
  s.Put(2, 24);
  s.Put(0, 1);
  s.Put(0, 1);
  s.Put(0, 5);
  s.Put(0, 5);
  s.Put(0, 4);
  s.Put(0, 6);  // one time-domain transform, a placeholder
  s.Put(0, 16);
  s.Put(0, 6);  // one floor of type 1 without partitions
  s.Put(1, 16);
  s.Put(0, 5);
  s.Put(0, 2);
  s.Put(4, 4);
  s.Put(0, 6);  // one residue of type 0 covering nothing
  s.Put(0, 16);
  s.Put(0, 24);
  s.Put(0, 24);
  s.Put(0, 24);
  s.Put(0, 6);
  s.Put(0, 8);
  s.Put(0, 3);
  s.Put(0, 1);
  s.Put(0, 6);  // one mapping, one submap, no coupling
  s.Put(0, 16);
  s.Put(0, 1);
  s.Put(0, 1);
  s.Put(0, 2);
  s.Put(0, 8);
  s.Put(0, 8);
  s.Put(0, 8);
  s.Put(0, 6);  // one mode: short blocks
  s.Put(0, 1);
  s.Put(0, 16);
  s.Put(0, 16);
  s.Put(0, 8);
  s.Put(1, 1);  // framing

  // Audio packets: type bit 0, then each channel's floor marked unused: all zero bits.
  std::vector<std::string> audio(static_cast<size_t>(frames / 128 + 1), std::string(1, '\0'));
  return OggPage({id}, 2, 0, 0) + OggPage({comment, s.bytes}, 0, 0, 1) +
         OggPage(audio, lastFlags, static_cast<uint64_t>(claimedFrames >= 0 ? claimedFrames : frames), 2);
}

}  // namespace testing_support
