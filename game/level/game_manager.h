// The play controller and the in-game dialogs: the level frozen behind Play, pause and resume, restart,
// next and main menu, the success and failure dialogs, and saving the mode's progress after a win.
#pragma once
#include <optional>

#include "engine/audio/sound_source.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/ui/widgets.h"
#include "game/session/session.h"

namespace game {

// Why a level failed, as the failure dialog says it.
enum class FailReason { Time, Shots, Arrows };

class GameManager : public eng::Behaviour {
  ENG_CLASS_NAMED(GameManager, "GameManager1")
 public:
  // --- Designer fields ---
  eng::Ref<eng::SceneObject> PlayButton, AttemptImage, CAdd, obj1, ContinueBtn;
  eng::SoundName buttonSound;

  // --- Set by code ---
  bool GamePlayed = false;
  int32_t addcall = 0;
  bool restart = false;

  // --- Operations ---
  void StartGame();
  void StartTheGamePlay();
  void StratGameAfterIntro();
  void OnTapPause();
  void OnTapResume();
  void OnTapRestart();
  void OnTapMain();
  void OnTapNext();
  // Without an argument the last objective's form (success 5 s later); with one the bound form.
  void OnSuccessAfter(std::optional<bool> NoNext = std::nullopt);
  void OnSuccess();
  void OnFailAfter(float time);
  void OnFail();
  void HideAttempts();
  void closeCAdds();
  void ShowAltAddsAfter();
  void ShowAltAdds();
  void OnSuccessRate();
  void OnRated();
  void OnLater();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnQuit() override;
  void OnDestroy() override;

  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kOnTapMain = "OnTapMain";
  static constexpr const char* kOnTapNext = "OnTapNext";
  static constexpr const char* kOnSuccess = "OnSuccess";
  static constexpr const char* kOnFail = "OnFail";
  static constexpr const char* kShowAltAdds = "ShowAltAdds";
  static constexpr const char* kOnSuccessRate = "OnSuccessRate";
  static void Reflect(eng::ClassBuilder<GameManager>& c);

 private:
  eng::Routine StartStep();
  bool successDone_ = false;  // the success steps run once per scene
};

class GameDialogs : public eng::Behaviour {
  ENG_CLASS(GameDialogs)
 public:
  // --- Designer fields ---
  eng::Ref<eng::SceneObject> Ui, Ui1, SuccessUi, successcam;
  eng::Ref<eng::SceneObject> successPanel, failedPanel, pausedPanel, commercialPanel;
  eng::Ref<eng::SceneObject> GameControls;  // may be unset
  eng::Ref<eng::SceneObject> PauseBtn, mobileControls, RccCanvas;
  eng::SoundName lvlComplete, lvlFail, buttonSound;
  eng::Ref<eng::SoundSource> lvlCompleteSource;  // the dialogs' sounds: a source that stays active while they hide this
  eng::Ref<eng::Label> coinsWonText, coinsTotalText;  // the success dialog's "+50" and the running total
  eng::Ref<eng::Label> failReasonText;                // the failure dialog's why
  eng::Ref<eng::Label> statsText;                     // the success dialog's shots, hits, accuracy and time

  static constexpr int kCoinsPerWin = 50;

  // --- Set by code ---
  bool diaCalled = false;
  bool levelStart = false;

  // --- Operations ---
  void ClearUI();
  void ShowUI();
  void ShowAdd();
  void Dia_Paused();
  void Dia_Resume();
  void Btn_Resume();
  void Dia_Success();
  void Dia_Failed();
  // Told before Dia_Failed; untold, the dialog says time when the clock ran out, else the weapon ran dry.
  void SetFailReason(FailReason reason) { failReason_ = reason; }
  static const char* FailText(FailReason reason);
  void Dia_TimesUp();
  void Dia_CommercialBreak();
  void Btn_Main();
  void Btn_Restart();
  void Btn_Next();
  void resetLevel();

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kBtnNext = "Btn_Next";
  static constexpr const char* kResetLevel = "resetLevel";
  static void Reflect(eng::ClassBuilder<GameDialogs>& c);

 private:
  void Click(const eng::SoundName& clip);
  void Advance();  // the mode's level and open keys after a win
  void ShowWinnings();
  void ShowStats();
  FailReason Reason() const;
  std::optional<FailReason> failReason_;
  bool nextDone_ = false;  // Next advances and loads once
  bool successRun_ = false;  // the success dialog runs once per scene
};

}  // namespace game
