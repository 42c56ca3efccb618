// Decoded sounds: 16-bit PCM clips made from WAV or OGG Vorbis bytes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace eng {

struct SoundClip {
  std::string name;
  int channels = 1;              // 1 (mono) or 2 (stereo)
  int rate = 44100;              // frames per second
  std::vector<int16_t> samples;  // interleaved, channels per frame

  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  double length() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0; }  // seconds
};

inline constexpr double kMaxSoundSeconds = 600;  // longer clips are refused: they would be music streams
inline constexpr int kMinSoundRate = 1000;
inline constexpr int kMaxSoundRate = 384000;

// Sniffs the format: RIFF/WAVE (PCM 8, 16, 24-bit, 32-bit float) or Ogg Vorbis. Corrupt, truncated,
// empty or over-long data is an error naming `name`.
Result<std::shared_ptr<SoundClip>> DecodeSound(std::string_view bytes, std::string name);
Result<std::shared_ptr<SoundClip>> DecodeWav(std::string_view bytes, std::string name);
Result<std::shared_ptr<SoundClip>> DecodeOgg(std::string_view bytes, std::string name);

}  // namespace eng
