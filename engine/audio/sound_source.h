// Behaviours that make sound: SoundSource plays clips from the library of World::audio; SoundListener
// puts the listener where its object is.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/reflection.h"

namespace eng {

// Without an audio service in its world a source is silent. Its fields apply at once through the setters;
// written directly they apply at the next Audio::Update while a voice plays.
class SoundSource : public Behaviour {
  ENG_CLASS(SoundSource)
 public:
  SoundName clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // playback rate: 2 is an octave up and twice as fast
  bool loop = false;
  bool playOnEnable = false;  // plays each time the source becomes active and enabled, creation included
  bool mute = false;          // voices go on at volume 0 (and are recorded so)
  bool ignorePause = false;   // plays on while the whole game is paused
  bool spatial = false;       // false: heard at the listener; true: at this object (read at each play)
  float minDistance = 1;      // metres of full volume around a spatial source

  // Starts the clip from the beginning, replacing this source's previous one; one-shots go on.
  void Play();
  // Stops the clip and the one-shots.
  void Stop();
  void Pause();   // the clip and the one-shots hold where they are
  void Resume();
  // An extra voice over the current clip, at volume * volumeScale and this source's pitch; never loops.
  VoiceId PlayOnce(std::string_view clipName, float volumeScale = 1);
  VoiceId PlayOnce(const SoundName& clipName, float volumeScale = 1) { return PlayOnce(clipName.name, volumeScale); }

  void SetVolume(float v);
  void SetPitch(float p);
  void SetMute(bool m);
  void SetLoop(bool l);

  // The clip (not the one-shots) plays: started, not stopped or paused, and not run to its end.
  // While only the whole game is paused it still counts as playing.
  bool isPlaying() const;
  bool isPaused() const;
  VoiceId voice() const { return voice_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder<SoundSource>& c);

 private:
  friend class Audio;
  struct Extra {
    VoiceId id;
    float scale;
    bool spatial;
  };
  Audio* ReadyAudio(const char* operation);
  VoiceSettings Settings(float scale, bool oneShot) const;
  float Gain(float scale) const;
  void Apply();  // pushes the fields to the voices; drops finished ones
  void PlayOnceByName(std::string clipName) { PlayOnce(clipName); }

  VoiceId voice_ = 0;
  bool voiceSpatial_ = false;
  bool paused_ = false;
  std::vector<Extra> extras_;
  uint64_t appliedAt_ = 0;  // the Audio update that last applied this source
  bool reportedNoClip_ = false;
  bool reportedInactive_ = false;
};

// Places the service's listener at this object after every frame's work (one per scene; the last one wins).
class SoundListener : public Behaviour {
  ENG_CLASS(SoundListener)
 public:
  void OnEnable() override;
  void OnFrameEnd() override;
};

// Makes SoundSource and SoundListener known to scene files.
void RegisterAudioTypes();

}  // namespace eng
