// SoundSource and SoundListener: designer-facing sound on scene objects, played through World::audio.
#include "engine/audio/sound_source.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

void SoundSource::Reflect(ClassBuilder<SoundSource>& c) {
  c.Field("clip", &SoundSource::clip).Dumped();
  c.Field("volume", &SoundSource::volume).Dumped();
  c.Field("pitch", &SoundSource::pitch).Dumped();
  c.Field("loop", &SoundSource::loop).Dumped();
  c.Field("playOnEnable", &SoundSource::playOnEnable);
  c.Field("mute", &SoundSource::mute).Dumped();
  c.Field("ignorePause", &SoundSource::ignorePause);
  c.Field("spatial", &SoundSource::spatial);
  c.Field("minDistance", &SoundSource::minDistance);
  c.Method("Play", &SoundSource::Play);
  c.Method("Stop", &SoundSource::Stop);
  c.Method("Pause", &SoundSource::Pause);
  c.Method("Resume", &SoundSource::Resume);
  // PlayOnce is overloaded and takes a scale, so the call by name goes through a one-argument
  // wrapper that plays at scale 1 and drops the voice id.
  c.Method("PlayOnce", &SoundSource::PlayOnceByName);
}

// A missing service gives null silently; an inactive or disabled source gives null with a warning.
// Callers must return on null before touching any voice.
Audio* SoundSource::ReadyAudio(const char* operation) {
  Audio* audio = world().audio;
  if (!audio) return nullptr;
  if (!isActiveAndEnabled()) {
    // The exchange yields the old flag, so only the first refused call logs, whichever operation
    // made it.
    if (!std::exchange(reportedInactive_, true))
      LogWarning("{}: SoundSource.{} on an inactive or disabled source; nothing plays", object().Path(), operation);
    return nullptr;
  }
  return audio;
}

// Volume is clamped to 0..1, but the scale is only kept from going negative, so the result can
// pass 1: volume 0.5 at scale 3 gives 1.5.
float SoundSource::Gain(float scale) const { return mute ? 0 : std::clamp(volume, 0.0f, 1.0f) * std::max(scale, 0.0f); }

// Snapshot of the fields for one new voice. A one-shot drops the loop flag, so it ends even on a
// looping source.
VoiceSettings SoundSource::Settings(float scale, bool oneShot) const {
  return VoiceSettings{.volume = Gain(scale),
                       .pitch = pitch,
                       .loop = loop && !oneShot,
                       .oneShot = oneShot,
                       .ignorePause = ignorePause,
                       .spatial = spatial,
                       .position = transform().position(),
                       .minDistance = minDistance,
                       .object = object().Path()};
}

void SoundSource::Play() {
  Audio* audio = ReadyAudio("Play");
  if (!audio) return;
  // The old voice stops before the clip is checked, so playing with an empty clip still silences
  // the source.
  audio->Stop(voice_);
  voice_ = 0;
  if (clip.empty()) {
    if (!std::exchange(reportedNoClip_, true)) LogWarning("{}: SoundSource has no clip to play", object().Path());
    return;
  }
  if (paused_) {  // a new clip ends the pause of the whole source
    paused_ = false;
    for (auto& e : extras_) audio->SetVoicePaused(e.id, false);
  }
  // A start that yields 0 leaves the source with no voice.
  voice_ = audio->Start(audio->Resolve(clip.name), clip.name, Settings(1, false), this);
  // Remembers how this voice was started, since the field may change while it plays.
  voiceSpatial_ = spatial;
}

VoiceId SoundSource::PlayOnce(std::string_view clipName, float volumeScale) {
  Audio* audio = ReadyAudio("PlayOnce");
  if (!audio) return 0;
  // Finished one-shots are dropped on each play, so the list doesn't grow with every sound made.
  std::erase_if(extras_, [audio](const Extra& e) { return !audio->IsPlaying(e.id); });
  VoiceId id = audio->Start(audio->Resolve(clipName), clipName, Settings(volumeScale, true), this);
  if (!id) return 0;
  // Unlike Play, a one-shot doesn't end the pause: it is held with the others until Resume, or
  // until Play starts a clip.
  if (paused_) audio->SetVoicePaused(id, true);
  extras_.push_back(Extra{id, volumeScale, spatial});
  return id;
}

// Asks the world for the service instead of ReadyAudio, so it also works on an inactive source and
// without a warning. The ids are forgotten even when there is no service.
void SoundSource::Stop() {
  paused_ = false;
  Audio* audio = world().audio;
  if (audio) {
    audio->Stop(voice_);
    for (auto& e : extras_) audio->Stop(e.id);
  }
  voice_ = 0;
  extras_.clear();
}

void SoundSource::Pause() {
  Audio* audio = world().audio;
  if (!audio || paused_) return;
  // Set even when nothing is playing, so a later PlayOnce starts held.
  paused_ = true;
  audio->SetVoicePaused(voice_, true);
  for (auto& e : extras_) audio->SetVoicePaused(e.id, true);
}

void SoundSource::Resume() {
  Audio* audio = world().audio;
  if (!audio || !paused_) return;
  paused_ = false;
  audio->SetVoicePaused(voice_, false);
  for (auto& e : extras_) audio->SetVoicePaused(e.id, false);
}

// This and the next three setters store the field first, because Apply reads the fields and pushes
// them all to the live voices.
void SoundSource::SetVolume(float v) {
  volume = v;
  Apply();
}

void SoundSource::SetPitch(float p) {
  pitch = p;
  Apply();
}

void SoundSource::SetMute(bool m) {
  mute = m;
  Apply();
}

void SoundSource::SetLoop(bool l) {
  loop = l;
  Apply();
}

bool SoundSource::isPlaying() const {
  Audio* audio = world().audio;
  return audio && !paused_ && audio->IsPlaying(voice_);
}

// Relies on IsPlaying staying true for a held voice; one that was stopped or ran out is not
// paused.
bool SoundSource::isPaused() const {
  Audio* audio = world().audio;
  return audio && paused_ && audio->IsPlaying(voice_);
}

void SoundSource::Apply() {
  Audio* audio = world().audio;
  if (!audio) return;
  // Forgets a voice that has ended, so the calls below reach only live ones.
  if (voice_ && !audio->IsPlaying(voice_)) voice_ = 0;
  std::erase_if(extras_, [audio](const Extra& e) { return !audio->IsPlaying(e.id); });
  glm::vec3 position = spatial || voiceSpatial_ ? transform().position() : glm::vec3(0);
  if (voice_) {
    audio->SetVolume(voice_, Gain(1));
    audio->SetPitch(voice_, pitch);
    audio->SetLoop(voice_, loop);
    if (voiceSpatial_) audio->SetPosition(voice_, position);
  }
  for (auto& e : extras_) {
    // The stored scale is applied again each time: at scale 0.5, raising volume from 0.5 to 1
    // takes the one-shot from 0.25 to 0.5. Loop is not pushed, as one-shots never repeat.
    audio->SetVolume(e.id, Gain(e.scale));
    audio->SetPitch(e.id, pitch);
    if (e.spatial) audio->SetPosition(e.id, position);
  }
}

void SoundSource::OnEnable() {
  // Play refuses a source that isn't active and enabled, so that state must be set before this
  // hook runs.
  if (playOnEnable) Play();
}

void SoundSource::OnDisable() { Stop(); }

void SoundSource::OnDestroy() { Stop(); }

// Places the listener at once, so it needn't wait for the end of the first frame.
void SoundListener::OnEnable() {
  if (Audio* audio = world().audio) audio->SetListener(transform());
}

void SoundListener::OnFrameEnd() {
  if (Audio* audio = world().audio) audio->SetListener(transform());
}

void RegisterAudioTypes() {
  Types::Register<SoundSource>();
  Types::Register<SoundListener>();
}

}  // namespace eng
