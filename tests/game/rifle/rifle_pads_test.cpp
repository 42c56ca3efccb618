// The sniper rig's touch controller on a small gameplay scene: its start, refused "Fire1" shots and the
// no-bullet sign, the fire pad, the bolt-action count, zoom steps from the slider and two toggles in a frame.
#include "game/rifle/rifle_pads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kits/joystick/virtual_input.h"
#include "kits/sniper/sniper.h"
#include "tests/game/gameplay_fixture.h"

namespace game {
namespace {

using nlohmann::json;

json Pad(const char* anchor, json area) { return {{"Position", anchor}, {"ButtonArea", area}}; }

json Scene(bool semiAuto = false, json jumpAnchor = "Bottom") {
  return json::array({
      {{"name", "Rig"},
       {"components",
        {{{"type", "SniperPlayer"}},
         {{"type", "SniperGun"}, {"semiAuto", semiAuto}, {"fireRate", 0.5}, {"bulletsLeft", 5}, {"clipSize", 5},
          {"bulletsReserve", 3}, {"zoomFOVLists", {20, 15, 10, 6, 3}}},
         {{"type", "GunHolder"}, {"currentGun", "Rig"}},
         {{"type", "FPSInputControllerMobile"},
          {"touchShoot", {{"Position", "TopLeft"}, {"ButtonArea", {0, 0, 200, 200}}, {"ImgBG", "pad"}, {"ImgButton", "knob"}}},
          {"touchZoom", Pad("TopRight", {0, 0, 200, 200})},
          {"touchMove", Pad("BottomLeft", {0, 0, 200, 200})},
          {"touchAim", Pad("BottomRight", {0, 0, 200, 200})},
          {"touchJump", {{"Position", jumpAnchor}, {"ButtonArea", {0, 0, 10, 10}}, {"AreaTouch", {1, 2, 3, 4}}}},
          {"slider", "Canvas/Zoom"},
          {"bulletButton", "Canvas/Fire"},
          {"NoBullet", "Canvas/NoBullet"},
          {"showBullet", "Canvas/Count"}}}}},
      {{"name", "Canvas"},
       {"components", {{{"type", "Canvas"}}}},
       {"children",
        {{{"name", "Zoom"},
          {"components",
           {{{"type", "Slider"}, {"maximum", 5},
             {"onValueChanged", {{{"target", "Rig"}, {"method", "changeZoom"}}}}}}}},
         {{"name", "Fire"}, {"components", {{{"type", "SimpleButton"}, {"enabled", false}}}}},
         {{"name", "NoBullet"}, {"active", false}},
         {{"name", "Count"}, {"components", {{{"type", "Label"}}}}}}}},
  });
}

class SniperControllerTest : public testing_support::GameplayFixture {
 protected:
  void TearDown() override {
    GameplayFixture::TearDown();
    kit::VirtualInput::Reset();
  }
  RiflePads& Begin(bool semiAuto = false, json jumpAnchor = "Bottom") {
    Start(Scene(semiAuto, jumpAnchor));
    ctl = Find("Rig")->Get<RiflePads>();
    gun = Find("Rig")->Get<kit::SniperGun>();
    // The desktop's mouse clicks "Fire1" once captured, as the rifle's level captures it during play.
    app->input().SetRelativeMouse(true);
    app->RunFrame();
    return *ctl;
  }
  // A left click: down in this frame, up in the next.
  void Fire1() {
    app->input().MouseButton(eng::Input::kLeftButton, true);
    app->RunFrame();
    app->input().MouseButton(eng::Input::kLeftButton, false);
    app->RunFrame();
  }
  void TapFirePad() {
    app->input().TouchDown(3, 100, 100);
    app->RunFrame();
    app->input().TouchUp(3, 100, 100);
    app->RunFrame();
  }
  int Lines(const std::string& text) {
    int n = 0;
    for (auto& l : log.lines) n += l == text;
    return n;
  }
  std::string Count() { return Find("Canvas/Count")->Get<eng::Label>()->text; }

  RiflePads* ctl = nullptr;
  kit::SniperGun* gun = nullptr;
};

TEST_F(SniperControllerTest, StartsUnzoomedWithTheRiflesRoundsCounted) {
  auto& c = Begin();
  EXPECT_FALSE(Shown("Canvas/Zoom"));
  EXPECT_EQ(game::session.level.rifleBullets, 8);
  EXPECT_EQ(Count(), "8");
  EXPECT_EQ(app->targetFrameRate, 60);
  EXPECT_FALSE(app->input().mouseAsTouch()) << "a click must not also press a pad";
  EXPECT_EQ(c.gunHanddle, Find("Rig")->Get<kit::GunHolder>());
  // A jump anchor none of the nine loads, is logged, and keeps its stored area.
  Begin(false, 12);
  EXPECT_EQ(ctl->touchJump.AreaTouch, (eng::Rect{1, 2, 3, 4}));
  EXPECT_TRUE(log.Has("anchor 12"));
}

TEST_F(SniperControllerTest, RefusedShotsShowTheSignForTwoSecondsEach) {
  Begin();
  game::session.level.rifleBullets = 0;
  Fire1();  // t = 0
  EXPECT_EQ(Lines("Dont shoot "), 1);
  EXPECT_TRUE(Shown("Canvas/NoBullet"));
  EXPECT_FALSE(Shown("Canvas/Count"));
  EXPECT_EQ(gun->bulletsLeft, 5) << "no shot";
  Seconds(1 - 2.0 / 60);
  Fire1();  // t = 1
  EXPECT_EQ(Lines("Dont shoot "), 2);
  Seconds(1 - 2.0 / 60 - 0.1);
  EXPECT_TRUE(Shown("Canvas/NoBullet"));
  Seconds(0.2);  // the first press's call
  EXPECT_FALSE(Shown("Canvas/NoBullet"));
  EXPECT_TRUE(Shown("Canvas/Count")) << "the counter comes back with the sign's end";
  Seconds(1);  // the second one finds it hidden
  EXPECT_FALSE(Shown("Canvas/NoBullet"));
  EXPECT_FALSE(ctl->IsCallPending(RiflePads::kSetFalse));

  // The fire pad does not ask the counter; the counter never shows below 0.
  TapFirePad();
  EXPECT_EQ(gun->bulletsLeft, 4);
  EXPECT_EQ(game::session.level.rifleBullets, -1);
  EXPECT_EQ(Count(), "0");
}

TEST_F(SniperControllerTest, BoltActionShotsLowerTheCounterWithTheRounds) {
  struct Case {
    bool semiAuto;
    int countAfterTwo;
  };
  for (Case c : {Case{false, 6}, Case{true, 8}}) {
    SCOPED_TRACE(c.semiAuto ? "semi-automatic" : "bolt action");
    Begin(c.semiAuto);
    log.lines.clear();
    Fire1();
    Seconds(0.6);
    Fire1();
    EXPECT_EQ(gun->bulletsLeft, 3);
    EXPECT_EQ(game::session.level.rifleBullets, c.countAfterTwo);
    EXPECT_EQ(Count(), std::to_string(c.countAfterTwo));
    // Per press: the controller's line, then the shot's on entry and past the fire-rate check.
    EXPECT_EQ(Lines("this one"), 6);
    Fire1();  // within the fire rate: only the entry line
    EXPECT_EQ(Lines("this one"), 8);
    EXPECT_EQ(gun->bulletsLeft, 3);
  }
}

TEST_F(SniperControllerTest, SliderStepsTheZoomListWithinItsEnds) {
  Begin();
  auto* slider = Find("Canvas/Zoom")->Get<eng::Slider>();
  struct Step {
    float value;
    int index;
  };
  // Past the list's end the slider still counts: 4.2 after 5 is one step back from the end.
  const Step steps[] = {{3.7f, 3}, {2.9f, 2}, {5, 4}, {4.2f, 3}, {0, 0}, {0.5f, 0}};
  for (const Step& s : steps) {
    slider->SetValue(s.value);
    EXPECT_EQ(gun->zoomIndex, s.index) << s.value;
  }
  // Only an active gun steps, but the slider's moves still count: back on, 3 to 4 is one step.
  gun->object().SetActive(false);
  slider->SetValue(3);
  EXPECT_EQ(gun->zoomIndex, 0);
  gun->object().SetActive(true);
  slider->SetValue(4);
  EXPECT_EQ(gun->zoomIndex, 1);
}

TEST_F(SniperControllerTest, ZoomPadAndFire2InOneFrameFlipTwice) {
  Begin();
  app->input().TouchDown(4, 1200, 100);
  Frames(2);
  app->input().TouchUp(4, 1200, 100);
  app->RunFrame();  // released on the pad
  EXPECT_TRUE(kit::GunHolder::zoomed);
  app->RunFrame();
  EXPECT_TRUE(Shown("Canvas/Zoom"));

  app->input().TouchDown(4, 1200, 100);
  Frames(2);
  app->input().TouchUp(4, 1200, 100);
  app->input().MouseButton(eng::Input::kRightButton, true);
  app->RunFrame();
  EXPECT_TRUE(kit::GunHolder::zoomed) << "the pad's release and \"Fire2\" in one frame cancel out";
  app->RunFrame();
  EXPECT_TRUE(Shown("Canvas/Zoom"));
}

TEST_F(SniperControllerTest, ActiveButtonEnablesTheSimpleButton) {
  Begin();
  auto* button = Find("Canvas/Fire")->Get<kit::SimpleButton>();
  EXPECT_FALSE(button->enabled());
  ctl->ActiveButton();
  EXPECT_TRUE(button->enabled());
}

// The knob's square, from the immediate pass's output.
eng::Rect Drawn(eng::App& app, const eng::Texture* texture) {
  const eng::DrawList2D& out = app.ui().immediate().output();
  for (const eng::DrawCommand& c : out.commands) {
    if (c.texture != texture) continue;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
      lo = glm::min(lo, out.vertices[out.indices[i]].position);
      hi = glm::max(hi, out.vertices[out.indices[i]].position);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  return {};
}

TEST_F(SniperControllerTest, PadsDrawTheirBackgroundAndAKnobThatGrowsWhilePressed) {
  auto pad = std::make_shared<eng::Texture>();
  auto knob = std::make_shared<eng::Texture>();
  pad->width = pad->height = knob->width = knob->height = 1;
  pad->rgba = knob->rgba = {255, 255, 255, 255};
  Begin();
  app->SetPlatform(eng::PlatformKind::Android);  // a desktop's mouse plays without pads
  app->ui().AddSprite("pad", pad);
  app->ui().AddSprite("knob", knob);
  app->RunFrame();
  EXPECT_EQ(Drawn(*app, pad.get()), (eng::Rect{0, 0, 200, 200}));
  EXPECT_EQ(Drawn(*app, knob.get()), (eng::Rect{50, 50, 100, 100}));
  app->input().TouchDown(3, 20, 20);
  Frames(2);  // resting on the pad
  EXPECT_EQ(Drawn(*app, knob.get()), (eng::Rect{25, 25, 150, 150}));
}

}  // namespace
}  // namespace game
