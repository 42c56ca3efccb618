// Counts the level's shots from its weapons and its hits from the session.
#include "game/level/shot_stats.h"

#include <algorithm>

#include "game/session/session.h"
#include "kits/fps/fps_weapon.h"
#include "kits/sniper/sniper.h"

namespace game {

int ShotStats::AccuracyPercent() const {
  if (fired <= 0) return 0;
  return static_cast<int>(std::min<long long>(100, 100LL * std::max(hits, 0) / fired));
}

ShotStats CountShots(eng::World& world) {
  ShotStats s;
  for (kit::FpsWeapon* w : world.FindAll<kit::FpsWeapon>(true)) s.fired += std::max(w->shots, 0);
  for (kit::SniperGun* g : world.FindAll<kit::SniperGun>(true)) s.fired += std::max(g->shots, 0);
  s.hits = session.level.targetHits;
  return s;
}

}  // namespace game
