// Currency counters kept under "Coins", "Diamonds" and "Gems".
#include "game/progress/wallet.h"

#include <limits>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "game/progress/keys.h"

namespace game {

Wallet* Wallet::Instance() {
  if (_instance) return _instance;
  eng::World* world = eng::World::Active();
  if (!world) {
    eng::LogWarning("KTPlayerPrefManager: no scene is running");
    return nullptr;
  }
  try {
    _instance = world->FindFirst<Wallet>();
  } catch (const std::exception& e) {
    eng::Log("{}", e.what());
  }
  if (!_instance) {
    // Nobody placed one: make one rather than hand the caller nothing.
    world->Create("KTPlayerPrefManager")->Add<Wallet>();
    if (!_instance) _instance = world->FindFirst<Wallet>(true);
  }
  return _instance;
}

void Wallet::OnCreate() {
  if (!_instance) {
    _instance = this;
  } else if (_instance != this) {
    Remove(object());
  }
}

void Wallet::OnStart() { eng::Log("initialized PlayerPrefManager"); }

void Wallet::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

void Wallet::Add(const char* key, int amount) {
  eng::Store& store = app().store();
  int64_t total = static_cast<int64_t>(store.GetInt(key, 0)) + amount;
  total = std::clamp<int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  store.SetInt(key, static_cast<int>(total));
}

void Wallet::SetGameCoins(int coins) { Add(keys::kCoins, coins); }
void Wallet::SetGameDiamonds(int diamond) { Add(keys::kDiamonds, diamond); }
void Wallet::SetGameGems(int Gems) { Add(keys::kGems, Gems); }

void Wallet::SetGameReward(int coins, int diamond, int Gems) {
  SetGameCoins(coins);
  SetGameDiamonds(diamond);
  SetGameGems(Gems);
}

int Wallet::GetGameCoins() { return app().store().GetInt(keys::kCoins, 0); }
int Wallet::GetGameDiamonds() { return app().store().GetInt(keys::kDiamonds, 0); }
int Wallet::GetGameGems() { return app().store().GetInt(keys::kGems, 0); }

void Wallet::Reflect(eng::ClassBuilder<Wallet>& c) {
  c.Method("SetGameCoins", &Wallet::SetGameCoins);
  c.Method("SetGameDiamonds", &Wallet::SetGameDiamonds);
  c.Method("SetGameGems", &Wallet::SetGameGems);
}

}  // namespace game
