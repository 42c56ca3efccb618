// The play controller and the in-game dialogs of the gameplay scene.
#include "game/level/game_manager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/platform/app.h"
#include "game/frontend/level_stars.h"
#include "game/frontend/main_menu.h"
#include "game/level/shot_stats.h"
#include "game/level/time_controller.h"
#include "game/progress/keys.h"
#include "game/progress/mode.h"
#include "kits/fps/fps_weapon.h"

namespace game {

namespace {

// Carries a level from its start through pause, win and failure to the next scene. GameManager
// takes the taps and delayed calls, sets the clock's scale and hands the visible part to
// GameDialogs, which shows the panels, pays the coins, records the stars and opens levels. They
// meet through session.scene, where each enters itself on creation; either may be absent, so the
// pointer is tested before use. Scale 0 holds the level and 1 lets it run. A win passes through
// OnSuccessAfter, OnSuccess and Dia_Success, then Btn_Next; one-shot flags keep a repeated call
// from paying or advancing twice.
void PlayOn(eng::SoundSource* source, const eng::SoundName& clip) {
  if (source) source->PlayOnce(clip);
}

// Null when no object has the tag or the camera carries no sound source, so callers test the
// result.
eng::SoundSource* MainCameraSource(eng::World& world) {
  eng::SceneObject* camera = world.FindByTag("MainCamera");
  return camera ? camera->Get<eng::SoundSource>() : nullptr;
}

// Copies the name first: a load between frames switches at once and rewrites the active name.
void LoadNow(eng::Scenes& scenes, std::string name) {
  // A failed load is only logged, and the caller carries on.
  if (auto r = scenes.Load(name); !r) eng::LogWarning("could not load scene \"{}\": {}", name, r.error());
}

// A failed write is logged and play goes on; the caller is not told.
void Flush(eng::Store& store) {
  if (auto r = store.Flush(); !r) eng::Log("{}", r.error());
}

// Where Next leads in a mode: its grid, or the main menu with its panel open.
struct ModeMenus {
  // Name of the scene that Btn_Next loads for this mode.
  const char* grid;
  bool* panelFlag;  // set on the way to the main menu
  bool* otherFlag;  // cleared then
};

// The two entries hold the same pair of session flags crosswise. Setting panelFlag and clearing
// otherFlag therefore leaves just the played mode's panel to be opened.
const ModeMenus& MenusOf(Mode mode) {
  static const ModeMenus gun{MainMenu::kGunGrid, &session.handover.openGunPanel, &session.handover.openBowPanel};
  static const ModeMenus bow{MainMenu::kBowGrid, &session.handover.openBowPanel, &session.handover.openGunPanel};
  return mode == Mode::Bow ? bow : gun;
}

}  // namespace

// --- GameManager ---

void GameManager::OnCreate() {
  restart = false;
  addcall = 0;
  session.scene.gameManager = this;
}

void GameManager::OnDestroy() {
  // Cleared only while it still points here, so a manager destroyed late cannot wipe the entry of
  // one created after it.
  if (session.scene.gameManager == this) session.scene.gameManager = nullptr;
}

void GameManager::OnStart() { StartRoutine(StartStep()); }

// Half a second after the start the level is frozen behind the play button, and it stays so until
// StartGame sets the clock going.
eng::Routine GameManager::StartStep() {
  co_await eng::WaitSeconds(0.5f);
  StratGameAfterIntro();
}

// A window in the background pauses a running level, so the player comes back to the pause panel and
// not to a clock that ran out unseen. Only where the pause button could do it.
void GameManager::OnFrame() {
  // A scale of 0 means the level is already held, by the intro, the pause panel or a failure.
  // OnTapPause sets it to 0 too, so one loss of focus pauses once and not in every frame.
  if (!world().app || world().app->focused() || world().clock.scale <= 0) return;
  GameDialogs* d = session.scene.gameDialogs;
  if (d && eng::ActiveInHierarchy(d->PauseBtn)) {
    eng::Log("window in the background: paused");
    OnTapPause();
  }
}

// A real level that is quit midway leaves this flag at 1; Dia_Success and Dia_TimesUp put it back
// to 0. Practice does not touch it.
void GameManager::OnQuit() {
  if (!PracticePlaying()) app().store().SetInt(keys::kInventoryStoredToLoad, 1);
}

// Undoes what StratGameAfterIntro set up: the clock runs again, the controls appear and RccCanvas,
// hidden during the wait, comes back.
void GameManager::StartGame() {
  PlayOn(object().Get<eng::SoundSource>(), buttonSound);
  StartTheGamePlay();
  if (GameDialogs* d = session.scene.gameDialogs) eng::SetActive(d->RccCanvas, true);
}

void GameManager::StartTheGamePlay() {
  world().clock.SetScale(1);
  if (GameDialogs* d = session.scene.gameDialogs) d->ShowUI();
  GamePlayed = true;
}

void GameManager::StratGameAfterIntro() {
  GameDialogs* d = session.scene.gameDialogs;
  if (d) eng::SetActive(d->RccCanvas, false);
  eng::SetActive(PlayButton, true);
  if (d) eng::SetActive(d->PauseBtn, true);
  world().clock.SetScale(0);
}

void GameManager::OnTapPause() {
  GameDialogs* d = session.scene.gameDialogs;
  if (d) d->ClearUI();
  world().clock.SetScale(0);
  if (d) d->Dia_Paused();
}

// Dia_Resume changes only the interface, so the clock has to be started here.
void GameManager::OnTapResume() {
  world().clock.SetScale(1);
  if (GameDialogs* d = session.scene.gameDialogs) d->Dia_Resume();
}

void GameManager::OnTapRestart() {
  // The load runs in the background and the button can be tapped again meanwhile; the flag keeps a
  // second load from being started.
  if (restart) return;
  restart = true;
  world().clock.SetScale(1);
  if (GameDialogs* d = session.scene.gameDialogs) d->Btn_Restart();
  eng::Scenes& scenes = app().scenes();
  auto load = scenes.LoadInBackground(std::string(scenes.activeName()));
  if (load->failed) eng::LogWarning("could not reload scene \"{}\": {}", load->name, load->error);
}

void GameManager::OnTapMain() {
  // Both flags are cleared so the main menu opens with neither mode's panel, unlike the way there
  // from Btn_Next.
  session.handover.openGunPanel = false;
  session.handover.openBowPanel = false;
  if (GameDialogs* d = session.scene.gameDialogs) d->Btn_Main();
  eng::World& w = world();  // a load between frames destroys this behaviour
  if (auto r = app().scenes().Load(1); !r) eng::LogWarning("could not load the main menu: {}", r.error());
  // Set after the load and through the saved reference: the level may have been paused at scale 0,
  // and the next scene must not inherit that.
  w.clock.SetScale(1);
}

void GameManager::OnTapNext() {
  eng::World& w = world();  // a load between frames destroys this behaviour
  if (GameDialogs* d = session.scene.gameDialogs) d->Btn_Next();
  w.clock.SetScale(1);
}

// The clock stops at the win, so a level won in its last seconds cannot run out while the dialog waits.
void GameManager::OnSuccessAfter(std::optional<bool> NoNext) {
  session.level.clockPaused = true;
  GameDialogs* d = session.scene.gameDialogs;
  // Three cases: with no value the dialog comes after 5 seconds; with false it comes after 1
  // second; with true it also comes after 1 second, but without the continue button.
  if (!NoNext) {
    if (d) eng::SetActive(d->PauseBtn, false);
    CallLater(kOnSuccess, 5);
    return;
  }
  if (*NoNext) eng::SetActive(ContinueBtn, false);
  if (d) {
    eng::SetActive(d->mobileControls, false);
    eng::SetActive(d->PauseBtn, false);
  }
  CallLater(kOnSuccess, 1);
}

void GameManager::OnSuccess() {
  // OnSuccessAfter may have been called more than once, each time scheduling this method; only the
  // first arrival opens the dialog.
  if (successDone_) return;
  successDone_ = true;
  if (GameDialogs* d = session.scene.gameDialogs) d->Dia_Success();
}

void GameManager::OnFailAfter(float time) { CallLater(kOnFail, time); }

void GameManager::OnFail() {
  if (GameDialogs* d = session.scene.gameDialogs) d->Dia_Failed();
}

void GameManager::HideAttempts() { eng::SetActive(AttemptImage, false); }

// Brings back what ShowAltAddsAfter hid and sets the clock running. The touch controls return only
// if obj1 is visible at this moment, so it is tested before CAdd is hidden.
void GameManager::closeCAdds() {
  GameDialogs* d = session.scene.gameDialogs;
  eng::SceneObject* o = obj1.get();
  if (o && o->activeInHierarchy() && d && d->mobileControls.get()) eng::SetActive(d->mobileControls, true);
  eng::SetActive(CAdd, false);
  if (d) eng::SetActive(d->PauseBtn, true);
  world().clock.SetScale(1);
}

void GameManager::ShowAltAddsAfter() {
  if (GameDialogs* d = session.scene.gameDialogs) {
    eng::SetActive(d->mobileControls, false);
    eng::SetActive(d->PauseBtn, false);
  }
  eng::Store& store = app().store();
  int rateSeen = store.GetInt(keys::kRateSeen, 0);
  int rated = store.GetInt(keys::kRated, 0);
  // ShowAltAdds is the default. OnSuccessRate is chosen instead when addcall is 2 or 5, fewer than
  // two "later" answers are stored and the player has not rated. With addcall 2, rateSeen 1 and
  // rated 0 it is OnSuccessRate; with rateSeen 2 it is ShowAltAdds.
  const char* chosen = kShowAltAdds;
  if (addcall == 2 && rateSeen < 2 && rated != 1) {
    eng::Log("rateShow");
    chosen = kOnSuccessRate;
  } else if (addcall == 2 && rateSeen < 2 && rated == 1) {
    chosen = kShowAltAdds;
  } else if (addcall == 5 && rateSeen <= 1 && rated != 1) {
    chosen = kOnSuccessRate;
  }
  CallLater(chosen, 5);
}

void GameManager::ShowAltAdds() {
  if (GameDialogs* d = session.scene.gameDialogs) d->ShowAdd();
  addcall += 1;
}

void GameManager::OnSuccessRate() {}

// The session flag is reset when the next level's dialogs start, while the stored one stays and
// keeps ShowAltAddsAfter from choosing OnSuccessRate again.
void GameManager::OnRated() {
  session.level.rated = true;
  app().store().SetInt(keys::kRated, 1);
}

void GameManager::OnLater() {
  eng::Store& store = app().store();
  // Saturating, so the count stops at the largest value and cannot wrap round to a negative one,
  // which would pass the "fewer than two" test.
  store.SetInt(keys::kRateSeen, eng::SaturatingAdd(store.GetInt(keys::kRateSeen, 0), 1));
}

// The methods named by constants are registered under the very constants that CallLater is given
// in this class, so a delayed call and its registration cannot drift apart.
void GameManager::Reflect(eng::ClassBuilder<GameManager>& c) {
  c.Field("PlayButton", &GameManager::PlayButton);
  c.Field("AttemptImage", &GameManager::AttemptImage);
  c.Field("CAdd", &GameManager::CAdd);
  c.Field("buttonSound", &GameManager::buttonSound);
  c.Field("obj1", &GameManager::obj1);
  c.Field("ContinueBtn", &GameManager::ContinueBtn);
  c.Field("GamePlayed", &GameManager::GamePlayed).Dumped();
  c.Field("addcall", &GameManager::addcall).Dumped();
  c.Field("restart", &GameManager::restart).Dumped();
  c.Method("StartGame", &GameManager::StartGame);
  c.Method("StartTheGamePlay", &GameManager::StartTheGamePlay);
  c.Method("StratGameAfterIntro", &GameManager::StratGameAfterIntro);
  c.Method("OnTapPause", &GameManager::OnTapPause);
  c.Method("OnTapResume", &GameManager::OnTapResume);
  c.Method("OnTapRestart", &GameManager::OnTapRestart);
  c.Method(kOnTapMain, &GameManager::OnTapMain);
  c.Method(kOnTapNext, &GameManager::OnTapNext);
  c.Method("OnSuccessAfter", &GameManager::OnSuccessAfter);
  c.Method(kOnSuccess, &GameManager::OnSuccess);
  c.Method("OnFailAfter", &GameManager::OnFailAfter);
  c.Method(kOnFail, &GameManager::OnFail);
  c.Method("HideAttempts", &GameManager::HideAttempts);
  c.Method("closeCAdds", &GameManager::closeCAdds);
  c.Method("ShowAltAddsAfter", &GameManager::ShowAltAddsAfter);
  c.Method(kShowAltAdds, &GameManager::ShowAltAdds);
  c.Method(kOnSuccessRate, &GameManager::OnSuccessRate);
  c.Method("OnRated", &GameManager::OnRated);
  c.Method("OnLater", &GameManager::OnLater);
}

// --- GameDialogs ---

void GameDialogs::OnCreate() { session.scene.gameDialogs = this; }

void GameDialogs::OnDestroy() {
  // As in GameManager, a newer scene's dialogs keep their entry when the old ones go.
  if (session.scene.gameDialogs == this) session.scene.gameDialogs = nullptr;
}

void GameDialogs::OnStart() {
  session.level.gameOver = false;
  diaCalled = false;
  levelStart = false;
  session.level.rated = false;
}

// The success dialog hides this object, whose own source would then refuse to play.
void GameDialogs::Click(const eng::SoundName& clip) {
  eng::SoundSource* own = object().Get<eng::SoundSource>();
  eng::SoundSource* kept = lvlCompleteSource.get();
  // The order is the own source if it can sound, else lvlCompleteSource, else the own one after
  // all, which may be null and is then ignored by PlayOn.
  PlayOn(own && own->isActiveAndEnabled() ? own : kept ? kept : own, clip);
}

void GameDialogs::ClearUI() {
  eng::SetActive(PauseBtn, false);
  eng::SetActive(GameControls, false);
}

void GameDialogs::ShowUI() {
  // Without a pause button this leaves GameControls as they are, too.
  if (!PauseBtn.get()) return;
  eng::SetActive(PauseBtn, true);
  eng::SetActive(GameControls, true);
}

void GameDialogs::ShowAdd() {}

// Stops the clock and hides the controls itself, so it works when called directly as well as from
// OnTapPause.
void GameDialogs::Dia_Paused() {
  Click(buttonSound);
  world().clock.SetScale(0);
  eng::SetActive(GameControls, false);
  eng::SetActive(pausedPanel, true);
  ClearUI();
}

void GameDialogs::Dia_Resume() {
  Click(buttonSound);
  ShowUI();
  eng::SetActive(PauseBtn, true);
  if (GameControls.get()) eng::SetActive(pausedPanel, false);
}

// Starts the clock itself, which Dia_Resume leaves to its caller, and plays the main camera's
// sound. It does not touch the paused panel.
void GameDialogs::Btn_Resume() {
  eng::Log("btn_resue");
  Click(buttonSound);
  eng::SetActive(PauseBtn, true);
  world().clock.SetScale(1);
  if (eng::SoundSource* s = MainCameraSource(world())) s->Play();
}

void GameDialogs::Dia_Success() {
  // The coins are added below, so a second run would pay for the same win twice.
  if (successRun_) return;
  successRun_ = true;
  eng::Log(" {}", session.scene.weapon ? session.scene.weapon->bulletsLeft : 0);
  object().SetActive(false);
  eng::SetActive(Ui, false);
  eng::SetActive(successcam, true);
  eng::SetActive(Ui1, false);

  eng::Store& store = app().store();
  eng::Log("misionsucess");
  if (!PracticePlaying()) {
    store.SetInt(keys::kInventoryStoredToLoad, 0);
    // Added before ShowWinnings reads the total, so the dialog's sum already contains this win. At
    // the largest value the total stays put and does not overflow.
    store.SetInt(keys::kCashin, eng::SaturatingAdd(store.GetInt(keys::kCashin, 0), kCoinsPerWin));
  }
  eng::Log("Tank2{}", store.GetInt(keys::kCashin, 0));
  eng::Log("CurrLevelIndex{}", CurrentLevel(store) - 1);

  // Dia_Failed uses the same flag: if the failure dialog came first, the success panel is not
  // opened over it.
  if (!diaCalled) {
    diaCalled = true;
    session.level.gameOver = true;
    ClearUI();
    Click(lvlComplete);
    eng::SetActive(successPanel, true);
    eng::SetActive(PauseBtn, false);
    ShowWinnings();
  }
  eng::SetActive(SuccessUi, true);
}

// The coins and the stars of this win; the level's best stars are kept for the grid.
void GameDialogs::ShowWinnings() {
  eng::Store& store = app().store();
  ShowStats();
  if (PracticePlaying()) {
    if (eng::Label* t = coinsWonText.get()) t->SetText("PRACTICE");
    if (eng::Label* t = coinsTotalText.get()) t->SetText("Nothing is saved in practice");
    return;
  }
  if (eng::Label* t = coinsWonText.get()) t->SetText("+" + std::to_string(kCoinsPerWin));
  if (eng::Label* t = coinsTotalText.get()) t->SetText("TOTAL " + std::to_string(store.GetInt(keys::kCashin, 0)));
  std::optional<Mode> mode = StoredMode(store);
  TimeController* clock = session.scene.timeController;
  // Stars are filed under a mode and computed from the time controller; lacking either, the labels
  // are filled but nothing is recorded.
  if (!mode || !clock) return;
  RecordStars(store, *mode, CurrentLevel(store), clock->StarsEarned());
  Flush(store);
}

// Practice has no countdown: it shows the time taken instead of the time left.
void GameDialogs::ShowStats() {
  eng::Label* t = statsText.get();
  if (!t) return;
  ShotStats shots = CountShots(world());
  TimeController* clock = session.scene.timeController;
  // Without a time controller the line simply ends after the accuracy.
  std::string time = !clock ? "" : PracticePlaying() ? "   TIME " + MinutesSeconds(clock->secondsPlayed())
                                                     : "   TIME LEFT " + MinutesSeconds(clock->secondsLeft());
  t->SetText(fmt::format("SHOTS {}   HITS {}   ACCURACY {}%{}", shots.fired, shots.hits, shots.AccuracyPercent(), time));
}

const char* GameDialogs::FailText(FailReason reason) {
  switch (reason) {
    case FailReason::Shots: return "Out of shots. Try again!";
    case FailReason::Arrows: return "Out of arrows. Try again!";
    // Leaves the switch for the text below, which also answers for a value outside the
    // enumeration.
    case FailReason::Time: break;
  }
  return "The clock ran out. Try again!";
}

// A reason set explicitly wins, then an expired clock, then the mode: arrows for the bow, shots
// for anything else, including a store with no mode in it.
FailReason GameDialogs::Reason() const {
  if (failReason_) return *failReason_;
  if (session.level.timeOver) return FailReason::Time;
  return StoredMode(app().store()) == Mode::Bow ? FailReason::Arrows : FailReason::Shots;
}

void GameDialogs::Dia_Failed() {
  // Ahead of the guard, so the camera's sound stops even when a result dialog has already been
  // shown.
  if (eng::SoundSource* s = MainCameraSource(world())) s->Stop();
  if (diaCalled) return;
  diaCalled = true;
  session.level.gameOver = true;
  Click(lvlFail);
  eng::SetActive(GameControls, false);
  ClearUI();
  if (eng::Label* t = failReasonText.get()) t->SetText(FailText(Reason()));
  eng::SetActive(failedPanel, true);
  eng::Store& store = app().store();
  int fails = store.GetInt(keys::kOnfail, 0);
  // Counts real failures round a cycle of five: a stored 3 becomes 4, and a stored 4 goes back to
  // 0.
  if (!PracticePlaying()) store.SetInt(keys::kOnfail, fails < 4 ? fails + 1 : 0);
  eng::SetActive(PauseBtn, false);
  world().clock.SetScale(0);
}

void GameDialogs::Dia_TimesUp() {
  if (!PracticePlaying()) app().store().SetInt(keys::kInventoryStoredToLoad, 0);
  // Ends this behaviour's running routines, so none of them acts behind the failure panel.
  StopAllRoutines();
  world().clock.SetScale(0);
  eng::SetActive(GameControls, false);
  eng::SetActive(PauseBtn, false);
  ClearUI();
  // The reason is fixed here and Reason is not asked, so the text names the clock even if another
  // reason had been set.
  if (eng::Label* t = failReasonText.get()) t->SetText(FailText(FailReason::Time));
  eng::SetActive(failedPanel, true);
}

void GameDialogs::Dia_CommercialBreak() {
  ClearUI();
  eng::SetActive(commercialPanel, true);
  session.level.rated = false;
}

void GameDialogs::Btn_Main() { Click(buttonSound); }

// Only the click and the clock; the reload itself is started by GameManager::OnTapRestart.
void GameDialogs::Btn_Restart() {
  Click(buttonSound);
  world().clock.SetScale(1);
}

void GameDialogs::Advance() {
  eng::Store& store = app().store();
  std::optional<Mode> mode = StoredMode(store);
  if (!mode) return;
  const ModeKeys& k = KeysOf(*mode);
  // Limited before the 1 is added, so the result never exceeds kHighestLevelNumber and the
  // addition cannot overflow.
  int level = std::min(store.GetInt(k.currentLevel, 0), kHighestLevelNumber - 1) + 1;
  store.SetInt(k.currentLevel, level);
  Flush(store);
  eng::Log("Next Press");
  Click(buttonSound);
  // Only levels 1 to 20 can open another; the new current level has been stored by now in any
  // case.
  if (level < 1 || level > 20) return;
  int open = store.GetInt(k.levelOpen, 0);
  eng::Log("LevelOpen{}", open);
  eng::Log("{}{}", k.currentLevel, level - 1);
  // Opens a level only at the frontier. With 5 stored and 5 open, level becomes 6 and open becomes
  // 6. Replaying with 2 stored and 5 open gives level 3, and 2 is not 5, so open stays.
  if (level - 1 == open) {
    store.SetInt(k.levelOpen, open + 1);
    eng::Log("LevelOpen Increment {}", open + 1);
    Flush(store);
  }
}

void GameDialogs::Btn_Next() {
  // A second tap before the scene changes would run Advance again and skip a level.
  if (nextDone_) return;
  nextDone_ = true;
  if (PracticePlaying()) {  // back to the grid it came from, where the next level may be practised too
    Click(buttonSound);
    LoadNow(app().scenes(), MenusOf(PlayedMode(app().store())).grid);
    return;
  }
  Advance();
  // A load between frames destroys this behaviour at once: only these references are used after it.
  eng::Store& store = app().store();
  store.RequestBackup();  // the whole step is saved: a damaged store falls back to it
  Flush(store);
  eng::Scenes& scenes = app().scenes();
  std::optional<Mode> mode = StoredMode(store);
  if (!mode) return;
  const ModeKeys& k = KeysOf(*mode);
  const ModeMenus& menus = MenusOf(*mode);
  int open = store.GetInt(k.levelOpen, 0);
  // Reaching one of these counts leads to the main menu with the mode's panel open instead of the
  // grid. The value is the one after Advance, so the step from 5 to 6 goes there. A replayed level
  // leaves the count alone and can lead there again.
  if (open == 6 || open == 11 || open == 16 || open == 20) {
    *menus.panelFlag = true;
    *menus.otherFlag = false;
    LoadNow(scenes, "MainMenu");
    return;
  }
  bool last = store.GetInt(k.currentLevel, 0) == 20;
  LoadNow(scenes, menus.grid);
  // Written again after the load, through references that outlive this object, so 20 is what stays
  // stored whatever the load did to it.
  if (last) store.SetInt(k.currentLevel, 20);
}

void GameDialogs::resetLevel() {
  eng::Log("Restet");
  LoadNow(app().scenes(), app().scenes().activeName());
  if (GameManager* m = session.scene.gameManager) m->StartGame();
}

void GameDialogs::Reflect(eng::ClassBuilder<GameDialogs>& c) {
  c.Field("Ui", &GameDialogs::Ui);
  c.Field("Ui1", &GameDialogs::Ui1);
  c.Field("SuccessUi", &GameDialogs::SuccessUi);
  c.Field("successcam", &GameDialogs::successcam);
  c.Field("successPanel", &GameDialogs::successPanel);
  c.Field("failedPanel", &GameDialogs::failedPanel);
  c.Field("pausedPanel", &GameDialogs::pausedPanel);
  // Registered with a small p, unlike the member, so a search for one spelling misses the other.
  c.Field("commercialpanel", &GameDialogs::commercialPanel);
  c.Field("GameControls", &GameDialogs::GameControls);
  c.Field("PauseBtn", &GameDialogs::PauseBtn);
  c.Field("mobileControls", &GameDialogs::mobileControls);
  c.Field("lvlComplete", &GameDialogs::lvlComplete);
  c.Field("lvlFail", &GameDialogs::lvlFail);
  c.Field("buttonSound", &GameDialogs::buttonSound);
  c.Field("RccCanvas", &GameDialogs::RccCanvas);
  c.Field("lvlCompleteSource", &GameDialogs::lvlCompleteSource);
  c.Field("coinsWonText", &GameDialogs::coinsWonText);
  c.Field("coinsTotalText", &GameDialogs::coinsTotalText);
  c.Field("failReasonText", &GameDialogs::failReasonText);
  c.Field("statsText", &GameDialogs::statsText);
  c.Field("diaCalled", &GameDialogs::diaCalled).Dumped();
  c.Field("levelStart", &GameDialogs::levelStart).Dumped();
  c.Method("ClearUI", &GameDialogs::ClearUI);
  c.Method("ShowUI", &GameDialogs::ShowUI);
  c.Method("ShowAdd", &GameDialogs::ShowAdd);
  c.Method("Dia_Paused", &GameDialogs::Dia_Paused);
  c.Method("Dia_Resume", &GameDialogs::Dia_Resume);
  c.Method("Btn_Resume", &GameDialogs::Btn_Resume);
  c.Method("Dia_Success", &GameDialogs::Dia_Success);
  c.Method("Dia_Failed", &GameDialogs::Dia_Failed);
  c.Method("Dia_TimesUp", &GameDialogs::Dia_TimesUp);
  c.Method("Dia_CommercialBreak", &GameDialogs::Dia_CommercialBreak);
  c.Method("Btn_Main", &GameDialogs::Btn_Main);
  c.Method("Btn_Restart", &GameDialogs::Btn_Restart);
  c.Method(kBtnNext, &GameDialogs::Btn_Next);
  c.Method(kResetLevel, &GameDialogs::resetLevel);
}

}  // namespace game
