// The sound board of the gameplay scene.
#include "game/gameplay/sounds_plinkshot.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace game {

// Plays the gameplay scene's sounds on request, each through a source on a suitable object. Breath
// and wind are loops that go through SourceOn and StartLoop to the player or the canvas; cheers,
// claps and the kill sound are played once. OnCreate publishes the board as instance and finds its
// own source, which claps and the kill sound rely on, so they are silent before it has run.
void SoundsPlinkshot::OnCreate() {
  instance = this;
  MyAudioSource = object().Get<eng::SoundSource>();
}

// A later scene's board replaces this one; a pointer to a board that is gone must not stay.
void SoundsPlinkshot::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// A missing object and an object without a source end the same way: a warning and null, which
// callers must test. The text in `what` serves the warning only.
eng::SoundSource* SoundsPlinkshot::SourceOn(eng::SceneObject* o, const char* what) {
  eng::SoundSource* source = o ? o->Get<eng::SoundSource>() : nullptr;
  if (!source) eng::LogWarning("SoundsPlinkshot: {} has no audio source; nothing played", what);
  return source;
}

void SoundsPlinkshot::StartLoop(eng::SoundSource& source, const eng::SoundName& clip, bool loop) {
  // The clip is set before Play so that the new sound is the one started.
  source.clip = clip;
  source.Play();
  source.SetLoop(loop);
}

void SoundsPlinkshot::PlayPlayerBreathSound() {
  eng::Log("Breath Audio Should Play");
  if (eng::SoundSource* s = SourceOn(ShootingPlayer.get(), "the shooting player")) StartLoop(*s, BreathSound, true);
}

void SoundsPlinkshot::PlayWindSound() {
  if (eng::SoundSource* s = SourceOn(CanvasAudioSource.get(), "the canvas")) StartLoop(*s, WindSound, true);
}

void SoundsPlinkshot::ApplySoundClipOnPlayer() {
  // Finds the player by name on each call instead of using the ShootingPlayer field. The breath
  // loops only if this board is enabled at that moment.
  if (eng::SoundSource* s = SourceOn(world().FindByName(kPlayerName), "\"Player\"")) StartLoop(*s, BreathSound, enabled());
}

void SoundsPlinkshot::AppreciataSound() {
  // With an empty list there would be no valid index to draw.
  if (AppreciationSoundAry.empty()) {
    eng::LogWarning("SoundsPlinkshot: no cheers to pick from");
    return;
  }
  eng::SoundSource* s = SourceOn(world().FindByName(kCanvasName), "\"UiCanvas\"");
  if (!s) return;
  // The size serves as an exclusive upper bound: three cheers give an index from 0 to 2. The pick
  // is kept in a member, so the last cheer can be read afterwards.
  appreciationSond = AppreciationSoundAry[eng::Random::Range(0, static_cast<int>(AppreciationSoundAry.size()))];
  s->clip = appreciationSond;
  s->PlayOnce(appreciationSond, 1);
}

void SoundsPlinkshot::GirlKilledFunction() {
  // Uses the source cached by OnCreate; without one the call does nothing and, unlike SourceOn,
  // logs nothing.
  if (eng::SoundSource* s = MyAudioSource.get()) {
    s->clip = GirlKilled;
    s->PlayOnce(GirlKilled, 1);
  }
}

void SoundsPlinkshot::ClapFunction() {
  if (eng::SoundSource* s = MyAudioSource.get()) {
    s->clip = clapSound;
    s->PlayOnce(clapSound, 1);
  }
}

eng::SoundSource* SoundsPlinkshot::AddAudio(bool /*Loop*/, float /*Vol*/) { return MyAudioSource.get(); }

void SoundsPlinkshot::Reflect(eng::ClassBuilder<SoundsPlinkshot>& c) {
  c.Field("ShootingPlayer", &SoundsPlinkshot::ShootingPlayer);
  c.Field("CanvasAudioSource", &SoundsPlinkshot::CanvasAudioSource);
  c.Field("BreathSound", &SoundsPlinkshot::BreathSound);
  c.Field("WindSound", &SoundsPlinkshot::WindSound);
  c.Field("AppreciationSoundAry", &SoundsPlinkshot::AppreciationSoundAry);
  c.Field("clapSound", &SoundsPlinkshot::clapSound);
  c.Field("GirlKilled", &SoundsPlinkshot::GirlKilled);
  c.Field("appreciationSond", &SoundsPlinkshot::appreciationSond).Dumped();
  c.Method("PlayPlayerBreathSound", &SoundsPlinkshot::PlayPlayerBreathSound);
  c.Method("PlayWindSound", &SoundsPlinkshot::PlayWindSound);
  c.Method("ApplySoundClipOnPlayer", &SoundsPlinkshot::ApplySoundClipOnPlayer);
  c.Method("AppreciataSound", &SoundsPlinkshot::AppreciataSound);
  c.Method("GirlKilledFunction", &SoundsPlinkshot::GirlKilledFunction);
  c.Method("ClapFunction", &SoundsPlinkshot::ClapFunction);
}

}  // namespace game
