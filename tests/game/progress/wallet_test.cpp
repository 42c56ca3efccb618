// The currency store and the defaults of the saved keys.
#include "game/progress/wallet.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/platform/app.h"
#include "game/progress/keys.h"
#include "game/register.h"
#include "tests/common/support.h"

namespace game {
namespace {

class CurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTypes();
    app = std::make_unique<eng::App>(eng::AppOptions{.headless = true, .dataDir = dir.path()});
    ASSERT_TRUE(app->Start());
  }
  void Frame() { app->RunFrame(); }

  testing_support::TempDir dir;
  testing_support::LogCapture log;
  std::unique_ptr<eng::App> app;
};

TEST_F(CurrencyTest, DefaultsOfAnEmptyStore) {
  eng::Store& s = app->store();
  EXPECT_EQ(s.GetInt(keys::kMode, 0), keys::kGunMode);
  EXPECT_EQ(s.GetInt(keys::kGun, 0), 0);
  EXPECT_EQ(s.GetInt(keys::kBow, 0), 0);
  EXPECT_EQ(s.GetFloat(keys::kQuality, 0), 0.0f);
  EXPECT_EQ(s.GetInt(keys::kLevelOpen1, 0), 0);
  EXPECT_FALSE(s.Has(keys::kCurrentLevel));
  EXPECT_FALSE(s.Has(keys::kCurrentLevel1));
}

TEST_F(CurrencyTest, CountersAddAndSaturate) {
  auto* m = app->world().Create("Prefs")->Add<Wallet>();
  ASSERT_EQ(Wallet::Instance(), m);
  m->SetGameCoins(10);
  m->SetGameCoins(10);
  m->SetGameCoins(-30);
  EXPECT_EQ(m->GetGameCoins(), -10);
  EXPECT_EQ(app->store().GetInt(keys::kCoins), -10);

  m->SetGameReward(5, 6, 7);
  EXPECT_EQ(m->GetGameCoins(), -5);
  EXPECT_EQ(m->GetGameDiamonds(), 6);
  EXPECT_EQ(m->GetGameGems(), 7);

  m->SetGameGems(INT_MAX);
  EXPECT_EQ(m->GetGameGems(), INT_MAX);
  m->SetGameDiamonds(INT_MIN);
  m->SetGameDiamonds(INT_MIN);
  EXPECT_EQ(m->GetGameDiamonds(), INT_MIN);
}

TEST_F(CurrencyTest, DuplicateRemovesItselfAndStartLogsOnce) {
  auto* first = app->world().Create("Prefs")->Add<Wallet>();
  eng::Ref<eng::SceneObject> second(app->world().Create("Prefs 2"));
  second->Add<Wallet>();
  EXPECT_EQ(game::session.scene.wallet, first);
  Frame();
  EXPECT_FALSE(second) << "the duplicate's object is gone after the frame";
  EXPECT_EQ(Wallet::Instance(), first);
  Frame();
  int logged = 0;
  for (auto& l : log.lines) logged += l == "initialized PlayerPrefManager";
  EXPECT_EQ(logged, 1);
}

TEST_F(CurrencyTest, InstanceIsMadeWhenNoneExistsAndClearedOnRemoval) {
  Wallet* m = Wallet::Instance();
  ASSERT_NE(m, nullptr);
  m->SetGameCoins(3);
  EXPECT_EQ(app->store().GetInt(keys::kCoins), 3);
  app->world().Remove(m->object());
  Frame();
  EXPECT_EQ(game::session.scene.wallet, nullptr);
  EXPECT_NE(Wallet::Instance(), nullptr);
}

}  // namespace
}  // namespace game
