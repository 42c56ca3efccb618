// The weapon screens on the main menu's panels: browse the models and their stats panels, show
// the lock message of a weapon not yet earned, store the chosen one. GunSelection and BowSelection differ
// only in their keys. TipCarousel and ChipCarousel are small icon carousels on arrow buttons.
#pragma once
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/ui/widgets.h"

namespace game {

// The lock message of a weapon index for an open level; empty when it is earned.
std::string LockMessage(int weapon, int openLevel);

class WeaponSelection : public eng::Behaviour {
 public:
  // --- Designer fields ---
  std::vector<eng::Ref<eng::SceneObject>> GOList;  // weapon models, in weapon order
  std::vector<eng::Ref<eng::SceneObject>> Specs;   // one panel per model
  eng::Ref<eng::SceneObject> nextbtn;              // the select button
  eng::Ref<eng::Label> textselect;                 // the lock message

  // --- Set by code ---
  int _currentID = 0;
  int currID = 0;
  int levelOpen = 0;  // unlock floor from "Playerselect1"

  // --- Bound operations ---
  void ShowNext();
  void ShowPrevious();
  void ButtonNexLevel();
  void ShowID(int ID);
  void showSpecs(int ID1);

  void OnStart() override;
  void OnFrame() override;

  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kShowNext = "ShowNext";
  template <class T>
  static void ReflectSelection(eng::ClassBuilder<T>& c);

 protected:
  WeaponSelection(const char* openKey, const char* weaponKey) : openKey_(openKey), weaponKey_(weaponKey) {}

 private:
  int OpenLevel() const;
  void UpdateLockMessage();
  void SetShown(const std::vector<eng::Ref<eng::SceneObject>>& list, int index, bool shown);
  void ShowSelectButton(bool shown);
  const char* openKey_;
  const char* weaponKey_;
  int loggedLocked_ = -1;  // the locked weapon last logged
};

class GunSelection : public WeaponSelection {
  ENG_CLASS(GunSelection)
 public:
  GunSelection();
  static void Reflect(eng::ClassBuilder<GunSelection>& c);
};

class BowSelection : public WeaponSelection {
  ENG_CLASS(BowSelection)
 public:
  BowSelection();
  static void Reflect(eng::ClassBuilder<BowSelection>& c);
};

class IconCarousel : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> icons;
  int i = 0;

  void arrowforward();
  void arrowbackward();
  void changer();

  void OnStart() override;

  template <class T>
  static void ReflectCarousel(eng::ClassBuilder<T>& c);

 protected:
  explicit IconCarousel(int lastIndex) : lastIndex_(lastIndex) {}

 private:
  int lastIndex_;
};

class TipCarousel : public IconCarousel {
  ENG_CLASS_NAMED(TipCarousel, "weapontoggler")
 public:
  TipCarousel() : IconCarousel(2) {}
  static void Reflect(eng::ClassBuilder<TipCarousel>& c);
};

class ChipCarousel : public IconCarousel {
  ENG_CLASS_NAMED(ChipCarousel, "weapontoggler1")
 public:
  ChipCarousel() : IconCarousel(3) {}
  static void Reflect(eng::ClassBuilder<ChipCarousel>& c);
};

}  // namespace game
