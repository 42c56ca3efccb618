// The HUD's shots-left count, read from the weapon in the player's hands.
#include "game/level/ammo_counter.h"

#include <algorithm>
#include <string>

#include "engine/platform/app.h"
#include "game/progress/mode.h"
#include "kits/fps/fps_player.h"
#include "kits/fps/fps_weapon.h"

namespace game {

// The rifle shows its own rounds.
void AmmoCounter::OnStart() {
  if (RifleChosen(app().store())) object().SetActive(false);
}

void AmmoCounter::OnFrame() {
  kit::FpsPlayer* player = kit::FpsPlayer::instance;
  kit::FpsWeapon* w = player ? player->activeWeapon() : nullptr;
  if (!w) return;
  int loaded = std::max(w->bulletsLeft, 0), reserve = std::max(w->ammo, 0);
  if (eng::Label* caption = Caption.get()) caption->SetText(w->fireOnRelease ? "ARROWS" : "ROUNDS");
  if (eng::Label* count = Count.get())
    count->SetText(w->fireOnRelease ? std::to_string(reserve) : std::to_string(loaded) + " / " + std::to_string(reserve));
}

void AmmoCounter::Reflect(eng::ClassBuilder<AmmoCounter>& c) {
  c.Field("Caption", &AmmoCounter::Caption);
  c.Field("Count", &AmmoCounter::Count);
}

}  // namespace game
