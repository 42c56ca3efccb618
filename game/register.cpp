// The game's classes and persistent key types.
#include "game/register.h"

#include <limits>

#include "engine/core/read_file.h"
#include "engine/scene/loader.h"
#include "game/autoplay/autoplay.h"
#include "game/frontend/back_key.h"
#include "game/frontend/comfort_panel.h"
#include "game/frontend/text_sizer.h"
#include "game/input/left_hand_layout.h"
#include "game/frontend/hide_while_shown.h"
#include "game/frontend/quality_probe.h"
#include "game/frontend/level_grid.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/weapon_selection.h"
#include "game/level/ammo_counter.h"
#include "game/weapons/arrow_detect.h"
#include "game/weapons/shot_trail.h"
#include "game/input/device_prompt.h"
#include "game/level/level_manager.h"
#include "game/level/mode_rig.h"
#include "game/level/objective_handler.h"
#include "game/weapons/projectile.h"
#include "game/targets/melon_aim_hint.h"
#include "game/rifle/rifle_mode.h"
#include "game/level/game_manager.h"
#include "game/targets/breakable_object.h"
#include "game/weapons/slow_motion.h"
#include "game/level/sound_board.h"
#include "game/targets/target_models.h"
#include "game/level/time_controller.h"
#include "game/input/cam_look.h"
#include "game/input/dragger.h"
#include "game/input/finger_drag.h"
#include "game/input/smooth_mouse_look.h"
#include "game/input/ui_element_dragger.h"
#include "game/weapons/action_camera.h"
#include "game/rifle/rifle_pads.h"
#include "game/rifle/rifle_sprites.h"
#include "game/progress/comfort.h"
#include "game/progress/keys.h"
#include "game/progress/mode.h"
#include "game/progress/transfer.h"
#include "game/progress/wallet.h"
#include "game/promotion/promo_icon.h"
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

// Hands the engine what it needs before the game runs: component classes, the types of the
// persistent keys, a command-line option and start-up steps. Classes are registered one by one
// here, while the kits add theirs through their own functions. Register calls this first and then
// fills the Setup it is given, where a key's entry holds a type and, where needed, a range and a
// rule for merging with the file. The start-up steps are chained, each running the one installed
// before it, so work that needs the running app waits until then.
void RegisterTypes() {
  eng::Types::Register<Wallet>();
  eng::Types::Register<MainMenu>();
  eng::Types::Register<ComfortPanel>();
  eng::Types::Register<TextSizer>();
  eng::Types::Register<LeftHandLayout>();
  eng::Types::Register<BowLevelGrid>();
  eng::Types::Register<GunLevelGrid>();
  eng::Types::Register<GunSelection>();
  eng::Types::Register<BowSelection>();
  eng::Types::Register<TipCarousel>();
  eng::Types::Register<ChipCarousel>();
  eng::Types::Register<BackKey>();
  eng::Types::Register<HideWhileShown>();
  eng::Types::Register<QualityProbe>();
  eng::Types::Register<PromoIcon>();
  eng::Types::Register<MoreGames>();
  eng::Types::Register<RateUs>();
  eng::Types::Register<BannerHider>();
  eng::Types::Register<PrivacyPolicy>();
  eng::Types::Register<ApplyingSlowMotion>();
  eng::Types::Register<TimeManager>();
  eng::Types::Register<SoundBoard>();
  eng::Types::Register<BreakableObject>();
  eng::Types::Register<BreakObjects>();
  eng::Types::Register<DestroyByTime>();
  eng::Types::Register<DestroyObject>();
  eng::Types::Register<TimeController>();
  eng::Types::Register<StarEffects>();
  eng::Types::Register<GameManager>();
  eng::Types::Register<GameDialogs>();
  eng::Types::Register<LevelManager>();
  eng::Types::Register<ModeRig>();
  eng::Types::Register<AmmoCounter>();
  eng::Types::Register<ObjectiveHandler>();
  eng::Types::Register<LevelIntro>();
  eng::Types::Register<ReachZone>();
  eng::Types::Register<MelonAimHint>();
  eng::Types::Register<ArrowDetect>();
  eng::Types::Register<ShotTrail>();
  eng::Types::Register<DevicePrompt>();
  eng::Types::Register<Projectile>();
  eng::Types::Register<SmoothMouseLook>();
  eng::Types::Register<CamLook>();
  eng::Types::Register<Dragger>();
  eng::Types::Register<UIElementDragger>();
  eng::Types::Register<FingerDrag>();
  eng::Types::Register<Sandstorm>();
  eng::Types::Register<TumbleweedScript>();
  eng::Types::Register<LightAnimation>();
  eng::Types::Register<ObjectRotation>();
  eng::Types::Register<Rotator>();
  eng::Types::Register<SpinY>();
  eng::Types::Register<SpinXPerFrame>();
  eng::Types::Register<SpinZPerFrame>();
  eng::Types::Register<SpinBackXPerFrame>();
  eng::Types::Register<SpinZ>();
  eng::Types::Register<ImageSpin>();
  eng::Types::Register<PlanetSpin>();
  kit::RegisterAdsTypes();
  kit::RegisterSlowMotionTypes();
  eng::Types::Register<ActionCamera>();
  eng::Types::Register<RiflePads>();
  eng::Types::Register<RifleMode>();
  kit::RegisterBulletCamTypes();
  kit::RegisterJoystickTypes();
  kit::RegisterSniperTypes();
  kit::RegisterFpsTypes();
  kit::RegisterTouchControlsTypes();
}

// Meant to run once per Setup: a second call would push --promo-list again and wrap the start-up
// steps a second time, so models and sprites would be registered twice.
void Register(eng::Setup& setup) {
  RegisterTypes();
  using T = eng::Store::Type;
  using Range = eng::Store::Range;
  // Progress only grows: when two games share a folder, a flush keeps the higher of its value and the file's.
  constexpr auto kHighest = eng::Store::Keep::Highest;
  // Upper bound for counters with no limit of their own; with it, the range only rules out
  // negative numbers, so a stored -5 reads as 0.
  constexpr int kMax = std::numeric_limits<int>::max();
  // Ints hold what the game can make of them; a hand-edited store out of range reads clamped.
  // "Mode" keeps any number (neither mode plays bow levels); the currencies take the whole int range.
  for (Mode mode : {Mode::Gun, Mode::Bow}) {
    // Each mode has its own key names, so gun and bow progress are stored apart under the same
    // rules; only the last level is taken per mode.
    const ModeKeys& k = KeysOf(mode);
    // No kHighest here, unlike the next key: going back to an earlier level must not be overruled
    // by a higher number in the file.
    setup.prefTypes[k.currentLevel] = {T::Int, Range{0, kHighestLevelNumber}};
    // The range starts at 1, so a stored 0 still leaves the first level open. With 7 in the file
    // and 5 in this game, a flush keeps 7.
    setup.prefTypes[k.levelOpen] = {T::Int, Range{1, k.lastLevel}, kHighest};
    setup.prefTypes[k.weapon] = {T::Int, Range{0, 3}};
  }
  // Balances can fall as well as rise. Under kHighest, spending from 500 down to 200 would be
  // undone by a file still holding 500.
  for (const char* key : {keys::kMode, keys::kCoins, keys::kDiamonds, keys::kGems}) setup.prefTypes[key] = T::Int;
  setup.prefTypes[keys::kSelectedHorse] = {T::Int, Range{0, 3}};
  setup.prefTypes[keys::kPlayerselect1] = {T::Int, Range{0, 3}};
  setup.prefTypes[keys::kRateSeen] = {T::Int, Range{0, kMax}, kHighest};
  setup.prefTypes[keys::kCashin] = {T::Int, Range{0, kMax}, kHighest};
  setup.prefTypes[keys::kOnfail] = {T::Int, Range{0, 4}};
  // On/off switches without kHighest, so a 0 can replace a 1 and a setting can be turned off
  // again.
  for (const char* key : {keys::kInventoryStoredToLoad, keys::kBulletCam, kit::ConsentScreen::kKey})
    setup.prefTypes[key] = {T::Int, Range{0, 1}};
  // A one-way flag: once the file holds 1, a game still holding 0 cannot clear it at its flush.
  setup.prefTypes[keys::kRated] = {T::Int, Range{0, 1}, kHighest};
  setup.prefTypes[keys::kQuality] = T::Float;
  setup.prefTypes[keys::kSound] = T::Float;
  // Comfort settings; the look speed (a float) reads clamped to 0.25..4 where it is applied.
  setup.prefTypes[keys::kLookSens] = T::Float;
  for (const char* key : {keys::kInvertLook, keys::kLeftHand, keys::kHapticShot, keys::kHapticHit})
    setup.prefTypes[key] = {T::Int, Range{0, 1}};
  // The bounds come from Comfort itself, so the stored range follows when the sizes on offer
  // change.
  setup.prefTypes[keys::kTextSize] = {T::Int, Range{Comfort::kMinTextSize, Comfort::kMaxTextSize}};
  // A string has no numeric range; nullopt fills that place so that the merge rule can be given
  // after it.
  setup.prefTypes[keys::kStarsGun] = {T::String, std::nullopt, kHighest};
  setup.prefTypes[keys::kStarsBow] = {T::String, std::nullopt, kHighest};
  setup.options.push_back({"--promo-list", true,
                           "a JSON array of promoted icon addresses instead of the built-in (empty) list",
                           [](const std::string& file) -> eng::Result<void> {
                             // Each step returns its error at once, prefixed with the option's
                             // name, so a file that cannot be read or parsed never reaches
                             // UsePromoList and the list in use stays as it was.
                             auto text = eng::ReadWholeFile(file, eng::kListFileCap);
                             if (!text) return eng::Error{"--promo-list: " + text.error()};
                             auto list = kit::ParsePromoList(*text, file);
                             if (!list) return eng::Error{"--promo-list: " + list.error()};
                             kit::Ads::UsePromoList(std::move(*list));
                             return {};
                           }});
  // Target meshes come from their model files; compose with any start-up step added before.
  setup.onStart = [before = std::move(setup.onStart)](eng::App& app) {
    // The earlier step was moved into this lambda before onStart was overwritten, so it is not
    // lost. It may be empty, and calling an empty std::function throws, hence the test.
    if (before) before(app);
    // Needs the renderer's assets and the chosen asset folder, which come with the app, so it
    // cannot be done in Register itself.
    RegisterTargetModels(app.renderer().assets(), app.options().assetsDir);
  };
  // Wraps the step just installed, so the order at start is any earlier step, then the target
  // models, then the rifle sprites. Assigning without capturing the old value would drop the first
  // two.
  setup.onStart = [before = std::move(setup.onStart)](eng::App& app) {
    if (before) before(app);
    RegisterRifleSprites(app.ui());
  };
  // Both installers receive the setup with the key table and the start-up chain already in place;
  // one that sets onStart has to keep the step it finds there, as above.
  InstallAutoplay(setup);
  InstallTransferOptions(setup);
}

}  // namespace game
