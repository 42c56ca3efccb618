// What the game keeps for the whole process outside any scene object, in one place: the loaded scene's
// controllers, the flags of the level in play, and what one scene leaves for the next. A scene change
// clears none of it; each value is cleared where its comment says.
#pragma once
#include <cstdint>

namespace kit {
class FpsWeapon;
}

namespace game {

class BreakObjects;
class GameDialogs;
class GameManager;
class LevelManager;
class MainMenu;
class ObjectiveHandler;
class ShotTrail;
class SoundBoard;
class StarEffects;
class TimeController;
class Wallet;

struct Session {
  // The controllers of the loaded scene: each sets itself at creation and clears itself on destroy while it
  // is still the one here, so a scene that reloads itself keeps its new one.
  struct Scene {
    MainMenu* mainMenu = nullptr;
    LevelManager* levelManager = nullptr;  // set at the end of the level's start step
    GameManager* gameManager = nullptr;
    GameDialogs* gameDialogs = nullptr;
    ObjectiveHandler* objectiveHandler = nullptr;
    TimeController* timeController = nullptr;
    StarEffects* starEffects = nullptr;    // the last one created
    SoundBoard* soundBoard = nullptr;
    BreakObjects* breakObjects = nullptr;  // the one started last
    Wallet* wallet = nullptr;              // registered by the first to ask or to be created
    kit::FpsWeapon* weapon = nullptr;      // the most recently created weapon; null once it is gone
    ShotTrail* shotTrail = nullptr;
    bool operator==(const Scene&) const = default;
  } scene;

  // The level in play, each cleared where noted (mostly by a controller's start step); leaving clears none.
  struct Level {
    bool gameOver = false;     // a success or failure dialog has opened; cleared by the dialogs' start
    bool rated = false;        // the player has rated; cleared by the dialogs' start and the commercial break
    bool timeOver = false;     // the clock ran out and asked for the failure; cleared at the clock's start
    bool clockPaused = false;  // the clock stands still; cleared at the clock's start
    bool attackMode = false;   // 10 s of the level's time have passed
    int32_t melonsHit = 0;     // watermelons hit by arrows; cleared at the objectives' start
    int32_t targetHits = 0;    // shots and arrows that struck an unbroken target; cleared at the objectives' start
    int rifleBullets = 0;      // the rifle's rounds as the player sees them; filled at the pads' start
    bool bulletCamBroke = false;    // the bullet-follow camera broke a target; never cleared by the game
    bool bulletCamPlaying = false;  // the bullet-follow camera runs; cleared by the timed removal it lets go
    bool hitGateOpen = true;   // the next bullet-kit hit may be counted; reopened at the objectives' start
    bool operator==(const Level&) const = default;
  } level;

  // Set by one scene for the next.
  struct Handover {
    bool openGunPanel = false;  // the next main menu opens the gun selection
    bool openBowPanel = false;  // the next main menu opens the bow selection
    bool levelLoading = false;  // a grid has started loading a level; cleared when a grid starts
    // A level played for practice: no countdown and nothing stored. Set by a grid with its practice toggle on,
    // cleared when a grid or the main menu starts.
    struct Practice {
      bool on = false;
      int mode = 0;   // the grid's Mode, as stored under "Mode"
      int level = 0;  // from 1
      bool operator==(const Practice&) const = default;
    } practice;
    bool operator==(const Handover&) const = default;
  } handover;

  bool operator==(const Session&) const = default;
};

inline Session session;

// Back to a fresh process's state, the kits' own included; tests call it between cases.
void ResetSession();

}  // namespace game
