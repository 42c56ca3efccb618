// Currency counters kept under "Coins", "Diamonds" and "Gems".
#include "game/progress/kt_player_pref_manager.h"

#include <limits>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "game/progress/keys.h"

namespace game {

// Keeps three currency counters in the app's persistent store behind one shared component.
// Instance() gives back the registered component, looks one up in the active world when none is
// registered, and creates one as a last resort. OnCreate and OnDestroy keep that registration to a
// single live object. The setters go through Add, which reads the stored total, adds and writes it
// back, so no balance is held in memory.
KTPlayerPrefManager* KTPlayerPrefManager::Instance() {
  if (_instance) return _instance;
  eng::World* world = eng::World::Active();
  if (!world) {
    eng::LogWarning("KTPlayerPrefManager: no scene is running");
    return nullptr;
  }
  try {
    // An exception from the lookup is only logged; the pointer stays null and the code below
    // creates an object instead.
    _instance = world->FindFirst<KTPlayerPrefManager>();
  } catch (const std::exception& e) {
    eng::Log("{}", e.what());
  }
  if (!_instance) {
    // Nobody placed one: make one rather than hand the caller nothing.
    world->Create("KTPlayerPrefManager")->Add<KTPlayerPrefManager>();
    // OnCreate of the added component normally fills _instance; this second lookup runs only if it
    // has not done so by now.
    if (!_instance) _instance = world->FindFirst<KTPlayerPrefManager>(true);
  }
  return _instance;
}

void KTPlayerPrefManager::OnCreate() {
  if (!_instance) {
    _instance = this;
  } else if (_instance != this) {
    // A second component removes its whole object, so the one registered first stays the shared
    // one.
    Remove(object());
  }
}

void KTPlayerPrefManager::OnStart() { eng::Log("initialized PlayerPrefManager"); }

void KTPlayerPrefManager::OnDestroy() {
  // A removed duplicate also ends up here, and the check stops it from clearing the registration
  // of the live one.
  if (_instance == this) _instance = nullptr;
}

void KTPlayerPrefManager::Add(const char* key, int amount) {
  eng::Store& store = app().store();
  // Summing in 64 bits keeps the addition from overflowing before the clamp: 2147483600 + 100
  // gives 2147483700, which is stored as 2147483647.
  int64_t total = static_cast<int64_t>(store.GetInt(key, 0)) + amount;
  total = std::clamp<int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  store.SetInt(key, static_cast<int>(total));
}

void KTPlayerPrefManager::SetGameCoins(int coins) { Add(keys::kCoins, coins); }
void KTPlayerPrefManager::SetGameDiamonds(int diamond) { Add(keys::kDiamonds, diamond); }
void KTPlayerPrefManager::SetGameGems(int Gems) { Add(keys::kGems, Gems); }

void KTPlayerPrefManager::SetGameReward(int coins, int diamond, int Gems) {
  SetGameCoins(coins);
  SetGameDiamonds(diamond);
  SetGameGems(Gems);
}

int KTPlayerPrefManager::GetGameCoins() { return app().store().GetInt(keys::kCoins, 0); }
int KTPlayerPrefManager::GetGameDiamonds() { return app().store().GetInt(keys::kDiamonds, 0); }
int KTPlayerPrefManager::GetGameGems() { return app().store().GetInt(keys::kGems, 0); }

void KTPlayerPrefManager::Reflect(eng::ClassBuilder<KTPlayerPrefManager>& c) {
  c.Method("SetGameCoins", &KTPlayerPrefManager::SetGameCoins);
  c.Method("SetGameDiamonds", &KTPlayerPrefManager::SetGameDiamonds);
  c.Method("SetGameGems", &KTPlayerPrefManager::SetGameGems);
}

}  // namespace game
