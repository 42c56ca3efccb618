// The game's classes and persistent key types.
#include "game/register.h"

#include "game/frontend/back_key.h"
#include "game/frontend/hide_while_shown.h"
#include "game/frontend/level_grid.h"
#include "game/frontend/main_menu_pe.h"
#include "game/frontend/scene_link.h"
#include "game/frontend/weapon_selection.h"
#include "game/progress/keys.h"
#include "game/progress/kt_player_pref_manager.h"
#include "kits/ads/ads.h"

namespace game {

void RegisterTypes() {
  eng::Types::Register<KTPlayerPrefManager>();
  eng::Types::Register<MainMenuPE>();
  eng::Types::Register<KTMission1>();
  eng::Types::Register<KTMission2>();
  eng::Types::Register<GunSelection>();
  eng::Types::Register<BowSelection>();
  eng::Types::Register<weapontoggler>();
  eng::Types::Register<weapontoggler1>();
  eng::Types::Register<BackKey>();
  eng::Types::Register<SceneLink>();
  eng::Types::Register<HideWhileShown>();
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
