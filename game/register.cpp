// The game's classes and persistent key types.
#include "game/register.h"

#include "engine/scene/loader.h"
#include "game/autoplay/autoplay.h"
#include "game/frontend/back_key.h"
#include "game/frontend/hide_while_shown.h"
#include "game/frontend/level_grid.h"
#include "game/frontend/main_menu_pe.h"
#include "game/frontend/weapon_selection.h"
#include "game/gameplay/ammo_counter.h"
#include "game/gameplay/arrow_detect.h"
#include "game/gameplay/level_manger.h"
#include "game/gameplay/mode_rig.h"
#include "game/gameplay/objective_handler.h"
#include "game/gameplay/projectile.h"
#include "game/gameplay/rayhitcheck.h"
#include "game/gameplay/rifle_mode.h"
#include "game/gameplay/game_manager1.h"
#include "game/gameplay/breakable_object.h"
#include "game/gameplay/slow_motion.h"
#include "game/gameplay/sounds_plinkshot.h"
#include "game/gameplay/target_models.h"
#include "game/gameplay/time_controller.h"
#include "game/gameplay/weapon_hooks.h"
#include "game/input/cam_look.h"
#include "game/input/drager.h"
#include "game/input/new_cotton.h"
#include "game/input/smooth_mouse_look.h"
#include "game/input/ui_element_dragger.h"
#include "game/gameplay/action_camra_control.h"
#include "game/input/fps_input_controller_mobile.h"
#include "game/input/rifle_sprites.h"
#include "game/progress/keys.h"
#include "game/progress/kt_player_pref_manager.h"
#include "game/promotion/mini_add_icon.h"
#include "game/promotion/store_links.h"
#include "game/world/light_animation.h"
#include "game/world/sandstorm.h"
#include "game/world/spinners.h"
#include "game/world/tumbleweed_script.h"
#include "kits/ads/ads.h"
#include "kits/fps/fps_types.h"
#include "kits/touchcontrols/touch_controls.h"
#include "kits/slowmo/slow_motion.h"
#include "kits/bulletcam/bullet.h"
#include "kits/joystick/virtual_input.h"
#include "kits/sniper/sniper.h"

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
  eng::Types::Register<HideWhileShown>();
  eng::Types::Register<MiniADdIcon_script>();
  eng::Types::Register<MoreGames>();
  eng::Types::Register<RateUS>();
  eng::Types::Register<hideBanner>();
  eng::Types::Register<privacypolicy>();
  eng::Types::Register<ApplyingSlowMotion>();
  eng::Types::Register<TimeManager>();
  eng::Types::Register<SoundsPlinkshot>();
  eng::Types::Register<BreakableObject>();
  eng::Types::Register<BreakObjects>();
  eng::Types::Register<DestroyByTime>();
  eng::Types::Register<DestroyObject>();
  eng::Types::Register<TimeController>();
  eng::Types::Register<starFxController>();
  eng::Types::Register<GameManager1>();
  eng::Types::Register<GameDialogs>();
  eng::Types::Register<LevelManger>();
  eng::Types::Register<ModeRig>();
  eng::Types::Register<AmmoCounter>();
  eng::Types::Register<ObjectiveHandler>();
  eng::Types::Register<LevelIntro>();
  eng::Types::Register<successout>();
  eng::Types::Register<Rayhitcheck>();
  eng::Types::Register<ArrowDetect>();
  eng::Types::Register<Projectile>();
  eng::Types::Register<SmoothMouseLook>();
  eng::Types::Register<CamLook>();
  eng::Types::Register<Drager>();
  eng::Types::Register<UIElementDragger>();
  eng::Types::Register<newCotton>();
  eng::Types::Register<Sandstorm>();
  eng::Types::Register<TumbleweedScript>();
  eng::Types::Register<LightAnimation>();
  eng::Types::Register<ObjectRotaion>();
  eng::Types::Register<Rotator>();
  eng::Types::Register<rotation>();
  eng::Types::Register<rotation1>();
  eng::Types::Register<rotation2>();
  eng::Types::Register<rotation3>();
  eng::Types::Register<rotation4>();
  eng::Types::Register<imagerotate>();
  eng::Types::Register<planetrotate>();
  kit::RegisterAdsTypes();
  kit::RegisterSlowMotionTypes();
  eng::Types::Register<ActionCamraControl>();
  eng::Types::Register<FPSInputControllerMobile>();
  eng::Types::Register<RifleMode>();
  kit::RegisterBulletCamTypes();
  kit::RegisterJoystickTypes();
  kit::RegisterSniperTypes();
  InstallSniperEdits();
  kit::RegisterFpsTypes();
  kit::RegisterTouchControlsTypes();
}

void Register(eng::Setup& setup) {
  RegisterTypes();
  weapon_hooks::Install();
  using T = eng::Store::Type;
  for (const char* key : {keys::kMode, keys::kCurrentLevel1, keys::kLevelOpen1, keys::kCurrentLevel, keys::kLevelOpen,
                          keys::kGun, keys::kBow, keys::kSelectedHorse, keys::kPlayerselect1, keys::kRateSeen,
                          keys::kRated, keys::kInventoryStoredToLoad, keys::kCashin, keys::kOnfail, keys::kCoins,
                          keys::kDiamonds, keys::kGems})
    setup.prefTypes[key] = T::Int;
  setup.prefTypes[kit::ConsentScreen::kKey] = T::Int;
  setup.prefTypes[keys::kQuality] = T::Float;
  setup.prefTypes[keys::kSound] = T::Float;
  setup.prefTypes[keys::kBulletCam] = T::Int;
  setup.prefTypes[keys::kStarsGun] = T::String;
  setup.prefTypes[keys::kStarsBow] = T::String;
  setup.options.push_back({"--promo-list", true,
                           "a JSON array of promoted icon addresses instead of the built-in (empty) list",
                           [](const std::string& file) -> eng::Result<void> {
                             auto text = eng::ReadTextFile(file);
                             if (!text) return eng::Error{"--promo-list: " + text.error()};
                             auto list = kit::ParsePromoList(*text, file);
                             if (!list) return eng::Error{"--promo-list: " + list.error()};
                             kit::Ads::UsePromoList(std::move(*list));
                             return {};
                           }});
  // Target meshes are made by code; compose with any start-up step added before.
  setup.onStart = [before = std::move(setup.onStart)](eng::App& app) {
    if (before) before(app);
    RegisterTargetModels(app.renderer().assets());
  };
  setup.onStart = [before = std::move(setup.onStart)](eng::App& app) {
    if (before) before(app);
    RegisterRifleSprites(app.ui());
  };
  InstallAutoplay(setup);
}

}  // namespace game
