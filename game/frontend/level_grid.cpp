// The level grids: page slide-ins, the level choice, and the loading panel before the gameplay scene.
#include "game/frontend/level_grid.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "game/frontend/level_stars.h"
#include "game/frontend/main_menu.h"
#include "kits/tween/tween.h"

namespace game {

namespace {

// Runs a level grid from its first slide-in to the load of the gameplay scene. OnStart picks the
// page from the stored progress, brings that progress into range and fills in the stars; the two
// page animations send buttons away and start SlideIn to bring the other page home. A tap stores
// the level, or for practice puts it in the session's handover, then shows the loading panel and
// loads the scene after a delay. The handover's levelLoading flag ties this together: it blocks
// further taps and makes OnFrame run the progress display.
constexpr float kSlideSeconds = 0.5f;
constexpr glm::vec2 kHome{0, 0};
constexpr glm::vec2 kAbove{2, -606};   // where page one leaves to
constexpr glm::vec2 kRight{1572, 0};   // where every button leaves to on the way back

void TweenButton(const eng::Ref<eng::SceneObject>& button, glm::vec2 to, kit::Ease ease) {
  // Callers pass references unchecked: an empty one, or an object without a UiRect, is skipped.
  if (eng::SceneObject* o = button.get())
    if (auto* rect = o->Get<eng::UiRect>()) kit::Tween::Move(*rect, to, kSlideSeconds, ease);
}

}  // namespace

void LevelGrid::OnStart() {
  app().LetSceneRest();
  world().clock.SetScale(1);
  eng::Store& store = app().store();
  const ModeKeys& keys = KeysOf(mode_);
  int storedOpen = store.GetInt(keys.levelOpen, 0);
  // This is the raw stored value, before the range check below: 11 or more opens on page two, 10
  // or less on page one.
  if (storedOpen > 10) {
    firstHalfLevel = 9;
    StartSlideIn();
    eng::SetActive(leftbutton, true);
    eng::SetActive(Rightbutton, false);
  } else {
    // The order counts. The scene's firstHalfLevel serves here as the end of page one, so it must
    // be copied before it is zeroed: a scene value of 9 slides in buttons 0 to 9.
    secondHalfLevel = firstHalfLevel;
    firstHalfLevel = 0;
    StartSlideIn();
    eng::SetActive(leftbutton, false);
    eng::SetActive(Rightbutton, true);
  }
  if (eng::Slider* s = loadingSlider.get()) s->SetValueQuietly(0);
  // The flag is kept in the session, not in this object. Left true from the last load, it would
  // make ModeSelect and ChangeScene ignore every tap.
  session.handover.levelLoading = false;
  // Back from practice, the toggle stays on for the next level.
  if (eng::Toggle* t = practiceToggle.get()) t->SetIsOnQuietly(session.handover.practice.on);
  // Cleared only after the toggle has read it, or the choice of practice would be lost on the way
  // back.
  session.handover.practice = {};
  if (!store.Has(keys.currentLevel)) store.SetInt(keys.currentLevel, 1);
  int open = store.GetInt(keys.levelOpen, 0);
  // A missing, zero or negative value opens level 1, and one past the mode's last level is cut to
  // it. The result is written back, so the store and levelOpen agree.
  if (open <= 0) open = 1;
  if (open > keys.lastLevel) open = keys.lastLevel;
  store.SetInt(keys.levelOpen, open);
  levelOpen = open;
  ShowStars();
}

// Locked tiles show none; an open tile its best, dimmed stars for those still to win.
void LevelGrid::ShowStars() {
  const eng::Store& store = app().store();
  for (size_t i = 0; i < levelStars.size(); ++i) {
    int level = static_cast<int>(i) + 1;
    if (eng::Label* l = levelStars[i].get()) l->SetText(level <= levelOpen ? StarsText(BestStars(store, mode_, level)) : "");
  }
}

void BowLevelGrid::OnStart() {
  eng::Store& store = app().store();
  eng::Log("CurrLevel = {}", store.GetInt(KeysOf(Mode::Bow).currentLevel, 0));
  eng::Log("LevelOpen = {}", store.GetInt(KeysOf(Mode::Bow).levelOpen, 0));
  eng::Log("Levlssss{}", store.GetInt(KeysOf(Mode::Bow).levelOpen, 0));
  // The base call rewrites the open level, so the log lines above show the value as stored and the
  // one below the value in use.
  LevelGrid::OnStart();
  eng::Log("{}", levelOpen);
}

void LevelGrid::StartSlideIn() { StartRoutine(SlideIn(firstHalfLevel, secondHalfLevel)); }

// The range is taken when the routine starts; scene values beyond the buttons are cut to the ones there.
eng::Routine LevelGrid::SlideIn(int first, int last) {
  co_await eng::WaitSeconds(startdelay);
  first = std::max(first, 0);
  // With no buttons LastButton is -1, so the loop does not run.
  last = std::min(last, LastButton());
  for (int i = first; i <= last; ++i) {
    TweenButton(levelsContent[i], kHome, kit::Ease::Spring);
    // The wait is far shorter than a slide: at 0.01 seconds apart, ten buttons start within about
    // a tenth of a second and their half-second moves overlap.
    co_await eng::WaitSeconds(Delay);
  }
}

void LevelGrid::SecondAnimation() {
  firstHalfLevel = 10;
  secondHalfLevel = 19;
  // Eleven buttons leave, 0 to 10. Button 10 belongs to page two as well, and the slide-in that
  // follows brings it home first.
  for (int i = 0; i <= std::min(10, LastButton()); ++i) TweenButton(levelsContent[i], kAbove, kit::Ease::OutQuad);
  // Must be set before StartSlideIn, as SlideIn reads it for its first wait. It replaces the
  // scene's longer opening delay from here on.
  startdelay = 0.2f;
  eng::SetActive(Rightbutton, false);
  eng::SetActive(leftbutton, true);
  StartSlideIn();
}

void LevelGrid::FirstAnimation() {
  // Uses the old secondHalfLevel, so it must run before the range is reset below: coming from page
  // two that is 19, and both pages go right before 0 to 9 return.
  for (int i = 0; i <= std::min(secondHalfLevel, LastButton()); ++i)
    TweenButton(levelsContent[i], kRight, kit::Ease::Spring);
  startdelay = 0.2f;
  eng::SetActive(Rightbutton, true);
  eng::SetActive(leftbutton, false);
  firstHalfLevel = 0;
  secondHalfLevel = 9;
  StartSlideIn();
}

void LevelGrid::OnFrame() {
  // levelOpen may exceed the tiles: 25 open levels on 20 buttons unlock 20. The loop only opens
  // tiles; those past the limit stay as the scene set them.
  int unlocked = std::min(levelOpen, LastButton() + 1);
  for (int i = 0; i < unlocked; ++i) {
    eng::SceneObject* o = levelsContent[i].get();
    if (!o) continue;
    if (auto* b = o->Get<eng::Button>()) b->interactable = true;
    if (eng::SceneObject* lock = o->Child(0)) lock->SetActive(false);
  }
  if (!session.handover.levelLoading) return;
  if (eng::Slider* s = loadingSlider.get()) {
    // The bar follows the clock, not the real load: at 0.1 a second it reaches 1, shown as 100%,
    // after ten seconds, matching the delay ChangeScene gives CallLater. Change the two together.
    s->SetValueQuietly(s->value + clock().delta * 0.1f);
    if (eng::Label* text = LoadingText.get()) text->SetText(fmt::format("<size=40>{:.0f}%</size>", s->value * 100));
  }
  // At 300 degrees per second, a frame of 1/60 second turns a circle by 5 degrees.
  float step = (useTimeScale ? clock().delta : clock().unscaledDelta) * LoadingCircleSpeed;
  auto turn = [](const eng::Ref<eng::SceneObject>& ref, float degrees) {
    if (eng::SceneObject* o = ref.get()) o->transform().Rotate({0, 0, degrees});
  };
  turn(LoadingCircle, -step);
  turn(LoadingCircle1, step);
  turn(LoadingCircle2, step);
}

// A level button calls ModeSelect and ChangeScene in that order; once a level is loading, later taps change
// nothing, so the mode and the level always come from one tap.
bool LevelGrid::practiceChosen() const {
  const eng::Toggle* t = practiceToggle.get();
  // A grid without the toggle counts as practice off.
  return t && t->isOn;
}

void LevelGrid::ModeSelect(int mode) {
  if (session.handover.levelLoading || practiceChosen()) return;  // practice stores nothing
  StoreMode(app().store(), mode);
}

void LevelGrid::ChangeScene(std::string sceneName) {
  if (session.handover.levelLoading) return;
  int n = 0;
  auto [end, ec] = std::from_chars(sceneName.data(), sceneName.data() + sceneName.size(), n);
  // The whole text must be a number: "12" passes, while "12a", an empty string or a number too big
  // for an int is refused with a warning.
  if (ec != std::errc() || end != sceneName.data() + sceneName.size()) {
    eng::LogWarning("{}: \"{}\" is not a level number", object().Path(), sceneName);
    return;
  }
  if (practiceChosen()) {
    if (n < 1 || n > 25) return;
    session.handover.practice = {.on = true, .mode = static_cast<int>(mode_), .level = n};
    eng::Log("practice: level {}", n);
  } else {
    eng::Store& store = app().store();
    store.SetInt(KeysOf(mode_).currentLevel, n);
    // Written out before the scene change; a failed write is logged and the level still starts.
    if (auto r = store.Flush(); !r) eng::Log("{}", r.error());
    if (n < 1 || n > 25) return;
  }
  world().clock.SetScale(1);
  eng::SetActive(loading, true);
  // Raises levelLoading at once, so a second tap during the wait cannot choose another level or
  // queue another load.
  OnLoading();
  CallLater(kWaiting, 10);
}

void LevelGrid::OnLoading() {
  session.handover.levelLoading = true;
  eng::SetActive(loading, true);
  if (mode_ == Mode::Bow) {
    eng::SetActive(button_back, false);
    eng::SetActive(back, false);
  }
}

void LevelGrid::waiting() {
  if (auto r = app().scenes().Load(kGameplayScene); !r) eng::Log("{}", r.error());
}

// --- The two grids ---

template <class T>
void LevelGrid::ReflectGrid(eng::ClassBuilder<T>& c) {
  // This template is defined here and not in the header, which works because both grids
  // instantiate it further down. A grid in another source file would need the definition moved to
  // the header.
  c.Field("levelsContent", &LevelGrid::levelsContent);
  c.Field("leftbutton", &LevelGrid::leftbutton);
  c.Field("Rightbutton", &LevelGrid::Rightbutton);
  c.Field("startdelay", &LevelGrid::startdelay);
  c.Field("Delay", &LevelGrid::Delay);
  // The text name is separate from the member's and spelled differently; data that refers to the
  // field by text needs this exact spelling.
  c.Field("firsHalfLevel", &LevelGrid::firstHalfLevel).Dumped();
  c.Field("secondhalflevel", &LevelGrid::secondHalfLevel).Dumped();
  c.Field("loading", &LevelGrid::loading);
  c.Field("back", &LevelGrid::back);
  c.Field("button_back", &LevelGrid::button_back);
  c.Field("loadingSlider", &LevelGrid::loadingSlider);
  c.Field("LoadingText", &LevelGrid::LoadingText);
  c.Field("LoadingCircle", &LevelGrid::LoadingCircle);
  c.Field("LoadingCircle1", &LevelGrid::LoadingCircle1);
  c.Field("LoadingCircle2", &LevelGrid::LoadingCircle2);
  c.Field("LoadingCircleSpeed", &LevelGrid::LoadingCircleSpeed);
  c.Field("useTimeScale", &LevelGrid::useTimeScale);
  c.Field("levelStars", &LevelGrid::levelStars);
  c.Field("practiceToggle", &LevelGrid::practiceToggle);
  c.Field("levelOpen", &LevelGrid::levelOpen).Dumped();
  c.Method("ChangeScene", &LevelGrid::ChangeScene);
  c.Method("OnLoading", &LevelGrid::OnLoading);
  c.Method(kWaiting, &LevelGrid::waiting);
  c.Method("SecondAnimation", &LevelGrid::SecondAnimation);
  c.Method("FirstAnimation", &LevelGrid::FirstAnimation);
  // Taken from T, while the other entries point at LevelGrid's own members.
  c.Method("OnBtnBack", &T::OnBtnBack);
  c.Method("ModeSelect", &LevelGrid::ModeSelect);
}

GunLevelGrid::GunLevelGrid() : LevelGrid(Mode::Gun) {}

void GunLevelGrid::OnBtnBack() {
  if (auto r = app().scenes().Load("MainMenu"); !r) eng::Log("{}", r.error());
  // Both flags are written, so one left from an earlier visit to the other grid cannot stay set.
  session.handover.openGunPanel = true;
  session.handover.openBowPanel = false;
}

void GunLevelGrid::Reflect(eng::ClassBuilder<GunLevelGrid>& c) { ReflectGrid(c); }

BowLevelGrid::BowLevelGrid() : LevelGrid(Mode::Bow) {}

void BowLevelGrid::OnBtnBack() {
  eng::Scenes& scenes = app().scenes();
  // Relies on scene order: whichever scene stands just before this one is loaded, so moving scenes
  // changes where back leads.
  if (auto r = scenes.Load(scenes.activeIndex() - 1); !r) eng::Log("{}", r.error());
  session.handover.openBowPanel = true;
  session.handover.openGunPanel = false;
}

void BowLevelGrid::Mode1() {
  // While a level is loading the switch is ignored, like the level taps.
  if (session.handover.levelLoading) return;
  if (auto r = app().scenes().Load(MainMenu::kGunGrid); !r) eng::Log("{}", r.error());
}

void BowLevelGrid::Reflect(eng::ClassBuilder<BowLevelGrid>& c) {
  ReflectGrid(c);
  c.Method(kMode1, &BowLevelGrid::Mode1);
}

}  // namespace game
