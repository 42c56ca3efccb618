// Feeds bytes to the sound decoders: sniffed, and as each format on its own.
#include <string_view>

#include "engine/audio/sound_clip.h"
#include "tests/fuzz/targets.h"

void FuzzSound(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (auto decode : {eng::DecodeSound, eng::DecodeWav, eng::DecodeOgg}) {
    auto clip = decode(bytes, "fuzz.wav");
    if (!clip) continue;
    const eng::SoundClip& c = **clip;
    // A decoded clip is playable: a known layout and rate, whole frames, within the length limit.
    if ((c.channels != 1 && c.channels != 2) || c.rate < eng::kMinSoundRate || c.rate > eng::kMaxSoundRate ||
        c.samples.size() % static_cast<size_t>(c.channels) != 0 || c.length() > eng::kMaxSoundSeconds)
      __builtin_trap();
  }
}
