// The output on a real device through OpenAL: one context, a pool of sources, one buffer per clip.
#include <AL/al.h>
#include <AL/alc.h>

#include <unordered_map>

#include "engine/audio/audio_backend.h"

namespace eng {
namespace {

// OpenAL is right-handed with -Z forward; the engine is left-handed with +Z forward.
glm::vec3 ToAl(glm::vec3 v) { return {v.x, v.y, -v.z}; }

// Plays each voice on its own OpenAL source, found through playing_ by voice id. Sources are made
// as needed up to maxVoices_, and a stopped one goes to free_ for the next Start. A clip is
// uploaded the first time it plays, and its buffer is shared by later voices until the destructor.
// Finished only reports that a voice ended; its source stays taken until Stop is called for that
// id. Setters ignore ids that are not in playing_.
class OpenAlBackend final : public AudioBackend {
 public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context, int maxVoices)
      : device_(device), context_(context), maxVoices_(maxVoices) {}

  // Teardown order matters: OpenAL refuses to delete a buffer still attached to a source, so
  // sources are stopped, detached and deleted first. The context must stay current for those
  // calls, and is released before it is destroyed and the device closed.
  ~OpenAlBackend() override {
    for (auto& [id, source] : playing_) alSourceStop(source);
    for (auto& [id, source] : playing_) free_.push_back(source);
    for (ALuint s : free_) {
      alSourcei(s, AL_BUFFER, 0);
      alDeleteSources(1, &s);
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  bool recordsOnly() const override { return false; }

  bool Start(VoiceId id, const VoiceStart& start) override {
    ALuint buffer = BufferOf(start.clip);
    if (!buffer) return false;
    ALuint source = TakeSource();
    if (!source) return false;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // A pooled source still carries the previous voice's values, so every property this class uses
    // is set again here.
    alSourcef(source, AL_GAIN, start.record.volume);
    alSourcef(source, AL_PITCH, start.record.pitch);
    alSourcei(source, AL_LOOPING, start.record.loop ? AL_TRUE : AL_FALSE);
    // A source relative to the listener at offset zero sits exactly on it, so distance never
    // lowers its volume.
    alSourcei(source, AL_SOURCE_RELATIVE, start.spatial ? AL_FALSE : AL_TRUE);
    glm::vec3 p = start.spatial ? ToAl(start.position) : glm::vec3(0);
    alSource3f(source, AL_POSITION, p.x, p.y, p.z);
    alSourcef(source, AL_REFERENCE_DISTANCE, start.minDistance);
    alSourcePlay(source);
    // Pausing has no effect on a source that was never started, so it plays first. SetPaused later
    // resumes only a source in the paused state.
    if (start.paused) alSourcePause(source);
    // On failure the source returns to the pool and the id never enters playing_.
    if (alGetError() != AL_NO_ERROR) {
      Release(source);
      return false;
    }
    playing_[id] = source;
    return true;
  }

  void Stop(VoiceId id) override {
    auto it = playing_.find(id);
    if (it == playing_.end()) return;
    ALuint source = it->second;
    playing_.erase(it);
    Release(source);
  }

  void SetVolume(VoiceId id, float volume) override {
    if (ALuint s = SourceOf(id)) alSourcef(s, AL_GAIN, volume);
  }
  void SetPitch(VoiceId id, float pitch) override {
    if (ALuint s = SourceOf(id)) alSourcef(s, AL_PITCH, pitch);
  }
  void SetLoop(VoiceId id, bool loop) override {
    if (ALuint s = SourceOf(id)) alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
  void SetPaused(VoiceId id, bool paused) override {
    ALuint s = SourceOf(id);
    if (!s) return;
    // The state is checked because alSourcePlay on a playing source starts it over, and on a
    // stopped one would replay a finished voice.
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(s);
    if (!paused && state == AL_PAUSED) alSourcePlay(s);
  }
  // Meant for voices started as spatial; on the others the position would count as an offset from
  // the listener.
  void SetPosition(VoiceId id, glm::vec3 position) override {
    glm::vec3 p = ToAl(position);
    if (ALuint s = SourceOf(id)) alSource3f(s, AL_POSITION, p.x, p.y, p.z);
  }
  // An unknown id counts as finished. Paused voices do not, and a looping one does not stop by
  // itself.
  bool Finished(VoiceId id) const override {
    ALuint s = SourceOf(id);
    if (!s) return true;
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
  }
  void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) override {
    glm::vec3 p = ToAl(position), f = ToAl(forward), u = ToAl(up);
    // OpenAL wants forward first, then up, in one array.
    ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
  }
  void SetMasterVolume(float volume) override { alListenerf(AL_GAIN, volume); }
  void Advance(float) override {}
  const std::vector<PlayRecord>& plays() const override {
    static const std::vector<PlayRecord> none;
    return none;
  }
  void ClearPlays() override {}

 private:
  struct Buffer {
    std::shared_ptr<const SoundClip> clip;  // keeps the address from being reused by another clip
    ALuint id;
  };

  // Returns the clip's buffer, uploading it on first use, or 0 on failure. A failed upload is not
  // remembered, so the next play tries again.
  ALuint BufferOf(const std::shared_ptr<const SoundClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) return it->second.id;
    // Clears any older error, so that the check below speaks only for alGenBuffers.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes over both channels: one second of stereo at 44100 is 88200 samples, or
    // 176400 bytes.
    alBufferData(id, format, clip->samples.data(), static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)),
                 clip->rate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      return 0;
    }
    buffers_[clip.get()] = Buffer{clip, id};
    return id;
  }

  ALuint TakeSource() {
    if (!free_.empty()) {
      ALuint s = free_.back();
      free_.pop_back();
      return s;
    }
    // With free_ empty, every source made so far is in playing_, so its size is the total to hold
    // against the limit.
    if (static_cast<int>(playing_.size()) >= maxVoices_) return 0;
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    return alGetError() == AL_NO_ERROR ? s : 0;
  }

  // Detaching the buffer needs a stopped source, hence the order.
  void Release(ALuint source) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    free_.push_back(source);
  }

  ALuint SourceOf(VoiceId id) const {
    auto it = playing_.find(id);
    return it == playing_.end() ? 0 : it->second;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  int maxVoices_;
  std::unordered_map<VoiceId, ALuint> playing_;
  std::vector<ALuint> free_;
  std::unordered_map<const SoundClip*, Buffer> buffers_;
};

}  // namespace

// On success the backend owns the device and context; on failure both are given back here and
// `why` is set.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(int maxVoices, std::string& why) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    why = "no sound device";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    why = "the sound device has no usable context";
    return nullptr;
  }
  // With the default rolloff, gain is minDistance / distance, held at 1 inside minDistance: for 2
  // metres it is 0.5 at 4 and 0.25 at 8.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return std::make_unique<OpenAlBackend>(device, context, maxVoices);
}

}  // namespace eng
