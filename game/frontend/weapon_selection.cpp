// Weapon screens and icon carousels of the main menu's panels.
#include "game/frontend/weapon_selection.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "game/progress/keys.h"
#include "game/progress/mode.h"

namespace game {

namespace {

// The open level at which each weapon index is earned; index 4 is named by the lock rule but never earned
// in play (the open level stops at 20).
struct Unlock {
  // The lowest open level that earns the weapon; the level itself counts.
  int atLevel;
  const char* message;
};
constexpr Unlock kUnlocks[] = {
    {0, ""},
    {6, "WILL BE UNLOCKED AT LEVEL 6"},
    {11, "WILL BE UNLOCKED AT LEVEL 11"},
    {16, "WILL BE UNLOCKED AT LEVEL 16"},
    {21, "WILL BE UNLOCKED AT LEVEL 20"},
};

// At open level 10, weapon 1 is earned (10 >= 6) and weapon 2 is not (10 < 11). An index outside
// the table is never earned.
bool Earned(int weapon, int openLevel) {
  if (weapon < 0 || weapon >= static_cast<int>(std::size(kUnlocks))) return false;
  return openLevel >= kUnlocks[weapon].atLevel;
}

// Index into a list of `size` entries after a browse step: one past the end wraps to the first, below
// the first to the last; anything else out of range is pulled inside.
int Wrap(int id, int size) {
  // An empty list has no valid index, so ShowID and showSpecs return before they get here. With
  // four entries, 4 gives 0 and -1 gives 3.
  if (size <= 0) return 0;
  if (id < 0) return size - 1;
  if (id >= size) return 0;
  return id;
}

}  // namespace

std::string LockMessage(int weapon, int openLevel) {
  // Earned is also false for an index outside the table, so the range is tested again before the
  // table is read.
  if (Earned(weapon, openLevel) || weapon < 0 || weapon >= static_cast<int>(std::size(kUnlocks))) return "";
  return kUnlocks[weapon].message;
}

int WeaponSelection::OpenLevel() const { return app().store().GetInt(openKey_, 0); }

void WeaponSelection::SetShown(const std::vector<eng::Ref<eng::SceneObject>>& list, int index, bool shown) {
  // The two lists may differ in length, so an index that is valid in one is checked against the
  // other here.
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  if (eng::SceneObject* o = list[index].get()) o->SetActive(shown);
}

void WeaponSelection::ShowSelectButton(bool shown) {
  if (eng::SceneObject* b = nextbtn.get()) b->SetActive(shown);
}

void WeaponSelection::OnStart() {
  eng::Store& store = app().store();
  // A starting value only: ShowID below overwrites it with the weapon shown, unless there are no
  // models.
  store.SetInt(keys::kSelectedHorse, 0);
  world().clock.SetScale(1);
  // Everything is hidden first because ShowID and showSpecs each hide just the one entry they are
  // leaving.
  for (auto& o : GOList)
    if (o) o->SetActive(false);
  for (auto& o : Specs)
    if (o) o->SetActive(false);
  int floor = store.GetInt(keys::kPlayerselect1, 0);
  // Maps the stored number to a weapon index from 0 to 3: -2 gives 0, 1 and 2 stay, 7 gives 3. The
  // result is written back, so the store holds the cleaned value too.
  floor = floor < 1 ? 0 : floor > 2 ? 3 : floor;
  store.SetInt(keys::kPlayerselect1, floor);
  levelOpen = floor;
  int open = OpenLevel();
  // Levels past 20 (the bow grid keeps up to 24) open on the last weapon as 16..20 do.
  int first = open < 6 ? 0 : open < 11 ? 1 : open < 16 ? 2 : 3;
  // With three models, an open level of 18 asks for index 3 and gets 2. An empty list gives -1,
  // which the next line raises to 0; the cast keeps that subtraction signed.
  first = std::min(first, static_cast<int>(GOList.size()) - 1);
  _currentID = currID = std::max(first, 0);
  // The model goes first, since showSpecs reads _currentID to decide on the button and the lock
  // text.
  ShowID(_currentID);
  showSpecs(currID);
}

void WeaponSelection::ShowID(int ID) {
  if (GOList.empty()) return;
  ID = Wrap(ID, static_cast<int>(GOList.size()));
  // The old model is hidden while _currentID still names it; after the assignment its index would
  // be lost.
  SetShown(GOList, _currentID, false);
  _currentID = ID;
  // levelOpen is a weapon index here, not a game level. This can only show the button; hiding it
  // is left to OnFrame, which sets it again every frame from the open level.
  if (ID <= levelOpen) ShowSelectButton(true);
  SetShown(GOList, ID, true);
  eng::Store& store = app().store();
  store.SetInt(keys::kSelectedHorse, _currentID);
  eng::Log("{}", store.GetInt(keys::kSelectedHorse, 0));
}

void WeaponSelection::showSpecs(int ID1) {
  if (Specs.empty()) return;
  ID1 = Wrap(ID1, static_cast<int>(Specs.size()));
  SetShown(Specs, currID, false);
  currID = ID1;
  // Tests the model's index, not the panel's, so a caller changing both must call ShowID first.
  if (_currentID <= levelOpen) {
    ShowSelectButton(true);
    if (eng::Label* t = textselect.get()) t->SetText("");
  }
  SetShown(Specs, currID, true);
}

void WeaponSelection::UpdateLockMessage() {
  eng::Label* t = textselect.get();
  std::string message = LockMessage(_currentID, OpenLevel());
  if (message.empty()) {
    if (t) t->object().SetActive(false);
    // Forgetting the last locked weapon lets it be logged again when the player comes back to it.
    loggedLocked_ = -1;
    return;
  }
  // Said once per weapon shown, not every frame.
  if (loggedLocked_ != _currentID) eng::Log("{}", _currentID);
  loggedLocked_ = _currentID;
  if (t) {
    t->object().SetActive(true);
    t->SetText(message);
  }
}

// Model and panel step separately, each wrapping at the end of its own list. They stay paired only
// while both lists have the same length: with four models and three panels, model 3 would meet
// panel 0.
void WeaponSelection::ShowNext() {
  UpdateLockMessage();
  ShowID(_currentID + 1);
  showSpecs(currID + 1);
}

void WeaponSelection::ShowPrevious() {
  UpdateLockMessage();
  ShowID(_currentID - 1);
  showSpecs(currID - 1);
}

void WeaponSelection::ButtonNexLevel() {
  if (_currentID < 0 || _currentID > 3) return;  // level setup equips four weapons
  app().store().SetInt(weaponKey_, _currentID);
}

void WeaponSelection::OnFrame() {
  UpdateLockMessage();
  // Read from the store each frame, so a change to the open level shows without reopening the
  // screen.
  ShowSelectButton(Earned(_currentID, OpenLevel()));
  eng::Input& input = app().input();
  if (input.GetKeyDown("right") || input.GetPadButtonDown(eng::PadButton::DpadRight)) ShowNext();
  if (input.GetKeyDown("left") || input.GetPadButtonDown(eng::PadButton::DpadLeft)) ShowPrevious();
}

// Registers the shared members under the same names for each screen. The template's body is in
// this source file, so a new screen's Reflect must be defined here too, or the template
// instantiated for it here.
template <class T>
void WeaponSelection::ReflectSelection(eng::ClassBuilder<T>& c) {
  c.Field("GOList", &WeaponSelection::GOList);
  c.Field("Specs", &WeaponSelection::Specs);
  c.Field("nextbtn", &WeaponSelection::nextbtn);
  c.Field("textselect", &WeaponSelection::textselect);
  c.Field("_currentID", &WeaponSelection::_currentID).Dumped();
  c.Field("currID", &WeaponSelection::currID).Dumped();
  c.Field("levelOpen", &WeaponSelection::levelOpen).Dumped();
  c.Method(kShowNext, &WeaponSelection::ShowNext);
  c.Method("ShowPrevious", &WeaponSelection::ShowPrevious);
  c.Method("ButtonNexLevel", &WeaponSelection::ButtonNexLevel);
  c.Method("ShowID", &WeaponSelection::ShowID);
  c.Method("showSpecs", &WeaponSelection::showSpecs);
}

// The base keeps only the two key pointers, so the key texts must outlive the screen.
GunSelection::GunSelection() : WeaponSelection(KeysOf(Mode::Gun).levelOpen, KeysOf(Mode::Gun).weapon) {}
void GunSelection::Reflect(eng::ClassBuilder<GunSelection>& c) { ReflectSelection(c); }

BowSelection::BowSelection() : WeaponSelection(KeysOf(Mode::Bow).levelOpen, KeysOf(Mode::Bow).weapon) {}
void BowSelection::Reflect(eng::ClassBuilder<BowSelection>& c) { ReflectSelection(c); }

// --- Icon carousels ---

void IconCarousel::OnStart() {
  i = 0;
  for (size_t k = 0; k < icons.size(); ++k)
    if (eng::SceneObject* o = icons[k].get()) o->SetActive(k == 0);
}

void IconCarousel::arrowforward() {
  ++i;
  changer();
}

void IconCarousel::arrowbackward() {
  --i;
  changer();
}

// Wraps by lastIndex_, not by the list's size, so the list should hold lastIndex_ + 1 icons.
// TipCarousel passes 2: stepping on from 2 gives 3 and wraps to 0, and stepping back from 0 gives
// -1 and wraps to 2.
void IconCarousel::changer() {
  if (i < 0) i = lastIndex_;
  if (i > lastIndex_) i = 0;
  eng::Log("i = {}", i);
  for (size_t k = 0; k < icons.size(); ++k)
    if (eng::SceneObject* o = icons[k].get()) o->SetActive(static_cast<int>(k) == i);
}

template <class T>
void IconCarousel::ReflectCarousel(eng::ClassBuilder<T>& c) {
  c.Field("icons", &IconCarousel::icons);
  c.Field("i", &IconCarousel::i).Dumped();
  c.Method("arrowforward", &IconCarousel::arrowforward);
  c.Method("arrowbackward", &IconCarousel::arrowbackward);
  c.Method("changer", &IconCarousel::changer);
}

void TipCarousel::Reflect(eng::ClassBuilder<TipCarousel>& c) { ReflectCarousel(c); }
void ChipCarousel::Reflect(eng::ClassBuilder<ChipCarousel>& c) { ReflectCarousel(c); }

}  // namespace game
