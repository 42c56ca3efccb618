// The persistent keys of the game, one definition each; every screen and level uses these constants.
#pragma once

namespace game::keys {

inline constexpr const char* kMode = "Mode";                    // int: 0 gun mode, 1 bow mode
inline constexpr const char* kCurrentLevel1 = "CurrentLevel1";  // int: gun level to play, from 1
inline constexpr const char* kLevelOpen1 = "LevelOpen1";        // int: highest open gun level
inline constexpr const char* kCurrentLevel = "CurrentLevel";    // int: bow level to play, from 1
inline constexpr const char* kLevelOpen = "LevelOpen";          // int: highest open bow level
inline constexpr const char* kGun = "Gun";                      // int: chosen gun, 0..3
inline constexpr const char* kBow = "Bow";                      // int: chosen bow, 0..3
inline constexpr const char* kSelectedHorse = "SelectedHorse";  // int: weapon shown last on a selection screen
inline constexpr const char* kPlayerselect1 = "Playerselect1";  // int: unlock floor of the selection screens
inline constexpr const char* kQuality = "quality";              // float: graphics quality level, a whole number
inline constexpr const char* kSound = "sound";                  // float: main menu volume, 0..1
inline constexpr const char* kRateSeen = "RateSeen";            // int: times the rating request was put off
inline constexpr const char* kRated = "Rated";                  // int: 1 once the player agreed to rate
inline constexpr const char* kInventoryStoredToLoad = "InventoryStoredToLoad";  // int: 1 = quit during play
inline constexpr const char* kCashin = "cashin";                // int: +50 per level won
inline constexpr const char* kOnfail = "onfail";                // int: failures, cycling 0..4
inline constexpr const char* kCoins = "Coins";                  // int: currency counters
inline constexpr const char* kDiamonds = "Diamonds";
inline constexpr const char* kGems = "Gems";
inline constexpr const char* kBulletCam = "bulletcam";          // int: 1 plays the rifle's winning shot in bullet time
// The player's comfort settings, each applied at once.
inline constexpr const char* kLookSens = "looksens";      // float: look speed factor, 0.25..4
inline constexpr const char* kInvertLook = "invertlook";  // int: 1 turns the view down for an upward drag
inline constexpr const char* kLeftHand = "lefthand";      // int: 1 mirrors the on-screen controls
inline constexpr const char* kHapticShot = "hapticshot";  // int: 1 vibrates on a shot
inline constexpr const char* kHapticHit = "haptichit";    // int: 1 vibrates on a hit
inline constexpr const char* kTextSize = "textsize";      // int: interface text size, percent, 100..150
// string: best stars won per level of the mode, one digit 0..3 a level, level 1 first ("3102": level 3 not won)
inline constexpr const char* kStarsGun = "StarsGun";
inline constexpr const char* kStarsBow = "StarsBow";

// "Gun" value of the scoped rifle, which the sniper rig carries.
inline constexpr int kRifle = 3;

// The numbers stored under kMode; game::Mode names them.
inline constexpr int kGunMode = 0;
inline constexpr int kBowMode = 1;

}  // namespace game::keys
