// WAV decoding and the format sniffing of DecodeSound.
#include "engine/audio/sound_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/format.h>

namespace eng {
namespace {

// Little-endian, whatever the host: bytes 44 AC (hex) give 0xAC44, or 44100. The uint8_t casts
// keep bytes above 127 from sign-extending. The caller makes sure both bytes exist.
uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

uint32_t U32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(U16(b, at)) | static_cast<uint32_t>(U16(b, at + 2)) << 16;
}

Error Fail(const std::string& name, std::string_view why) { return Error{fmt::format("{}: {}", name, why)}; }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Full scale is symmetric: 1 gives 32767, -1 gives -32767, and louder values are clipped to these.
// NaN has to be caught first, as clamp would pass it on to lround.
int16_t FromFloat(float f) {
  if (!(f == f)) return 0;  // NaN
  return static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

// Walks the chunks to find the format and data, checks every format field, then converts the
// samples to 16 bits. Unknown chunks are skipped, and if a chunk repeats the last one counts.
Result<std::shared_ptr<SoundClip>> DecodeWav(std::string_view bytes, std::string name) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return Fail(name, "not a WAV file");
  // The RIFF size is often wrong in files written by streaming tools, so chunks are walked over the real bytes.
  std::string_view fmtChunk, data;
  bool haveData = false;
  // Fewer than 8 trailing bytes cannot hold a chunk header and are ignored. The padding step may
  // put `at` one past the end, which also ends the loop.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    std::string_view id = bytes.substr(at, 4);
    uint32_t size = U32(bytes, at + 4);
    at += 8;
    // Compared by subtraction, since `at` is at most the file size here and adding a hostile size
    // could wrap.
    if (size > bytes.size() - at)
      return Fail(name, fmt::format("chunk '{}' claims {} bytes but {} are left", id, size, bytes.size() - at));
    if (id == "fmt ") fmtChunk = bytes.substr(at, size);
    if (id == "data") {
      data = bytes.substr(at, size);
      haveData = true;
    }
    at += size + (size & 1);  // chunks are padded to an even size
  }
  // The fields read below reach byte 15. A missing chunk leaves the view empty and fails here too.
  if (fmtChunk.size() < 16) return Fail(name, "no format chunk");
  if (!haveData) return Fail(name, "no data chunk");

  uint16_t format = U16(fmtChunk, 0);
  int channels = U16(fmtChunk, 2);
  uint32_t rate = U32(fmtChunk, 4);
  uint16_t blockAlign = U16(fmtChunk, 12);
  int bits = U16(fmtChunk, 14);
  if (format == kFormatExtensible) {
    if (fmtChunk.size() < 26) return Fail(name, "extensible format chunk too short");
    format = U16(fmtChunk, 24);  // the first two bytes of the sub-format GUID are the plain format tag
  }
  bool isFloat = format == kFormatFloat && bits == 32;
  bool isInt = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24);
  if (!isFloat && !isInt) return Fail(name, fmt::format("unsupported WAV format {} with {} bits", format, bits));
  if (channels != 1 && channels != 2) return Fail(name, fmt::format("{} channels (only mono or stereo)", channels));
  if (rate < kMinSoundRate || rate > kMaxSoundRate) return Fail(name, fmt::format("sample rate {}", rate));
  int bytesPerSample = bits / 8;
  // For 24-bit stereo this must be 6. It also rules out zero before the division below.
  if (blockAlign != channels * bytesPerSample) return Fail(name, fmt::format("block size {}", blockAlign));

  size_t frames = data.size() / blockAlign;  // a partial last frame is dropped
  if (frames == 0) return Fail(name, "no sound data");
  // Checked before memory is reserved: at 44100, exactly 26460000 frames still pass.
  if (static_cast<double>(frames) / rate > kMaxSoundSeconds)
    return Fail(name, fmt::format("longer than {} seconds", kMaxSoundSeconds));

  auto clip = std::make_shared<SoundClip>();
  clip->name = std::move(name);
  clip->channels = channels;
  clip->rate = static_cast<int>(rate);
  size_t count = frames * channels;
  clip->samples.resize(count);
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  for (size_t i = 0; i < count; ++i, p += bytesPerSample) {
    int16_t s = 0;
    if (isFloat) {
      // Assembled byte by byte so host order does not matter; the top byte is widened to unsigned
      // because shifting it as an int could reach the sign bit.
      uint32_t u = static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
      float f;
      std::memcpy(&f, &u, sizeof f);
      s = FromFloat(f);
    } else if (bits == 8) {
      // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
      s = static_cast<int16_t>((p[0] - 128) * 256);  // 8-bit WAV is unsigned
    } else {
      // 16 and 24-bit: the two most significant bytes are the 16-bit sample.
      const uint8_t* hi = p + bytesPerSample - 2;
      // For 24 bits, bytes 56 34 12 (hex) give 0x1234; the lowest byte is dropped without
      // rounding.
      s = static_cast<int16_t>(static_cast<uint16_t>(hi[0] | hi[1] << 8));
    }
    clip->samples[i] = s;
  }
  return clip;
}

// Looks at the first four bytes only and leaves the full check to the decoder. Input shorter than
// that, even empty, yields a shorter view that matches neither tag and ends in the error.
Result<std::shared_ptr<SoundClip>> DecodeSound(std::string_view bytes, std::string name) {
  if (bytes.substr(0, 4) == "RIFF") return DecodeWav(bytes, std::move(name));
  if (bytes.substr(0, 4) == "OggS") return DecodeOgg(bytes, std::move(name));
  return Fail(name, "not a WAV or OGG file");
}

}  // namespace eng
