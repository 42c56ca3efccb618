// The home screen: quality and sound settings, the weapon mode, the load of a mode's level grid behind a
// bar, the store links and the exit dialog. Its operations are bound to the scene's buttons and sliders.
#pragma once
#include <memory>
#include <optional>

#include "engine/audio/sound_source.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/platform/store.h"
#include "engine/animation/animation.h"
#include "engine/scene/scenes.h"
#include "engine/ui/controls.h"
#include "game/session/session.h"

namespace game {

class MainMenu : public eng::Behaviour {
  ENG_CLASS_NAMED(MainMenu, "MainMenuPE")
 public:
  // --- Designer fields ---
  eng::Ref<eng::Animator> transition;  // states "CrossFade_Start" and "CrossFade_End"
  eng::Ref<eng::SceneObject> exitDialog;
  eng::Ref<eng::SceneObject> play, feedback, exitbt;  // hidden while the exit dialog shows
  eng::Ref<eng::SceneObject> GunPanel, BowPanel;
  eng::SoundName buttonSound;  // played on this object's SoundSource
  eng::Ref<eng::Slider> QSlider;      // whole values: quality levels
  eng::Ref<eng::Slider> soundSlider;  // 0..1: the game's volume, stored as "sound"
  eng::Ref<eng::Slider> mySlider;  // the loading bar
  eng::Ref<eng::Toggle> bulletCamToggle;  // "Bullet camera": the rifle's winning shot in bullet time

  static constexpr const char* kCrossFadeStart = "CrossFade_Start";
  static constexpr const char* kCrossFadeEnd = "CrossFade_End";
  static constexpr const char* kGunGrid = "Mission 2";
  static constexpr const char* kBowGrid = "Mission 1";

  // --- Bound operations ---
  void volumeSelector();
  void BulletCamera(std::optional<bool> on);  // the toggle's change; without a value, the toggle's state
  void Qualityset();
  void ModeSelect(int mode);
  void Mode1();  // the gun grid
  void Mode2();  // the bow grid
  void Buttons();
  void Play();
  void Continue();
  void FeedBack();
  void moreapps();
  void Exit();
  void ButtonYes();
  void ButtonNo();

  const std::shared_ptr<eng::SceneLoad>& pendingLoad() const { return asyncOperation_; }  // a grid's, once asked
  void OnCreate() override;
  void OnDestroy() override;

  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kMode1 = "Mode1";
  static constexpr const char* kMode2 = "Mode2";
  static constexpr const char* kFeedBack = "FeedBack";
  static constexpr const char* kMoreApps = "moreapps";
  static constexpr const char* kExit = "Exit";
  static constexpr const char* kButtonYes = "ButtonYes";
  static constexpr const char* kButtonNo = "ButtonNo";
  static void Reflect(eng::ClassBuilder<MainMenu>& c);

 private:
  void Click();
  void ApplyQuality(float stored);
  void ApplySound(const eng::Store& store);
  void LoadGrid(const char* scene);
  eng::Routine Loading();
  eng::Routine CrossFade();
  std::shared_ptr<eng::SceneLoad> asyncOperation_;
};

}  // namespace game
