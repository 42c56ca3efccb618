// The currency store: three additive counters in the persistent store, behind one shared instance.
#pragma once
#include "engine/core/reflection.h"
#include "game/session/session.h"

namespace game {

class Wallet : public eng::Behaviour {
  ENG_CLASS_NAMED(Wallet, "KTPlayerPrefManager")

  // The registered instance; found in the scene, or made when there is none.
  static Wallet* Instance();

  // Add to the counters (a negative amount takes away); totals stop at the int range.
  void SetGameCoins(int coins);
  void SetGameDiamonds(int diamond);
  void SetGameGems(int Gems);
  void SetGameReward(int coins, int diamond, int Gems);
  int GetGameCoins();
  int GetGameDiamonds();
  int GetGameGems();

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  static void Reflect(eng::ClassBuilder<Wallet>& c);


 private:
  void Add(const char* key, int amount);
};

}  // namespace game
