// The player's weapon choice at creation: the first weapon when owned, else the first of the list; bad
// indexes and entries are logged once and skipped.
#include <gtest/gtest.h>

#include "tests/kits/fps/fps_fixture.h"

namespace {

using fps_testing::FpsTest;

struct SelectionCase {
  const char* name;
  int count;
  int firstWeapon;
  int notOwned;       // index of a weapon marked not owned, -1 none
  int withoutWeapon;  // index of an entry whose object has no weapon, -1 none
  int expected;       // currentWeapon
  const char* logged;  // part of a log line, or "" for none
};

class WeaponSelectionTest : public FpsTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(WeaponSelectionTest, SelectsTheFirstOwnedWeaponOrTheFirstOfTheList) {
  const SelectionCase& c = GetParam();
  Player(c.count, [&](int i, kit::FpsWeapon& w) { w.owned = i != c.notOwned; },
         [&](kit::FpsPlayer& p) {
           p.firstWeapon = c.firstWeapon;
           if (c.withoutWeapon >= 0) p.weapons[c.withoutWeapon] = world.Create("Empty");
         });
  EXPECT_EQ(player->currentWeapon, c.expected);
  for (int i = 0; i < c.count; ++i) {
    if (i != c.withoutWeapon) {
      EXPECT_EQ(weapons[i]->object().activeSelf(), i == c.expected) << "weapon " << i;
    }
  }
  if (*c.logged) {
    EXPECT_TRUE(log.Has(c.logged));
  }
  Frames(3);  // a player with a bad list keeps running
  EXPECT_EQ(player->activeWeapon(), c.expected >= 0 ? weapons[c.expected] : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeaponSelectionTest,
    ::testing::Values(SelectionCase{"OwnedFirst", 3, 2, -1, -1, 2, ""},
                      SelectionCase{"NotOwnedFallsBackToZero", 3, 2, 2, -1, 0, ""},
                      SelectionCase{"BeyondTheList", 2, 8, -1, -1, 0, "weapon 8 is beyond the weapon list"},
                      SelectionCase{"NegativeIndex", 2, -1, -1, -1, 0, "weapon -1 is beyond the weapon list"},
                      SelectionCase{"FirstEntryWithoutWeapon", 3, 1, -1, 1, 0, "weapon 1 has no weapon"},
                      SelectionCase{"NothingToSelect", 0, 2, -1, -1, -1, "weapon 2 is beyond the weapon list"},
                      SelectionCase{"EntryZeroWithoutWeapon", 2, 0, -1, 0, -1, "weapon 0 has no weapon"}),
    [](const auto& info) { return info.param.name; });

TEST_F(FpsTest, TheGameChoosesTheWeaponBeforeTheKitSelects) {
  std::vector<bool> activeWhenChosen;
  edits.chooseWeapon = [&](kit::FpsPlayer& p) {
    for (auto& w : p.weapons) activeWhenChosen.push_back(w->activeSelf());
    p.firstWeapon = 2;
  };
  Player(3);
  EXPECT_EQ(activeWhenChosen, std::vector<bool>(3, false));  // the list was set up first
  EXPECT_EQ(player->currentWeapon, 2);
  EXPECT_EQ(kit::FpsPlayer::instance, player);
}

TEST_F(FpsTest, SelectWeaponSwitchesAndIgnoresBadIndexesLoggingOnce) {
  Player(3);
  player->SelectWeapon(1);
  EXPECT_EQ(player->currentWeapon, 1);
  EXPECT_FALSE(weapons[0]->object().activeSelf());
  EXPECT_TRUE(weapons[1]->object().activeSelf());
  player->SelectWeapon(7);
  player->SelectWeapon(7);
  EXPECT_EQ(player->currentWeapon, 1);
  EXPECT_TRUE(weapons[1]->object().activeSelf());
  int lines = 0;
  for (auto& l : log.lines) lines += l.find("weapon 7") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(FpsTest, EachWeaponReportsItsCreationToTheGameWhenFirstActive) {
  std::vector<kit::FpsWeapon*> created;
  edits.weaponCreated = [&](kit::FpsWeapon& w) { created.push_back(&w); };
  Player(2, {}, [](kit::FpsPlayer& p) { p.firstWeapon = 1; });
  // The list is put away before the weapons wake, so the one taken is the most recent.
  EXPECT_EQ(created, (std::vector<kit::FpsWeapon*>{weapons[1]}));
  player->SelectWeapon(0);
  player->SelectWeapon(1);
  EXPECT_EQ(created, (std::vector<kit::FpsWeapon*>{weapons[1], weapons[0]}));
}

TEST_F(FpsTest, APlayerDestroyedClearsItsInstanceOnlyWhenItIsStillIt) {
  Player(1);
  eng::SceneObject* other = world.Create("Other");
  other->SetActive(false);
  auto* second = other->Add<kit::FpsPlayer>();
  other->SetActive(true);
  EXPECT_EQ(kit::FpsPlayer::instance, second);
  world.Remove(*playerObj);
  Frame();
  EXPECT_EQ(kit::FpsPlayer::instance, second);
  world.Remove(*other);
  Frame();
  EXPECT_EQ(kit::FpsPlayer::instance, nullptr);
}

}  // namespace
