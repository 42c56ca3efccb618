// The home screen's settings, mode choice, grid load, store links and exit dialog.
#include "game/frontend/main_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/render/quality.h"
#include "game/progress/keys.h"
#include "game/progress/mode.h"
#include "kits/ads/ads.h"

namespace game {

// Applies the stored quality, volume and bullet camera settings as the menu opens, then stores
// each again when the player changes it. A mode button goes through LoadGrid, which keeps the load
// in asyncOperation_ and starts Loading to fill the bar and release the scene. While that pointer
// is set, further grid taps and mode changes are ignored. Play takes another path: it loads the
// next scene in build order directly, with no bar.
void MainMenu::OnCreate() {
  session.scene.mainMenu = this;
  app().LetSceneRest();
  session.handover.practice = {};
  // The gun panel wins if both flags are set. Opening one panel leaves the other as it was; only
  // when neither is asked for are both closed.
  if (session.handover.openGunPanel) {
    if (eng::SceneObject* p = GunPanel.get()) p->SetActive(true);
  } else if (session.handover.openBowPanel) {
    if (eng::SceneObject* p = BowPanel.get()) p->SetActive(true);
  } else {
    if (eng::SceneObject* p = GunPanel.get()) p->SetActive(false);
    if (eng::SceneObject* p = BowPanel.get()) p->SetActive(false);
  }
  eng::Store& store = app().store();
  eng::Log("{}start", store.GetFloat(keys::kQuality, 0));
  float stored = store.GetFloat(keys::kQuality, 0);
  world().clock.SetScale(1);
  // The slider gets the stored number as it is, while ApplyQuality clamps its own copy for the
  // renderer.
  if (eng::Slider* q = QSlider.get()) q->SetValueQuietly(stored);
  ApplySound(store);
  ApplyQuality(stored);
  // Only a stored 1 means on, so a missing key or another number shows the toggle off.
  if (eng::Toggle* t = bulletCamToggle.get()) t->SetIsOnQuietly(store.GetInt(keys::kBulletCam, 0) == 1);
}

void MainMenu::OnDestroy() {
  // Cleared only while it still points here, so a menu that registered later is not lost.
  if (session.scene.mainMenu == this) session.scene.mainMenu = nullptr;
}

// A stored level outside the list (an older build, a hand-edited store) is clamped, never applied raw.
void MainMenu::ApplyQuality(float stored) {
  int last = static_cast<int>(eng::QualityLevels().size()) - 1;
  float rounded = std::nearbyint(stored);
  // The finite test comes before the cast because turning NaN into an int is undefined; such a
  // value gives level 0. With a last level of 5, a stored 9 gives 5 and -2 gives 0.
  int level = std::isfinite(rounded) ? static_cast<int>(std::clamp(rounded, 0.0f, static_cast<float>(last))) : 0;
  app().renderer().SetQuality(level);
}

void MainMenu::Click() {
  if (auto* source = object().Get<eng::SoundSource>()) source->PlayOnce(buttonSound);
}

void MainMenu::volumeSelector() {
  eng::Slider* s = soundSlider.get();
  if (!s) return;  // the stored value comes from the slider, so there is nothing to store without it
  if (eng::Audio* mixer = world().audio) mixer->SetMasterVolume(s->value);
  app().store().SetFloat(keys::kSound, s->value);
  app().store().RequestBackup();
}

// The stored setting is the game's volume; before any is stored the slider shows the mixer's own.
void MainMenu::ApplySound(const eng::Store& store) {
  eng::Audio* mixer = world().audio;
  // The stored volume comes first, then the mixer's own, then full volume when there is no mixer.
  float volume = store.Has(keys::kSound) ? store.GetFloat(keys::kSound, 1) : mixer ? mixer->masterVolume() : 1;
  // 1.7 becomes 1 and -0.2 becomes 0. NaN would pass through clamp, so it is caught first and
  // becomes full volume.
  volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  if (mixer) mixer->SetMasterVolume(volume);
  if (eng::Slider* s = soundSlider.get()) s->SetValueQuietly(volume);
}

void MainMenu::BulletCamera(std::optional<bool> on) {
  eng::Toggle* t = bulletCamToggle.get();
  // A passed value wins over the toggle. With neither a value nor a toggle the setting is stored
  // as off.
  bool chosen = on ? *on : t && t->isOn;
  app().store().SetInt(keys::kBulletCam, chosen ? 1 : 0);
  app().store().RequestBackup();
}

void MainMenu::Qualityset() {
  eng::Slider* q = QSlider.get();
  if (!q) return;
  // Halves go to the even neighbour in the default rounding mode: 1.5 and 2.5 both give 2.
  float rounded = std::nearbyint(q->value);
  ApplyQuality(rounded);
  app().store().SetFloat(keys::kQuality, rounded);
  app().store().RequestBackup();
  eng::Log("{}", app().store().GetFloat(keys::kQuality, 0));
}

// Once a grid is loading the mode it was chosen for stays stored.
void MainMenu::ModeSelect(int mode) {
  if (asyncOperation_) return;
  StoreMode(app().store(), mode);
}

void MainMenu::Mode1() { LoadGrid(kGunGrid); }
void MainMenu::Mode2() { LoadGrid(kBowGrid); }

void MainMenu::LoadGrid(const char* scene) {
  if (asyncOperation_) return;  // a second tap would start a second load
  // Set before the routine starts, since Loading takes its load from this member.
  asyncOperation_ = app().scenes().LoadInBackground(scene);
  StartRoutine(Loading());
}

eng::Routine MainMenu::Loading() {
  co_await eng::WaitFrame();
  // The routine's own reference keeps the load alive across the waits below.
  std::shared_ptr<eng::SceneLoad> load = asyncOperation_;
  // Holds the new scene back until the bar has filled, even if the data is ready sooner.
  load->activationAllowed = false;
  eng::Log("Pro :{}", load->progress);
  // Testing for failure as well ends the wait for a load that will never be done.
  while (!load->done && !load->failed) {
    eng::Slider* bar = mySlider.get();
    // The bar runs on time, not on progress: at 0.2 a second, going from 0 to 1 takes five
    // seconds.
    if (bar) bar->SetValueQuietly(bar->value + clock().delta * 0.2f);
    // A bar whose range stops short of 1 still releases the load once it is full.
    if (load->progress >= 0.9f && (!bar || bar->value >= bar->maximum)) load->activationAllowed = true;
    co_await eng::WaitFrame();
  }
  if (load->failed) eng::LogWarning("{}", load->error);
}

void MainMenu::Buttons() { StartRoutine(CrossFade()); }

eng::Routine MainMenu::CrossFade() {
  if (eng::Animator* a = transition.get()) a->Play(kCrossFadeStart);
  co_await eng::WaitSeconds(1);
  // Looked up again, as the animator may have gone during the one-second wait.
  if (eng::Animator* a = transition.get()) a->Play(kCrossFadeEnd);
}

void MainMenu::Play() {
  Click();
  eng::Scenes& scenes = app().scenes();
  int next = scenes.activeIndex() + 1;
  // With five scenes, index 3 leads on to 4, while index 4 gives 5 and stops here with a warning.
  if (next < 0 || next >= static_cast<int>(scenes.buildOrder().size())) {
    eng::LogWarning("MainMenuPE: no scene after build index {}", scenes.activeIndex());
    return;
  }
  if (auto r = scenes.Load(next); !r) eng::Log("{}", r.error());
}

void MainMenu::Continue() { Play(); }

void MainMenu::FeedBack() {
  Click();
  if (kit::Ads* ads = kit::Ads::Instance()) ads->Rate();
}

void MainMenu::moreapps() {
  Click();
  if (kit::Ads* ads = kit::Ads::Instance()) ads->MoreApps();
}

void MainMenu::Exit() {
  Click();
  // The dialog's backdrop dims the menu and takes its presses; the menu stays in view behind it.
  if (eng::SceneObject* d = exitDialog.get()) d->SetActive(true);
}

void MainMenu::ButtonYes() {
  Click();
  app().Quit();
}

void MainMenu::ButtonNo() {
  Click();
  if (eng::SceneObject* d = exitDialog.get()) d->SetActive(false);
}

// The quoted names are the ones scenes bind to, and some differ from the members, such as
// "dialogexit" for exitDialog. Renaming a member must leave its text alone.
void MainMenu::Reflect(eng::ClassBuilder<MainMenu>& c) {
  c.Field("transition", &MainMenu::transition);
  c.Field("dialogexit", &MainMenu::exitDialog);
  c.Field("play", &MainMenu::play);
  c.Field("feedback", &MainMenu::feedback);
  c.Field("exitbt", &MainMenu::exitbt);
  c.Field("GunPanel", &MainMenu::GunPanel);
  c.Field("BowPanel", &MainMenu::BowPanel);
  c.Field("buttonSound", &MainMenu::buttonSound);
  c.Field("QSlider", &MainMenu::QSlider);
  c.Field("soundSlider", &MainMenu::soundSlider);
  c.Field("myslider", &MainMenu::mySlider);
  c.Field("bulletCamToggle", &MainMenu::bulletCamToggle);
  c.Method("volumeSelector", &MainMenu::volumeSelector);
  c.Method("Qualityset", &MainMenu::Qualityset);
  c.Method("ModeSelect", &MainMenu::ModeSelect);
  c.Method("BulletCamera", &MainMenu::BulletCamera);
  c.Method(kMode1, &MainMenu::Mode1);
  c.Method(kMode2, &MainMenu::Mode2);
  c.Method("Buttons", &MainMenu::Buttons);
  c.Method("Play", &MainMenu::Play);
  c.Method("Continue", &MainMenu::Continue);
  c.Method(kFeedBack, &MainMenu::FeedBack);
  c.Method(kMoreApps, &MainMenu::moreapps);
  c.Method(kExit, &MainMenu::Exit);
  c.Method(kButtonYes, &MainMenu::ButtonYes);
  c.Method(kButtonNo, &MainMenu::ButtonNo);
}

}  // namespace game
