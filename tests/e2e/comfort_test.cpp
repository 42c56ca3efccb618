// The comfort settings on the real scenes: each key's default and range, the look speed and inverted look on
// every look path, the mirrored controls, labels grown to the text size without running out of their boxes,
// and the panel's choices kept across a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "game/frontend/comfort_panel.h"
#include "game/frontend/text_sizer.h"
#include "game/input/left_hand_layout.h"
#include "game/input/smooth_mouse_look.h"
#include "game/progress/comfort.h"
#include "game/progress/keys.h"
#include "game/rifle/rifle_pads.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;
using testing_support::Prefs;

// Runs the menu and gameplay scenes in a GameSession with preset stored keys and measures what the
// comfort settings change. The look and mirror tests go through helpers that open a session on a
// data folder of their own, press Play, measure and return plain numbers; the test then compares a
// run at the defaults with a run that has one setting changed. The text size and panel tests stay
// in the menu and read its live labels, sliders and toggles. In the restart test two sessions
// share one data folder, which is what carries the choices over.
constexpr const char* kPlay = "UiCanvas/Play";

// Gun level 1 after Play; `extra` adds stored keys.
GameSession& Open(std::optional<GameSession>& s, const std::string& data, Prefs extra, int gun = 0) {
  Prefs prefs{{keys::kMode, "0"}, {keys::kGun, std::to_string(gun)}, {keys::kCurrentLevel1, "1"},
              {keys::kLevelOpen1, "1"}};
  // ControlRects relies on this order: for the bow its kMode "1" follows the "0" above and
  // replaces it.
  prefs.insert(prefs.end(), extra.begin(), extra.end());  // later ones win
  // The session is built inside the caller's optional, so the returned reference is valid only
  // while that optional holds it. Callers declare their TempDir before the optional, so the folder
  // is destroyed after the session that uses it.
  s.emplace(data, "GamePlay 7", prefs);
  s->Until([&] { return s->Shown(kPlay); }, 2);
  return *s;
}

// Presses Play with the pointer, not with Tap, because the look helpers go on to feed mouse
// movement. An ASSERT here ends only this function; the calling helper carries on and the test is
// still marked as failed.
void PlayWithTheMouse(GameSession& s) {
  eng::Rect r = s.Find(kPlay)->Get<eng::UiRect>()->screenRect();
  s.app().input().MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  // Move, press and release each get a frame of their own, so the button is seen pointed at, then
  // held, then let go.
  s.Frames(1);
  s.app().input().MouseButton(eng::Input::kLeftButton, true);
  s.Frames(1);
  s.app().input().MouseButton(eng::Input::kLeftButton, false);
  s.Frames(3);
  ASSERT_FALSE(s.Shown(kPlay));
}

// The first half reads a store with no comfort keys, the second writes one key at a time and reads
// everything back through ReadComfort.
TEST(ComfortSettings, EachKeyHasItsDefaultAndReadsWithinItsRange) {
  testing_support::TempDir data;
  GameSession s(data.path(), "MainMenu");
  Comfort fresh = ReadComfort(&s.store());
  EXPECT_EQ(fresh.lookSpeed, 1);
  EXPECT_FALSE(fresh.invertLook);
  EXPECT_FALSE(fresh.leftHanded);
  EXPECT_TRUE(fresh.vibrateOnShot);
  EXPECT_TRUE(fresh.vibrateOnHit);
  EXPECT_EQ(fresh.textSize, 100);

  // Every setting is compared as a float, so one table serves speeds, sizes and switches: on reads
  // as 1, off as 0.
  struct Row {
    const char* key;
    float stored;
    float read;
  };
  // Speeds are held to 0.25 to 4 and text sizes to 100 to 150, so 9 reads as 4 and 40 reads as
  // 100. For the switches 7 and 5 read as on but -3 as off, so a plain "not zero" check would fail
  // here.
  const Row rows[] = {
      {keys::kLookSens, 0.1f, 0.25f}, {keys::kLookSens, 9, 4},     {keys::kLookSens, 2.5f, 2.5f},
      {keys::kTextSize, 40, 100},     {keys::kTextSize, 300, 150}, {keys::kTextSize, 125, 125},
      {keys::kInvertLook, 7, 1},      {keys::kLeftHand, -3, 0},    {keys::kHapticShot, 0, 0},
      {keys::kHapticHit, 5, 1},
  };
  // Values from earlier rows stay in the store; that does no harm, as each row looks only at the
  // setting of its own key.
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.key << "=" << row.stored);
    eng::Store& store = s.store();
    // The look speed is the one key stored as a float. The others are stored as ints, and their
    // table values are whole, so the cast loses nothing.
    if (std::string(row.key) == keys::kLookSens)
      store.SetFloat(row.key, row.stored);
    else
      store.SetInt(row.key, static_cast<int>(row.stored));
    Comfort c = ReadComfort(&store);
    // The last branch takes whatever key is left, which is kHapticHit; a new key in the table
    // needs a branch of its own.
    float read = std::string(row.key) == keys::kLookSens   ? c.lookSpeed
                 : std::string(row.key) == keys::kTextSize ? static_cast<float>(c.textSize)
                 : std::string(row.key) == keys::kInvertLook ? c.invertLook
                 : std::string(row.key) == keys::kLeftHand   ? c.leftHanded
                 : std::string(row.key) == keys::kHapticShot ? c.vibrateOnShot
                                                             : c.vibrateOnHit;
    EXPECT_EQ(read, row.read);
  }
  // Comparisons with NaN are false, so limiting to the range alone could let it through; it has to
  // be caught separately.
  s.store().SetFloat(keys::kLookSens, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(ReadComfort(&s.store()).lookSpeed, 1) << "not a number reads as the default";
}

// 30 frames of mouse movement on the gun's look: the yaw turned, and the pitch of one upward step.
struct Turn {
  // The two look helpers fill these from different sources, so only turns from the same helper can
  // be compared.
  float yaw = 0, pitch = 0;
};
Turn LookWithTheMouse(const Prefs& prefs) {
  testing_support::TempDir data;
  std::optional<GameSession> session;
  GameSession& s = Open(session, data.path(), prefs);
  auto* look = s.Get<SmoothMouseLook>("Player/Camera");
  PlayWithTheMouse(s);
  Turn t;
  // horizontalDelta is the turn of one frame, so it is read after each frame and summed: 30 frames
  // of 20 px make 600 px of movement.
  for (int i = 0; i < 30; ++i) {
    s.app().input().MouseDelta(20, 0);
    s.Frames(1);
    t.yaw += look->horizontalDelta;
  }
  // Taken as a difference, so the pitch the level starts with drops out. A negative y moves up the
  // screen.
  float pitch = look->rotationY;
  s.app().input().MouseDelta(0, -20);
  s.Frames(1);
  t.pitch = look->rotationY - pitch;
  return t;
}

TEST(ComfortSettings, TheLookSpeedScalesAndTheInvertFlipsTheGunAndBowLook) {
  testing_support::LogCapture log;
  Turn normal = LookWithTheMouse({});
  // Without a real turn to start from, the ratios below would hold for a look that never moves, as
  // 0 equals 2 * 0.
  ASSERT_GT(normal.yaw, 1);
  ASSERT_GT(normal.pitch, 0) << "up the screen looks up";
  Turn doubled = LookWithTheMouse({{keys::kLookSens, "2.0"}});
  EXPECT_NEAR(doubled.yaw, 2 * normal.yaw, 1e-3f);
  EXPECT_NEAR(doubled.pitch, 2 * normal.pitch, 1e-3f);
  // 0.25 is the lowest speed ReadComfort lets through, so a quarter of the turn is the slowest
  // look there is.
  Turn slow = LookWithTheMouse({{keys::kLookSens, "0.25"}});
  EXPECT_NEAR(slow.yaw, normal.yaw / 4, 1e-3f);
  Turn inverted = LookWithTheMouse({{keys::kInvertLook, "1"}});
  EXPECT_NEAR(inverted.yaw, normal.yaw, 1e-3f) << "only the vertical look turns over";
  EXPECT_NEAR(inverted.pitch, -normal.pitch, 1e-3f);
}

// The rifle's rig turns by its own look amounts: the same factor and flip apply there.
Turn LookThroughTheRifle(const Prefs& prefs) {
  testing_support::TempDir data;
  std::optional<GameSession> session;
  GameSession& s = Open(session, data.path(), prefs, keys::kRifle);
  PlayWithTheMouse(s);
  eng::SceneObject* rig = s.Find("Player/Sniper Rig");
  eng::SceneObject* head = s.Find("Player/Sniper Rig/Camera");
  Turn t;
  // The yaw is read from the rig and the pitch from the camera under it. The pitch is the camera's
  // local angle, so the rig's own turn does not enter it.
  glm::vec3 before = rig->transform().eulerAngles();
  float pitchBefore = head->transform().localEulerAngles().x;
  s.app().input().MouseDelta(20, 0);
  s.Frames(1);
  // Angles wrap at a full turn, so a plain subtraction could be off by 360: going from 359 to 2 is
  // a turn of 3, not -357.
  t.yaw = eng::DeltaAngle(before.y, rig->transform().eulerAngles().y);
  s.app().input().MouseDelta(0, -20);
  s.Frames(1);
  t.pitch = eng::DeltaAngle(pitchBefore, head->transform().localEulerAngles().x);
  return t;
}

TEST(ComfortSettings, TheLookSpeedScalesAndTheInvertFlipsTheRifleLook) {
  testing_support::LogCapture log;
  Turn normal = LookThroughTheRifle({});
  // Only the size is checked, since the sign depends on the rig's axes; the inverted run below
  // checks that the pitch changes sign.
  ASSERT_GT(std::abs(normal.yaw), 0.1f);
  ASSERT_GT(std::abs(normal.pitch), 0.1f);
  Turn doubled = LookThroughTheRifle({{keys::kLookSens, "2.0"}});
  EXPECT_NEAR(doubled.yaw, 2 * normal.yaw, 1e-2f);
  EXPECT_NEAR(doubled.pitch, 2 * normal.pitch, 1e-2f);
  Turn inverted = LookThroughTheRifle({{keys::kInvertLook, "1"}});
  EXPECT_NEAR(inverted.yaw, normal.yaw, 1e-2f);
  EXPECT_NEAR(inverted.pitch, -normal.pitch, 1e-2f);
}

// Each listed control lands on its mirror image: the same size, as far from the left edge as it was from the
// right. The gun's and the bow's buttons, and the rifle's touch pads, which it lays out itself.
std::vector<eng::Rect> ControlRects(bool leftHanded, int mode, int gun) {
  testing_support::TempDir data;
  std::optional<GameSession> session;
  Prefs prefs{{keys::kMode, std::to_string(mode)}, {keys::kCurrentLevel, "1"}, {keys::kLevelOpen, "1"}};
  if (leftHanded) prefs.push_back({keys::kLeftHand, "1"});
  GameSession& s = Open(session, data.path(), prefs, gun);
  // A tap, not a mouse click: in mouse mode the Fire, Reload and Zoom buttons are hidden, and the
  // active check below would fail.
  s.Tap(kPlay);
  s.Frames(2);
  EXPECT_EQ(s.Get<LeftHandLayout>("UiCanvas/Controls")->isMirrored(), leftHanded);
  std::vector<eng::Rect> out;
  // In each of the three lists the fire control comes first, because the test reads index 0 as the
  // fire button.
  if (gun == keys::kRifle) {
    auto* pads = s.Get<RiflePads>("Player/Sniper Rig");
    for (TouchPad* pad : {&pads->touchShoot, &pads->touchZoom, &pads->touchMove}) out.push_back(pad->AreaTouch);
    return out;
  }
  const char* gunControls[] = {"Fire", "Reload", "Zoom"};
  const char* bowControls[] = {"Bow Fire", "Bow Zoom", "Draw Gauge"};
  for (const char* name : mode == 1 ? bowControls : gunControls) {
    eng::SceneObject* o = s.Find(std::string("UiCanvas/Controls/") + name);
    EXPECT_TRUE(o && o->activeInHierarchy()) << name;
    // A missing control still adds an empty rectangle, so the indexes of the left and right lists
    // keep matching.
    out.push_back(o ? o->Get<eng::UiRect>()->screenRect() : eng::Rect{});
  }
  return out;
}

TEST(ComfortSettings, LeftHandedPlayMirrorsTheControlRectangles) {
  testing_support::LogCapture log;
  struct Row {
    const char* what;
    int mode, gun;
  };
  for (Row row : {Row{"gun", 0, 0}, Row{"bow", 1, 0}, Row{"rifle", 0, keys::kRifle}}) {
    SCOPED_TRACE(row.what);
    std::vector<eng::Rect> right = ControlRects(false, row.mode, row.gun), left = ControlRects(true, row.mode, row.gun);
    ASSERT_EQ(right.size(), left.size());
    for (size_t i = 0; i < right.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_GT(right[i].width, 0);
      // On a screen 1280 wide, a control at x 1100 and 100 wide ends 80 from the right edge, so
      // its mirror image starts at x 80.
      EXPECT_NEAR(left[i].x, 1280 - right[i].x - right[i].width, 0.5f);
      EXPECT_NEAR(left[i].y, right[i].y, 0.5f);
      EXPECT_NEAR(left[i].width, right[i].width, 0.5f);
      EXPECT_NEAR(left[i].height, right[i].height, 0.5f);
    }
    // The mirror relation reads the same both ways, so it would also hold with the two layouts
    // swapped. Comparing with the middle, 640, settles which is which.
    EXPECT_GT(right[0].x, 640) << "fire sits on the right by default";
    EXPECT_LT(left[0].x, 640);
  }
}

// At 150 % every label of the menu grows as far as its text fits: never below its own size, never past its box
// where its own size fitted, and the short ones by the whole half.
TEST(ComfortSettings, TheTextSizeGrowsLabelsWithoutRunningOutOfTheirBoxes) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "MainMenu", {{keys::kTextSize, "150"}});
  s.Find("Canvas/Settings")->SetActive(true);
  s.Find("Canvas/Comfort")->SetActive(true);
  // The panels were switched on directly, without taps; these frames let the labels be sized
  // before they are measured.
  s.Frames(3);
  auto* sizer = s.Get<TextSizer>("Canvas");
  const eng::FontSet& fonts = eng::Ui::Of(s.world())->fonts();
  int grewFully = 0, checked = 0;
  for (eng::Label* label : s.Find("Canvas")->GetAllInChildren<eng::Label>()) {
    if (label->text.empty()) continue;
    SCOPED_TRACE(label->object().Path() + " \"" + label->text + "\"");
    // fontSize already holds the grown size, so the label's own size has to come from the sizer.
    float base = sizer->baseSizeOf(*label);
    EXPECT_GE(label->fontSize, base);
    // Sizes are rounded to whole numbers: a base of 25 may grow to 37.5, which rounds to 38.
    EXPECT_LE(label->fontSize, std::round(base * 1.5f));
    eng::Rect box = label->screenRect();
    // Lays the text out again at the given size, turned into pixels by the label's scale, and
    // allows half a pixel for rounding.
    auto fits = [&](float size) {
      float px = label->scale();
      eng::TextLayout l = eng::LayOutText(fonts, label->text, {size * px, px, label->bold, label->alignment, label->wrap},
                                          {box.width, box.height});
      return l.size.x <= box.width + 0.5f && l.size.y <= box.height + 0.5f;
    };
    // A label that overflows at its own size is left out, as the sizer may not shrink it to make
    // it fit.
    if (fits(base)) {
      EXPECT_TRUE(fits(label->fontSize)) << "grown past its box";
    }
    grewFully += label->fontSize == std::round(base * 1.5f);
    ++checked;
  }
  // Guards against a pass with hardly any labels found. The next check uses whole division: of 40
  // labels, more than 13 must have grown fully.
  EXPECT_GT(checked, 20);
  EXPECT_GT(grewFully, checked / 3) << "most labels have the room";

  // Back to 100 % on the panel's slider: every label returns to its own size at once.
  s.Get<eng::Slider>("Canvas/Comfort/Panel/TextSize")->SetValue(100);
  s.Frames(2);
  // The comparison is exact, so growing and shrinking may leave no rounding behind.
  for (eng::Label* label : s.Find("Canvas")->GetAllInChildren<eng::Label>())
    EXPECT_EQ(label->fontSize, sizer->baseSizeOf(*label)) << label->object().Path();
}

// Chosen on the panel, applied at once and shown again after a restart.
TEST(ComfortSettings, ThePanelsChoicesAreKeptAcrossARestart) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  const char* panel = "Canvas/Comfort/Panel/";
  auto path = [&](const char* name) { return std::string(panel) + name; };
  {
    // The block ends this session before the next one opens on the same folder, so the second can
    // know the choices only from what was saved.
    GameSession s(data.path(), "MainMenu");
    s.Tap("Canvas/Main/Settings");
    s.Tap("Canvas/Settings/Panel/Comfort");
    ASSERT_TRUE(s.Shown("Canvas/Comfort"));
    s.Get<eng::Slider>(path("Look"))->SetValue(2);
    s.Get<eng::Slider>(path("TextSize"))->SetValue(130);
    // A tap flips a switch: Invert and LeftHand go on, HapticShot goes off. HapticHit is left
    // alone to show that its neighbours do not change it.
    for (const char* toggle : {"Invert", "LeftHand", "HapticShot"}) s.Tap(path(toggle));
    Comfort now = ReadComfort(&s.store());
    EXPECT_EQ(now.lookSpeed, 2);
    EXPECT_EQ(now.textSize, 130);
    EXPECT_TRUE(now.invertLook);
    EXPECT_TRUE(now.leftHanded);
    EXPECT_FALSE(now.vibrateOnShot) << "on by default: the tap turned it off";
    EXPECT_TRUE(now.vibrateOnHit);
    EXPECT_EQ(s.Get<eng::Label>(path("LookValue"))->text, "2.00x");
    EXPECT_EQ(s.Get<eng::Label>(path("TextSizeValue"))->text, "130%");
  }
  GameSession again(data.path(), "MainMenu");
  again.Find("Canvas/Settings")->SetActive(true);
  again.Find("Canvas/Comfort")->SetActive(true);
  // Nothing is tapped in this session, so the sliders and toggles checked below show what the
  // panel read from the store.
  again.Frames(1);
  Comfort kept = ReadComfort(&again.store());
  EXPECT_EQ(kept.lookSpeed, 2);
  EXPECT_EQ(kept.textSize, 130);
  EXPECT_TRUE(kept.invertLook && kept.leftHanded && !kept.vibrateOnShot && kept.vibrateOnHit);
  EXPECT_EQ(again.Get<eng::Slider>(path("Look"))->value, 2);
  EXPECT_EQ(again.Get<eng::Slider>(path("TextSize"))->value, 130);
  EXPECT_TRUE(again.Get<eng::Toggle>(path("Invert"))->isOn);
  EXPECT_TRUE(again.Get<eng::Toggle>(path("LeftHand"))->isOn);
  EXPECT_FALSE(again.Get<eng::Toggle>(path("HapticShot"))->isOn);
  EXPECT_TRUE(again.Get<eng::Toggle>(path("HapticHit"))->isOn);
}

}  // namespace
}  // namespace game
