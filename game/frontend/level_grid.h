// The level grids of the two modes: twenty level buttons on two pages that slide in, the choice of a
// level, and the loading panel before the gameplay scene. GunLevelGrid is the gun grid, BowLevelGrid the bow
// grid; they differ only in their mode and their back button.
#pragma once
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/ui/controls.h"
#include "game/progress/mode.h"
#include "game/session/session.h"

namespace game {

class LevelGrid : public eng::Behaviour {
 public:
  // --- Designer fields ---
  std::vector<eng::Ref<eng::SceneObject>> levelsContent;  // buttons, level 1 first; child 0 is the lock
  eng::Ref<eng::SceneObject> leftbutton, Rightbutton;
  float startdelay = 2;  // seconds before the first button slides in
  float Delay = 0.01f;   // seconds between two buttons
  int firstHalfLevel = 0;
  int secondHalfLevel = 0;
  eng::Ref<eng::SceneObject> loading, back, button_back;
  eng::Ref<eng::Slider> loadingSlider;
  eng::Ref<eng::Label> LoadingText;
  eng::Ref<eng::SceneObject> LoadingCircle, LoadingCircle1, LoadingCircle2;
  float LoadingCircleSpeed = 300;  // degrees per second
  bool useTimeScale = false;
  std::vector<eng::Ref<eng::Label>> levelStars;  // each tile's best stars, level 1 first
  eng::Ref<eng::Toggle> practiceToggle;  // on: the chosen level plays without the countdown, nothing stored

  // --- Set by code ---
  int levelOpen = 0;

  static constexpr const char* kGameplayScene = "GamePlay 7";

  // --- Bound operations ---
  void ChangeScene(std::string sceneName);
  void OnLoading();
  void waiting();
  void SecondAnimation();
  void FirstAnimation();
  virtual void OnBtnBack() = 0;
  void ModeSelect(int mode);
  bool practiceChosen() const;

  void OnStart() override;
  void OnFrame() override;

  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kWaiting = "waiting";
  template <class T>
  static void ReflectGrid(eng::ClassBuilder<T>& c);

 protected:
  // The open-level key is normalised to 1..the mode's last level.
  explicit LevelGrid(Mode mode) : mode_(mode) {}

 private:
  eng::Routine SlideIn(int first, int last);
  void StartSlideIn();
  void ShowStars();
  int LastButton() const { return static_cast<int>(levelsContent.size()) - 1; }
  Mode mode_;
};

class GunLevelGrid : public LevelGrid {
  ENG_CLASS_NAMED(GunLevelGrid, "KTMission2")
 public:
  GunLevelGrid();
  void OnBtnBack() override;  // the main menu, gun panel open
  static void Reflect(eng::ClassBuilder<GunLevelGrid>& c);
};

class BowLevelGrid : public LevelGrid {
  ENG_CLASS_NAMED(BowLevelGrid, "KTMission1")
 public:
  BowLevelGrid();
  void OnBtnBack() override;  // the scene before this one, bow panel open
  void Mode1();               // the gun grid, at once
  void OnStart() override;
  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kMode1 = "Mode1";
  static void Reflect(eng::ClassBuilder<BowLevelGrid>& c);
};

}  // namespace game
