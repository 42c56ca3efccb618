// The game's edits in the weapon kits, on the real gameplay scene: the weapon by mode, what a shot or an
// arrow does by layer, running dry, the draw gauges, the watermelon count and the bullet kit's hit gate.
#include "game/weapons/weapon_hooks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/targets/breakable_object.h"
#include "game/level/game_manager.h"
#include "game/level/level_manager.h"
#include "game/level/objective_handler.h"
#include "game/progress/keys.h"
#include "kits/bulletcam/bullet.h"
#include "kits/bulletcam/bullet_edits.h"
#include "kits/fps/hit_receivers.h"
#include "kits/fps/fps_arrow.h"
#include "kits/fps/fps_edits.h"
#include "kits/fps/fps_input.h"
#include "kits/fps/fps_player.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;
using testing_support::Prefs;

class WeaponHooksTest : public ::testing::Test {
 protected:
  // A level of the mode, frozen behind Play unless `play`.
  GameSession& Open(int mode, int level, bool play = true, Prefs extra = {}) {
    bool bow = mode == keys::kBowMode;
    Prefs prefs{{keys::kMode, std::to_string(mode)},
                {bow ? keys::kCurrentLevel : keys::kCurrentLevel1, std::to_string(level)}};
    prefs.insert(prefs.end(), extra.begin(), extra.end());
    session.emplace(data.path(), "GamePlay 7", prefs);
    GameSession& s = *session;
    s.Seconds(0.7);
    if (play) {
      s.Tap("UiCanvas/Play");
      s.Seconds(1.8);  // past the intro: counting has begun
    }
    return s;
  }
  kit::FpsPlayer& Player() { return *kit::FpsPlayer::instance; }
  kit::FpsWeapon& Weapon() { return *Player().activeWeapon(); }
  eng::SceneObject& Target(int k) { return *session->world().FindByName("Level Targets")->Find("Target " + std::to_string(k)); }
  bool Failed() { return session->Shown("UiCanvas/Failed"); }
  kit::FpsArrow& Arrow() { return *session->world().Create("Arrow")->Add<kit::FpsArrow>(); }
  // The level's player gets the game's edits with each failure call counted in `calls`.
  void CountFailures(int& calls) {
    counted = weapon_hooks::WeaponKitEdits();
    counted.FinalDie = [&calls](kit::FpsWeapon& w) {
      ++calls;
      weapon_hooks::WeaponKitEdits().FinalDie(w);
    };
    Player().edits = &counted;
  }

  testing_support::TempDir data;
  testing_support::LogCapture log;
  kit::FpsEdits counted;  // outlives the session, whose player may point to it
  std::optional<GameSession> session;
};

eng::RayHit HitOn(eng::SceneObject& o) {
  eng::RayHit hit;
  hit.object = &o;
  hit.point = o.transform().position();
  return hit;
}

TEST_F(WeaponHooksTest, TheModeChoosesTheWeaponAndTheStoredChoiceItsStats) {
  struct Case {
    int mode;
    int slot;
  };
  for (Case c : {Case{0, 2}, Case{1, 8}, Case{7, 8}}) {  // another mode keeps the designer's index (the bow)
    SCOPED_TRACE(c.mode);
    Open(c.mode, 1, false);
    EXPECT_EQ(Player().currentWeapon, c.slot);
    EXPECT_TRUE(Player().weapons[c.slot]->activeInHierarchy());
    session.reset();
  }
  // Each stored model has its own numbers.
  float previous = -1;
  for (int gun = 0; gun < 4; ++gun) {
    Open(0, 1, false, {{keys::kGun, std::to_string(gun)}});
    EXPECT_NE(Weapon().damage, previous);
    EXPECT_GE(Weapon().bulletsLeft + Weapon().ammo, 12 + 3) << "magazine and reserve win any level";
    previous = Weapon().damage;
    session.reset();
  }
  for (int bow = 0; bow < 4; ++bow) {
    Open(1, 1, false, {{keys::kBow, std::to_string(bow)}});
    EXPECT_GE(Weapon().ammo, 12 + 4);
    session.reset();
  }
}

TEST_F(WeaponHooksTest, AWeaponNotOwnedFallsBackToTheFirst) {
  Open(0, 1, false);
  kit::FpsPlayer& p = Player();
  p.weapons[2]->Get<kit::FpsWeapon>()->owned = false;
  p.firstWeapon = 2;
  p.SelectWeapon(p.weapons[p.firstWeapon]->Get<kit::FpsWeapon>()->owned ? p.firstWeapon : 0);
  EXPECT_EQ(p.currentWeapon, 0);
  // A list too short for the gun's position is logged, not a crash.
  p.weapons.resize(1);
  weapon_hooks::WeaponKitEdits().chooseWeapon(p);
  EXPECT_TRUE(log.Has("no weapon at position 2"));
}

// Layer x gun/arrow x breakable x hanging fruit: which hits damage a target, and the gun's log lines.
TEST_F(WeaponHooksTest, TheHitDispatchGoesByLayer) {
  struct Case {
    int layer;
    bool arrow;
    bool fruit;
    bool breaks;
    const char* line;  // the gun's log line, or null
  };
  const Case cases[] = {
      {0, false, false, true, "Broken1"}, {1, false, false, true, "Broken3"}, {2, false, false, false, nullptr},
      {13, false, false, false, nullptr}, {0, false, true, false, nullptr},   {0, true, false, true, nullptr},
      {1, true, false, true, nullptr},    {2, true, false, false, nullptr},   {13, true, false, false, nullptr},
      {0, true, true, false, nullptr},    {1, false, true, true, "Broken2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "layer " << c.layer << (c.arrow ? " arrow" : " gun") << (c.fruit ? " fruit" : ""));
    Open(c.arrow ? 1 : 0, 1);
    eng::SceneObject& t = Target(1);
    t.SetLayer(c.layer);
    if (c.fruit) t.Add<kit::HangingFruit>();
    log.lines.clear();
    eng::RayHit hit = HitOn(t);
    if (c.arrow) {
      weapon_hooks::WeaponKitEdits().arrowHit(Arrow(), hit, 5);
    } else {
      weapon_hooks::WeaponKitEdits().gunHit(Weapon(), hit, 5);
    }
    EXPECT_EQ(t.Get<BreakableObject>()->isBroken(), c.breaks);
    if (c.line) {
      EXPECT_TRUE(log.Has(c.line));
    } else if (!c.arrow) {
      EXPECT_FALSE(log.Has("Broken"));
    }
    session.reset();
  }
}

TEST_F(WeaponHooksTest, ACharacterOnLayer13IsCountedOnceWithTheDeathLines) {
  Open(0, 1);
  eng::SceneObject& t = Target(2);
  t.SetLayer(weapon_hooks::kCharacterLayer);
  auto* c = t.Add<kit::CharacterDamage>();
  c->hitPoints = 1;
  int before = game::session.scene.objectiveHandler->Enemies;
  weapon_hooks::WeaponKitEdits().gunHit(Weapon(), HitOn(t), 5);
  weapon_hooks::WeaponKitEdits().gunHit(Weapon(), HitOn(t), 5);
  EXPECT_EQ(game::session.scene.objectiveHandler->Enemies, before - 1);
  EXPECT_TRUE(log.Has("Enemy killedddddd"));
}

TEST_F(WeaponHooksTest, EveryArrowIntoAMelonCountsIt) {
  Open(1, 6);  // melon levels
  eng::SceneObject* melon = session->world().FindByTag("watermelon");
  ASSERT_TRUE(melon);
  EXPECT_EQ(game::session.level.melonsHit, 0);
  for (int i = 1; i <= 2; ++i) {
    weapon_hooks::WeaponKitEdits().arrowHit(Arrow(), HitOn(*melon), 5);
    EXPECT_EQ(game::session.level.melonsHit, i);
  }
  EXPECT_TRUE(log.Has("melonTag = watermelon"));
  EXPECT_TRUE(log.Has("melonCount = 1"));
}

// A level fails for ammunition only once no shot can still be fired or land, and only with targets left.
TEST_F(WeaponHooksTest, OutOfShotsFailsOnlyWhenNothingCanStillBeFiredOrLand) {
  struct Case {
    const char* name;
    int mode;
    int loaded, reserve;
    bool targetsLeft;
    bool arrowInFlight;  // bow: the last arrow is loosed just before
    bool fails;
  };
  const Case cases[] = {
      {"gun: magazine empty, reserve left", 0, 0, 30, true, false, false},
      {"gun: a reload under way", 0, 0, 2, true, false, false},
      {"gun: magazine and reserve empty", 0, 0, 0, true, false, true},
      {"gun: empty, no targets left", 0, 0, 0, false, false, false},
      {"bow: the last arrow in flight, then landed", 1, 1, 1, true, true, true},
      {"bow: no arrow left", 1, 0, 0, true, false, true},
      {"bow: no arrow, no targets left", 1, 0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.mode, 1);
    kit::FpsWeapon& w = Weapon();
    int calls = 0;
    CountFailures(calls);
    if (!c.targetsLeft) game::session.scene.objectiveHandler->Enemies = 0;
    w.bulletsLeft = c.loaded;
    w.ammo = c.reserve;
    if (c.arrowInFlight) {
      // Aim over the targets at the sky, then loose the last arrow through the real fire button.
      session->world().FindByTag("MainCamera")->transform().SetRotation(eng::Euler({-30, 0, 0}));
      eng::Rect r = game::session.scene.levelManager->gameplayBtns[0]->Get<eng::UiRect>()->screenRect();
      session->app().input().TouchDown(1, r.x + r.width / 2, r.y + r.height / 2);
      session->Seconds(0.3);
      session->app().input().TouchUp(1, r.x + r.width / 2, r.y + r.height / 2);
      session->Frames(2);
      ASSERT_EQ(w.ammo, 0);
      ASSERT_EQ(w.arrowsInFlight(), 1);
      session->Seconds(0.5);  // real seconds, in the launch's slow motion
      EXPECT_FALSE(Failed()) << "the check waits for the arrow";
      session->Until([&] { return w.arrowsInFlight() == 0; }, 20);
      ASSERT_EQ(w.arrowsInFlight(), 0);
    }
    session->Frames(2);
    EXPECT_FALSE(Failed());
    bool reloads = c.mode == 0 && c.reserve > 0;
    if (reloads) {
      EXPECT_TRUE(w.reloading);
    }
    session->Seconds(3);
    EXPECT_EQ(Failed(), c.fails);
    EXPECT_EQ(calls, c.fails ? 1 : 0);
    if (reloads) {
      EXPECT_EQ(w.bulletsLeft, std::min(c.reserve, w.bulletsPerClip)) << "reloaded";
    }
    session.reset();
  }
}

TEST_F(WeaponHooksTest, AtTimeScaleZeroOneFailureCallWaits) {
  Open(0, 1);
  int calls = 0;
  CountFailures(calls);
  session->world().clock.SetScale(0);
  Weapon().bulletsLeft = 0;
  Weapon().ammo = 0;
  session->Frames(120);
  EXPECT_EQ(calls, 0);
  session->world().clock.SetScale(1);
  session->Seconds(0.3);
  EXPECT_EQ(calls, 1) << "120 frozen frames leave one call, not 120";
  EXPECT_TRUE(Failed());
}

TEST_F(WeaponHooksTest, DrawingFillsBothGaugesUntilTheRelease) {
  Open(1, 1);
  LevelManager* level = game::session.scene.levelManager;
  auto fill = [&](int i) { return level->gameplayBtns[i]->Get<eng::Image>()->fill; };
  kit::FpsInput* input = Player().object().Get<kit::FpsInput>();
  session->world().clock.SetScale(1);
  // Hold the bow's fire button through the real touch path for 0.4 s.
  eng::SceneObject* fire = level->gameplayBtns[0].get();
  eng::Rect r = fire->Get<eng::UiRect>()->screenRect();
  session->app().input().TouchDown(1, r.x + r.width / 2, r.y + r.height / 2);
  session->Frames(1);
  double start = session->world().clock.time;
  session->Seconds(0.4);
  float held = static_cast<float>(session->world().clock.time - start);
  EXPECT_NEAR(fill(7), held, 0.02);
  EXPECT_NEAR(fill(8), held, 0.02);
  EXPECT_TRUE(input->fireHold);
  session->app().input().TouchUp(1, r.x + r.width / 2, r.y + r.height / 2);
  session->Frames(2);
  EXPECT_EQ(fill(7), 0);
  EXPECT_EQ(fill(8), 0);
  EXPECT_EQ(Weapon().shots, 1);
}

// The HUD's count reads the weapon in hand: loaded / reserve rounds for the gun, arrows left for the bow.
TEST_F(WeaponHooksTest, TheHudCountsTheShotsLeft) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode == 0 ? "gun" : "bow");
    GameSession& s = Open(mode, 1);
    ASSERT_TRUE(s.Shown("UiCanvas/Controls/Ammo"));
    auto label = [&](const char* name) { return s.Find(std::string("UiCanvas/Controls/Ammo/") + name)->Get<eng::Label>()->text; };
    kit::FpsWeapon& w = Weapon();
    int reserve = w.ammo;
    if (mode == 0) {
      EXPECT_EQ(label("Caption"), "ROUNDS");
      EXPECT_EQ(label("Count"), std::to_string(w.bulletsLeft) + " / " + std::to_string(reserve));
      s.Tap("UiCanvas/Controls/Fire");
      s.Frames(2);
      EXPECT_EQ(label("Count"), std::to_string(w.bulletsPerClip - 1) + " / " + std::to_string(reserve));
    } else {
      EXPECT_EQ(label("Caption"), "ARROWS");
      EXPECT_EQ(label("Count"), std::to_string(reserve));
      w.ammo = 3;
      s.Frames(2);
      EXPECT_EQ(label("Count"), "3");
    }
    session.reset();
  }
  // The rifle shows its own rounds.
  Open(0, 1, true, {{keys::kGun, "3"}});
  EXPECT_FALSE(session->Shown("UiCanvas/Controls/Ammo"));
}

// The weapon the success dialog reads goes with its scene; a newer one stays.
TEST_F(WeaponHooksTest, TheLastWeaponGoesWithItsScene) {
  Open(0, 1, false);
  ASSERT_NE(game::session.scene.weapon, nullptr);
  kit::FpsWeapon* first = game::session.scene.weapon;
  session.reset();
  EXPECT_EQ(game::session.scene.weapon, nullptr);
  Open(1, 1, false);
  kit::FpsWeapon* second = game::session.scene.weapon;
  ASSERT_NE(second, nullptr);
  weapon_hooks::WeaponKitEdits().weaponDestroyed(*first);  // an older weapon going leaves the newer one
  EXPECT_EQ(game::session.scene.weapon, second);
}

TEST_F(WeaponHooksTest, TheHitGateCountsOneBulletHitInThreeSeconds) {
  Open(0, 1);
  eng::SceneObject& plain = *session->world().Create("Dummy");
  int before = game::session.scene.objectiveHandler->Enemies;
  auto& gate = weapon_hooks::BulletKitEdits().hitStep;
  kit::HitReceiver* receiver = plain.Add<kit::BodyHitReceiver>();
  EXPECT_TRUE(gate(*receiver, HitOn(plain)));
  session->Seconds(1);
  EXPECT_FALSE(gate(*receiver, HitOn(plain))) << "a closed gate leaves no decay effect";
  EXPECT_EQ(game::session.scene.objectiveHandler->Enemies, before - 1);
  EXPECT_TRUE(log.Has("Its Hit "));
  session->Seconds(2.2);
  EXPECT_TRUE(game::session.level.hitGateOpen);
  // A breakable target counts by its own break, not by the gate.
  EXPECT_TRUE(gate(*receiver, HitOn(Target(1))));
  EXPECT_TRUE(game::session.level.hitGateOpen);
}

TEST_F(WeaponHooksTest, ALevelStartOpensAGateLeftClosed) {
  Open(0, 1);
  game::session.level.hitGateOpen = false;  // a hit counted just before leaving the scene
  session.reset();
  Open(0, 2, false);
  EXPECT_TRUE(game::session.level.hitGateOpen);
}

// The look asks for a locked cursor whenever time runs, the success dialog included; the mouse turns the
// view only while the controls show, so the dialog's buttons still take clicks.
TEST_F(WeaponHooksTest, TheMouseLooksOnlyWhileNoDialogShows) {
  GameSession& s = Open(0, 1, false);
  eng::Input& input = s.app().input();
  EXPECT_FALSE(input.relativeMouse()) << "frozen behind Play";
  eng::Rect r = s.Find("UiCanvas/Play")->Get<eng::UiRect>()->screenRect();
  input.MouseMove(r.x + r.width / 2, r.y + r.height / 2);  // a click, not a finger
  input.MouseButton(eng::Input::kLeftButton, true);
  s.Frames(1);
  input.MouseButton(eng::Input::kLeftButton, false);
  s.Frames(3);
  ASSERT_FALSE(s.Shown("UiCanvas/Play"));
  EXPECT_TRUE(input.relativeMouse());
  for (int k = 1; k <= 3; ++k) Target(k).Get<BreakableObject>()->ApplyDamage(5);
  s.Until([&] { return s.Shown("UiCanvas/Success"); }, 10);
  ASSERT_TRUE(s.Shown("UiCanvas/Success"));
  s.Frames(2);
  EXPECT_GT(s.world().clock.scale, 0) << "the success dialog leaves time running";
  EXPECT_FALSE(input.relativeMouse());
  EXPECT_TRUE(input.mouseAsTouch());
}

}  // namespace
}  // namespace game
