// The sound board of the gameplay scene.
#include "game/level/sound_board.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace game {

// Plays the scene's sounds on three kinds of source: objects set by the designer, objects looked
// up by name, and the board's own source. Creation registers the board in session.scene and finds
// its own source, which the clap and scream need. Loops go through SourceOn, which logs a missing
// source, and then StartLoop.
void SoundBoard::OnCreate() {
  session.scene.soundBoard = this;
  myAudioSource_ = object().Get<eng::SoundSource>();
}

// A later scene's board replaces this one; a pointer to a board that is gone must not stay.
void SoundBoard::OnDestroy() {
  if (session.scene.soundBoard == this) session.scene.soundBoard = nullptr;
}

// Accepts a null object, so the result of a name lookup can be passed straight in. Callers must
// check for null before playing.
eng::SoundSource* SoundBoard::SourceOn(eng::SceneObject* o, const char* what) {
  eng::SoundSource* source = o ? o->Get<eng::SoundSource>() : nullptr;
  if (!source) eng::LogWarning("SoundsPlinkshot: {} has no audio source; nothing played", what);
  return source;
}

void SoundBoard::StartLoop(eng::SoundSource& source, const eng::SoundName& clip, bool loop) {
  // The clip goes in before Play, which takes no clip of its own. It replaces the one the source
  // held, so two loops cannot share a source.
  source.clip = clip;
  source.Play();
  source.SetLoop(loop);
}

void SoundBoard::PlayPlayerBreathSound() {
  eng::Log("Breath Audio Should Play");
  if (eng::SoundSource* s = SourceOn(ShootingPlayer.get(), "the shooting player")) StartLoop(*s, BreathSound, true);
}

void SoundBoard::PlayWindSound() {
  if (eng::SoundSource* s = SourceOn(CanvasAudioSource.get(), "the canvas")) StartLoop(*s, WindSound, true);
}

void SoundBoard::ApplySoundClipOnPlayer() {
  // The loop flag follows the board's own enabled state: a disabled board still starts the breath,
  // but without looping. The object is found by name here, not through ShootingPlayer.
  if (eng::SoundSource* s = SourceOn(world().FindByName(kPlayerName), "\"Player\"")) StartLoop(*s, BreathSound, enabled());
}

void SoundBoard::AppreciataSound() {
  // An empty list has no valid index to draw, so it must leave before the pick below.
  if (AppreciationSoundAry.empty()) {
    eng::LogWarning("SoundsPlinkshot: no cheers to pick from");
    return;
  }
  eng::SoundSource* s = SourceOn(world().FindByName(kCanvasName), "\"UiCanvas\"");
  // Checked before the draw, so appreciationSound keeps its last pick when the canvas has no
  // source.
  if (!s) return;
  appreciationSound = AppreciationSoundAry[eng::Random::Range(0, static_cast<int>(AppreciationSoundAry.size()))];
  s->clip = appreciationSound;
  s->PlayOnce(appreciationSound, 1);
}

// Uses the source found at creation; without one it does nothing and, unlike SourceOn, logs
// nothing.
void SoundBoard::GirlKilledFunction() {
  if (eng::SoundSource* s = myAudioSource_.get()) {
    s->clip = GirlKilled;
    s->PlayOnce(GirlKilled, 1);
  }
}

void SoundBoard::ClapFunction() {
  if (eng::SoundSource* s = myAudioSource_.get()) {
    s->clip = clapSound;
    s->PlayOnce(clapSound, 1);
  }
}

// Creates nothing: each call hands out the same source, or null if none was found at creation.
eng::SoundSource* SoundBoard::AddAudio(bool /*Loop*/, float /*Vol*/) { return myAudioSource_.get(); }

void SoundBoard::Reflect(eng::ClassBuilder<SoundBoard>& c) {
  c.Field("ShootingPlayer", &SoundBoard::ShootingPlayer);
  c.Field("CanvasAudioSource", &SoundBoard::CanvasAudioSource);
  c.Field("BreathSound", &SoundBoard::BreathSound);
  c.Field("WindSound", &SoundBoard::WindSound);
  c.Field("AppreciationSoundAry", &SoundBoard::AppreciationSoundAry);
  c.Field("clapSound", &SoundBoard::clapSound);
  c.Field("GirlKilled", &SoundBoard::GirlKilled);
  // The key's spelling differs from the member's, so a search for one will not find the other.
  c.Field("appreciationSond", &SoundBoard::appreciationSound).Dumped();
  c.Method(kPlayPlayerBreathSound, &SoundBoard::PlayPlayerBreathSound);
  c.Method(kPlayWindSound, &SoundBoard::PlayWindSound);
  c.Method(kApplySoundClipOnPlayer, &SoundBoard::ApplySoundClipOnPlayer);
  c.Method("AppreciataSound", &SoundBoard::AppreciataSound);
  c.Method("GirlKilledFunction", &SoundBoard::GirlKilledFunction);
  c.Method("ClapFunction", &SoundBoard::ClapFunction);
}

}  // namespace game
