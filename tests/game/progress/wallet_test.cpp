// The currency store, the defaults of the saved keys and the ranges they read in.
#include "game/progress/wallet.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <fmt/format.h>

#include "engine/platform/app.h"
#include "engine/platform/command_line.h"
#include "game/progress/keys.h"
#include "game/progress/mode.h"
#include "game/register.h"
#include "tests/common/support.h"

namespace game {
namespace {

// Runs a headless app on an empty data folder. The members are destroyed in reverse order, so the
// app goes before the log capture and the folder that it uses.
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
  // Has is asked here because a read with a default of 0 could not tell a missing key from a
  // stored 0.
  EXPECT_FALSE(s.Has(keys::kCurrentLevel));
  EXPECT_FALSE(s.Has(keys::kCurrentLevel1));
}

TEST_F(CurrencyTest, CountersAddAndSaturate) {
  auto* m = app->world().Create("Prefs")->Add<Wallet>();
  ASSERT_EQ(Wallet::Instance(), m);
  // The setters add to the balance instead of replacing it: 10 + 10 - 30 leaves -10, so a balance
  // may go below zero.
  m->SetGameCoins(10);
  m->SetGameCoins(10);
  m->SetGameCoins(-30);
  EXPECT_EQ(m->GetGameCoins(), -10);
  EXPECT_EQ(app->store().GetInt(keys::kCoins), -10);

  // The reward adds to three balances in the order coins, diamonds, gems; the coins go from -10 to
  // -5.
  m->SetGameReward(5, 6, 7);
  EXPECT_EQ(m->GetGameCoins(), -5);
  EXPECT_EQ(m->GetGameDiamonds(), 6);
  EXPECT_EQ(m->GetGameGems(), 7);

  // The 7 gems already there would overflow the sum, so it stops at INT_MAX.
  m->SetGameGems(INT_MAX);
  EXPECT_EQ(m->GetGameGems(), INT_MAX);
  // The first call still fits, as 6 + INT_MIN is in range. The second one would fall below and has
  // to stop at INT_MIN.
  m->SetGameDiamonds(INT_MIN);
  m->SetGameDiamonds(INT_MIN);
  EXPECT_EQ(m->GetGameDiamonds(), INT_MIN);
}

TEST_F(CurrencyTest, DuplicateRemovesItselfAndStartLogsOnce) {
  auto* first = app->world().Create("Prefs")->Add<Wallet>();
  // The Ref turns false once its object is gone, where a raw pointer would dangle.
  eng::Ref<eng::SceneObject> second(app->world().Create("Prefs 2"));
  second->Add<Wallet>();
  // The first wallet keeps its place at once, though the duplicate's object stays until the frame
  // has run.
  EXPECT_EQ(game::session.scene.wallet, first);
  Frame();
  EXPECT_FALSE(second) << "the duplicate's object is gone after the frame";
  EXPECT_EQ(Wallet::Instance(), first);
  // A second frame gives a repeated start the chance to show in the log.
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
  // The removal is checked after a frame; the next call to Instance then makes a new wallet.
  Frame();
  EXPECT_EQ(game::session.scene.wallet, nullptr);
  EXPECT_NE(Wallet::Instance(), nullptr);
}

// A hand-edited store: ints outside what the game makes read as the nearest end, once logged; in range, as stored.
TEST(KeyRangeTest, StoredIntsReadClampedToTheGamesKeyTable) {
  // The value put into the store and the value the game should read: gun 9 reads as 3, level -3 as
  // 1.
  struct Case {
    const char* key;
    int stored, read;
  };
  const Case cases[] = {
      {keys::kLevelOpen1, -3, 1},          {keys::kLevelOpen1, INT_MAX, 20},    {keys::kLevelOpen1, 7, 7},
      {keys::kLevelOpen, INT_MIN, 1},      {keys::kLevelOpen, 999, 24},         {keys::kLevelOpen, 24, 24},
      {keys::kCurrentLevel1, -1, 0},       {keys::kCurrentLevel1, INT_MAX, kHighestLevelNumber},
      {keys::kCurrentLevel1, 21, 21},      {keys::kCurrentLevel, 26, 26},       {keys::kGun, -1, 0},
      {keys::kGun, 9, 3},                  {keys::kBow, 2, 2},                  {keys::kSelectedHorse, 40, 3},
      {keys::kPlayerselect1, -5, 0},       {keys::kCashin, -50, 0},             {keys::kCashin, INT_MAX, INT_MAX},
      {keys::kCashin, 130, 130},           {keys::kRateSeen, INT_MIN, 0},       {keys::kRateSeen, 2, 2},
      {keys::kOnfail, 5, 4},               {keys::kOnfail, 3, 3},               {keys::kRated, 2, 1},
      {keys::kInventoryStoredToLoad, -1, 0}, {keys::kBulletCam, 7, 1},          {"AdsConsent", -2, 0},
      // No range: any mode number is neither mode, and the currencies take the whole int range.
      {keys::kMode, 7, 7},                 {keys::kCoins, INT_MIN, INT_MIN},    {keys::kGems, INT_MAX, INT_MAX},
  };
  eng::Setup setup;
  Register(setup);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.key << "=" << c.stored);
    testing_support::TempDir dir;
    testing_support::LogCapture log;
    // The start value goes in as text through setPrefs, and Start gets the key table, which holds
    // the ranges.
    eng::App app(eng::AppOptions{
        .headless = true, .dataDir = dir.path(), .setPrefs = {{c.key, std::to_string(c.stored)}}});
    ASSERT_TRUE(app.Start(setup.prefTypes));
    // The default of -99 is no row's expected value, so a missing key would fail. The second read
    // must give the same value without a second warning.
    EXPECT_EQ(app.store().GetInt(c.key, -99), c.read);
    EXPECT_EQ(app.store().GetInt(c.key, -99), c.read);
    int warned = 0;
    // The quotes belong to the search, so that a key whose name begins with another key's name is
    // not counted for it.
    for (auto& l : log.lines) warned += l.find(std::string("\"") + c.key + "\" holds") != std::string::npos;
    EXPECT_EQ(warned, c.stored == c.read ? 0 : 1);
    if (c.stored != c.read) {
      EXPECT_TRUE(log.Has(fmt::format("\"{}\" holds {}, out of range: read as {}", c.key, c.stored, c.read)));
    }
  }
}

}  // namespace
}  // namespace game
