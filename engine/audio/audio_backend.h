// What the Audio service asks of a sound output: voices that play clips, and one listener.
// Two outputs exist: OpenAL (a real device) and the null one that only records and keeps time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/sound_clip.h"

namespace eng {

using VoiceId = uint64_t;  // 0 is no voice

// One play as the null output saw it: what tests assert on.
struct PlayRecord {
  std::string clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool oneShot = false;
  double time = 0;     // the clock's unscaled seconds at the play
  std::string object;  // path of the playing object; empty when played without one
};

struct VoiceStart {
  std::shared_ptr<const SoundClip> clip;
  PlayRecord record;  // volume, pitch and loop are the voice's starting values
  bool paused = false;
  bool spatial = false;  // false: plays at the listener, unattenuated
  glm::vec3 position{0};
  float minDistance = 1;  // metres of full volume; beyond it the volume halves with each doubling
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool recordsOnly() const = 0;
  // False when the output has no free voice.
  virtual bool Start(VoiceId id, const VoiceStart& start) = 0;
  virtual void Stop(VoiceId id) = 0;  // frees the voice; unknown ids are ignored
  virtual void SetVolume(VoiceId id, float volume) = 0;
  virtual void SetPitch(VoiceId id, float pitch) = 0;
  virtual void SetLoop(VoiceId id, bool loop) = 0;
  virtual void SetPaused(VoiceId id, bool paused) = 0;
  virtual void SetPosition(VoiceId id, glm::vec3 position) = 0;
  virtual bool Finished(VoiceId id) const = 0;  // a non-looping voice ran to its end
  // Engine space (left-handed, Z forward); the output converts.
  virtual void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) = 0;
  virtual void SetMasterVolume(float volume) = 0;
  virtual void Advance(float seconds) = 0;  // unscaled seconds of one frame
  virtual const std::vector<PlayRecord>& plays() const = 0;
  virtual void ClearPlays() = 0;
};

std::unique_ptr<AudioBackend> MakeNullBackend();
// Null when there is no device or it cannot be set up; `why` then says what failed.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(int maxVoices, std::string& why);

}  // namespace eng
