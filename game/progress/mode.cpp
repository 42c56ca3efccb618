// The mode-to-keys table and the current level.
#include "game/progress/mode.h"

#include "game/session/session.h"

namespace game {

// Turns the mode and the stored keys into the level and weapon a scene should use. KeysOf picks
// the key set, StoredMode gives the mode, and LevelOf joins both to find the level. An active
// practice session overrides mode and level here, so callers need no check of their own.
const ModeKeys& KeysOf(Mode mode) {
  static constexpr ModeKeys kGun{keys::kCurrentLevel1, keys::kLevelOpen1, keys::kStarsGun, keys::kGun, 20};
  static constexpr ModeKeys kBow{keys::kCurrentLevel, keys::kLevelOpen, keys::kStarsBow, keys::kBow, 24};
  return mode == Mode::Bow ? kBow : kGun;
}

bool PracticePlaying() { return session.handover.practice.on; }

std::optional<Mode> StoredMode(const eng::Store& store) {
  // A missing key reads as gun mode, while a stored 5 gives no mode and PlayedMode then falls back
  // to bow.
  int mode = PracticePlaying() ? session.handover.practice.mode : store.GetInt(keys::kMode, static_cast<int>(Mode::Gun));
  if (mode == static_cast<int>(Mode::Gun)) return Mode::Gun;
  if (mode == static_cast<int>(Mode::Bow)) return Mode::Bow;
  return std::nullopt;
}

Mode PlayedMode(const eng::Store& store) { return StoredMode(store).value_or(Mode::Bow); }

void StoreMode(eng::Store& store, int mode) { store.SetInt(keys::kMode, mode); }

bool RifleChosen(const eng::Store& store) {
  // The weapon comes from the store even during practice; only mode and level are replaced.
  return StoredMode(store) == Mode::Gun && store.GetInt(KeysOf(Mode::Gun).weapon, 0) == keys::kRifle;
}

int CurrentLevel(const eng::Store& store) { return LevelOf(store, PlayedMode(store)); }

int LevelOf(const eng::Store& store, Mode mode) {
  const Session::Handover::Practice& p = session.handover.practice;
  // Practice of bow level 7 leaves the answer for gun mode at its stored level.
  if (p.on && p.mode == static_cast<int>(mode)) return p.level;
  return store.GetInt(KeysOf(mode).currentLevel, 0);
}

}  // namespace game
