// The audio service (World::audio): the clip library, the voices that play, the listener and the master volume.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/audio_backend.h"
#include "engine/audio/sound_clip.h"
#include "engine/core/ref.h"
#include "engine/core/result.h"

namespace eng {

struct Clock;
class SoundSource;
class Transform;

struct AudioDesc {
  bool null = false;  // record plays only, with no device (headless runs, tests)
  int maxVoices = 32;  // voices at once; past it the oldest non-looping voice gives way
};

// How a voice starts. Volume is 0..1 before the master volume; pitch is the playback rate.
struct VoiceSettings {
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool oneShot = false;  // recorded only: the voice overlaps its source's main clip
  bool ignorePause = false;  // keeps playing while the whole game is paused (menu sounds)
  bool spatial = false;      // false: at the listener, unattenuated
  glm::vec3 position{0};
  float minDistance = 1;  // metres
  std::string object;     // for the record
};

// A playing voice as the service sees it.
struct VoiceInfo {
  std::string clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool oneShot = false;
  bool paused = false;  // by its own pause, not the whole game's
};

class Audio {
 public:
  static constexpr float kMinPitch = 0.05f;
  static constexpr float kMaxPitch = 4;

  // Never fails: without a device (or when asked) it records plays only, and says so once in the log.
  static std::unique_ptr<Audio> Open(const AudioDesc& desc = {});
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  bool recordsOnly() const { return backend_->recordsOnly(); }

  // --- Clip library ---
  void AddClip(const std::string& name, std::shared_ptr<const SoundClip> clip);  // replaces one of that name
  std::shared_ptr<const SoundClip> FindClip(std::string_view name) const;
  // Every *.wav and *.ogg in the folder (not below), named by file stem. Files that fail to decode are
  // logged and skipped; the count is of clips added. An error when the folder cannot be read.
  Result<int> LoadClipsFrom(const std::string& folder);

  // --- Voices ---
  // A clip name missing from the library logs once per name and plays nothing (0).
  VoiceId Play(std::string_view clip, const VoiceSettings& settings = {});
  VoiceId Play(std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings = {});
  void Stop(VoiceId id);  // unknown or finished ids are ignored
  void SetVolume(VoiceId id, float volume);
  void SetPitch(VoiceId id, float pitch);
  void SetLoop(VoiceId id, bool loop);
  void SetVoicePaused(VoiceId id, bool paused);
  void SetPosition(VoiceId id, glm::vec3 position);
  // Started, not stopped, and not run to its end; a paused voice still plays.
  bool IsPlaying(VoiceId id) const;
  std::optional<VoiceInfo> Voice(VoiceId id) const;
  int voiceCount() const { return static_cast<int>(voices_.size()); }

  // --- Listener and mix ---
  void SetListener(glm::vec3 position, glm::quat rotation);
  void SetListener(const Transform& transform);
  void SetMasterVolume(float volume);  // 0..1
  float masterVolume() const { return masterVolume_; }
  // Silences the mix without touching the player's volume (a window in the background).
  void SetMuted(bool muted);
  bool muted() const { return muted_; }
  void SetPaused(bool paused);  // the whole game; voices with ignorePause go on
  bool paused() const { return paused_; }

  // Once a frame, right after World::BeginFrame: the null output moves on by the unscaled delta,
  // finished voices are freed and playing sources apply their fields.
  void Update(const Clock& clock);
  double time() const { return time_; }  // the clock's unscaled seconds at the last Update

  // Every play the null output saw, in order (empty on a device).
  const std::vector<PlayRecord>& plays() const { return backend_->plays(); }
  void ClearPlays() { backend_->ClearPlays(); }

 private:
  friend class SoundSource;
  struct Slot {
    VoiceId id;
    std::string clip;
    float volume, pitch;
    bool loop, oneShot, paused, ignorePause;
    glm::vec3 position;
    Ref<SoundSource> owner;
  };

  explicit Audio(std::unique_ptr<AudioBackend> backend, int maxVoices);
  VoiceId Start(std::shared_ptr<const SoundClip> clip, std::string_view name, const VoiceSettings& settings,
                SoundSource* owner);
  std::shared_ptr<const SoundClip> Resolve(std::string_view name);
  Slot* Find(VoiceId id);
  const Slot* Find(VoiceId id) const;
  bool MakeRoom(std::string_view clip);
  void Free(size_t index);
  bool EffectivePause(const Slot& v) const { return v.paused || (paused_ && !v.ignorePause); }

  std::unique_ptr<AudioBackend> backend_;
  int maxVoices_;
  std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> clips_;
  std::set<std::string, std::less<>> reportedMissing_;
  bool reportedFull_ = false;
  std::vector<Slot> voices_;  // oldest first; few enough for linear search
  float masterVolume_ = 1;
  bool muted_ = false;
  bool paused_ = false;
  double time_ = 0;
  uint64_t updates_ = 0;
};

}  // namespace eng
