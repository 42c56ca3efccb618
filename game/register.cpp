// The game's classes and persistent key types.
#include "game/register.h"

#include "game/progress/keys.h"
#include "game/progress/kt_player_pref_manager.h"
#include "kits/ads/ads.h"

namespace game {

void RegisterTypes() {
  eng::Types::Register<KTPlayerPrefManager>();
  kit::RegisterAdsTypes();
}

void Register(eng::Setup& setup) {
  RegisterTypes();
  using T = eng::Store::Type;
  for (const char* key : {keys::kMode, keys::kCurrentLevel1, keys::kLevelOpen1, keys::kCurrentLevel, keys::kLevelOpen,
                          keys::kGun, keys::kBow, keys::kSelectedHorse, keys::kPlayerselect1, keys::kRateSeen,
                          keys::kRated, keys::kInventoryStoredToLoad, keys::kCashin, keys::kOnfail, keys::kCoins,
                          keys::kDiamonds, keys::kGems})
    setup.prefTypes[key] = T::Int;
  setup.prefTypes[kit::ConsentScreen::kKey] = T::Int;
  setup.prefTypes[keys::kQuality] = T::Float;
  setup.prefTypes[keys::kSound] = T::Float;
}

}  // namespace game
