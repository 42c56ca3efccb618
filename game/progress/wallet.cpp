// Currency counters kept under "Coins", "Diamonds" and "Gems".
#include "game/progress/wallet.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/platform/app.h"
#include "game/progress/keys.h"

namespace game {

// Adds to and reads three currency totals in the persistent store through one shared component.
// The registration lives in session.scene.wallet: Instance() returns it, or finds or creates a
// component, while OnCreate fills the slot and OnDestroy empties it. Totals are read from the
// store on each call, so a replaced component loses nothing.
Wallet* Wallet::Instance() {
  if (session.scene.wallet) return session.scene.wallet;
  eng::World* world = eng::World::Active();
  if (!world) {
    eng::LogWarning("KTPlayerPrefManager: no scene is running");
    return nullptr;
  }
  try {
    // If the lookup throws, the slot stays empty and a new object is made below.
    session.scene.wallet = world->FindFirst<Wallet>();
  } catch (const std::exception& e) {
    eng::Log("{}", e.what());
  }
  if (!session.scene.wallet) {
    // Nobody placed one: make one rather than hand the caller nothing.
    world->Create("KTPlayerPrefManager")->Add<Wallet>();
    // Needed only when OnCreate of the new component has not filled the slot by this point.
    if (!session.scene.wallet) session.scene.wallet = world->FindFirst<Wallet>(true);
  }
  return session.scene.wallet;
}

void Wallet::OnCreate() {
  if (!session.scene.wallet) {
    session.scene.wallet = this;
  } else if (session.scene.wallet != this) {
    // The first component registered wins; a later one takes its whole object away.
    Remove(object());
  }
}

void Wallet::OnStart() { eng::Log("initialized PlayerPrefManager"); }

void Wallet::OnDestroy() {
  // Only the registered component empties the slot, so a duplicate going away does not unregister
  // the live one.
  if (session.scene.wallet == this) session.scene.wallet = nullptr;
}

void Wallet::Add(const char* key, int amount) {
  eng::Store& store = app().store();
  // Saturating keeps a large total at the int limit rather than letting it wrap to a negative
  // balance.
  store.SetInt(key, eng::SaturatingAdd(store.GetInt(key, 0), amount));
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
  // Only the single-currency setters can be reached by name; SetGameReward and the getters are not
  // registered.
  c.Method("SetGameCoins", &Wallet::SetGameCoins);
  c.Method("SetGameDiamonds", &Wallet::SetGameDiamonds);
  c.Method("SetGameGems", &Wallet::SetGameGems);
}

}  // namespace game
