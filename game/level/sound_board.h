// The gameplay scene's sound board: breath and wind loops, a cheer after each broken target, a clap and
// a scream, each on its chosen audio source. Other Parts of the game reach it through `instance`.
#pragma once
#include <vector>

#include "engine/audio/sound_source.h"
#include "engine/core/reflection.h"
#include "game/session/session.h"

namespace game {

class SoundBoard : public eng::Behaviour {
  ENG_CLASS_NAMED(SoundBoard, "SoundsPlinkshot")
 public:
  static constexpr const char* kPlayerName = "Player";
  static constexpr const char* kCanvasName = "UiCanvas";

  // --- Fields, in the board's order ---
  eng::Ref<eng::SceneObject> ShootingPlayer;     // designer: its source plays the breath loop
  eng::Ref<eng::SceneObject> CanvasAudioSource;  // designer: its source plays the wind loop
  eng::SoundName BreathSound;
  eng::SoundName WindSound;
  std::vector<eng::SoundName> AppreciationSoundAry;  // cheers
  eng::SoundName appreciationSound;                   // the cheer picked last
  eng::SoundName clapSound;
  eng::SoundName GirlKilled;

  // --- Bound operations ---
  void PlayPlayerBreathSound();
  void PlayWindSound();
  void ApplySoundClipOnPlayer();
  void AppreciataSound();
  void GirlKilledFunction();
  void ClapFunction();
  // This object's audio source; the two parameters are not read.
  eng::SoundSource* AddAudio(bool Loop, float Vol);

  void OnCreate() override;
  void OnDestroy() override;

  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kPlayPlayerBreathSound = "PlayPlayerBreathSound";
  static constexpr const char* kPlayWindSound = "PlayWindSound";
  static constexpr const char* kApplySoundClipOnPlayer = "ApplySoundClipOnPlayer";
  static void Reflect(eng::ClassBuilder<SoundBoard>& c);

 private:
  // The source on `object`, or null with one line in the log naming what was missing.
  eng::SoundSource* SourceOn(eng::SceneObject* object, const char* what);
  static void StartLoop(eng::SoundSource& source, const eng::SoundName& clip, bool loop);
  eng::Ref<eng::SoundSource> myAudioSource_;  // this object's own, found at creation
};

}  // namespace game
