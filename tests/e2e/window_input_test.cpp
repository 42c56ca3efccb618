// Taps and clicks through SDL's own events reach the menu's buttons: in a real window that is never
// resized (SDL's offscreen driver, no display needed), and at pixel ratio 2, where SDL gives mouse
// positions in points while the interface is laid out in drawable pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "engine/input/sdl_input.h"
#include "engine/platform/window.h"
#include "game/frontend/main_menu.h"
#include "game/progress/keys.h"
#include "tests/common/game_session.h"

namespace {

using testing_support::GameSession;

// SDL's offscreen driver for this test only; the variable goes back as it was.
class OffscreenVideo {
 public:
  OffscreenVideo() {
    if (const char* v = std::getenv("SDL_VIDEODRIVER")) previous_ = v;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  ~OffscreenVideo() {
    if (previous_) setenv("SDL_VIDEODRIVER", previous_->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
  }

 private:
  std::optional<std::string> previous_;
};

glm::vec2 CentreOf(eng::Button* button) {
  EXPECT_TRUE(button);
  if (!button) return {-1, -1};
  eng::Rect r = button->object().Get<eng::UiRect>()->screenRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

SDL_Event Finger(Uint32 type, glm::vec2 fraction) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 7;
  e.tfinger.x = fraction.x;
  e.tfinger.y = fraction.y;
  return e;
}

SDL_Event MouseButton(Uint32 type, glm::ivec2 points) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = points.x;
  e.button.y = points.y;
  return e;
}

SDL_Event MouseMotion(glm::ivec2 points) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = points.x;
  e.motion.y = points.y;
  return e;
}

// The gun panel's button by mouse, then the gun mode by finger (a real touch ends the mouse's part for good).
template <class Send>
void ClickGunThenTapItsMode(GameSession& s, glm::vec2 pixelsPerPoint, glm::vec2 pixels, Send send) {
  game::MainMenu* menu = game::session.scene.mainMenu;
  ASSERT_TRUE(menu);
  ASSERT_FALSE(menu->GunPanel->activeInHierarchy());
  glm::ivec2 at(CentreOf(s.ButtonSetting(menu->GunPanel.get(), true)) / pixelsPerPoint);
  send(MouseMotion(at));
  send(MouseButton(SDL_MOUSEBUTTONDOWN, at));
  s.Frames(1);
  send(MouseButton(SDL_MOUSEBUTTONUP, at));
  s.Frames(1);
  EXPECT_TRUE(menu->GunPanel->activeInHierarchy()) << "the click missed the gun button";

  s.Seconds(1.5);
  glm::vec2 fraction = CentreOf(s.ButtonCalling(game::MainMenu::kMode1)) / pixels;
  send(Finger(SDL_FINGERDOWN, fraction));
  s.Frames(1);
  send(Finger(SDL_FINGERUP, fraction));
  s.Frames(1);
  EXPECT_EQ(s.store().GetInt(game::keys::kMode, -1), game::keys::kGunMode) << "the tap missed the gun mode";
}

TEST(WindowInput, AWindowNeverResizedTakesClicksAndTapsOnItsButtons) {
  OffscreenVideo offscreen;
  if (auto probe = eng::Window::Open({.width = 64, .height = 64, .hidden = true, .vsync = false}); !probe)
    GTEST_SKIP() << "no offscreen GL window: " << probe.error();
  testing_support::TempDir data;
  testing_support::LogCapture log;
  // A screenshot never reached keeps the headless run in the hidden window it draws screenshots in.
  GameSession s(eng::AppOptions{.headless = true, .scene = "MainMenu", .dataDir = data.path(),
                                .atFrame = std::numeric_limits<int64_t>::max(), .width = 640, .height = 360,
                                .screenshot = data.File("never.png")});
  ASSERT_TRUE(s.app().window());
  glm::vec2 pixels(s.app().window()->drawableSize());
  ASSERT_EQ(pixels, glm::vec2(640, 360));
  ClickGunThenTapItsMode(s, {1, 1}, pixels, [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); });
}

TEST(WindowInput, AtPixelRatioTwoClicksAndTapsLandOnTheButtons) {
  testing_support::TempDir data;
  testing_support::LogCapture log;
  GameSession s(data.path(), "MainMenu");  // headless: 1280x720 drawable pixels
  glm::vec2 points(640, 360), pixels(s.app().renderer().outputSize());
  ASSERT_EQ(pixels, glm::vec2(1280, 720));
  eng::SdlInputPump pump;
  pump.SetWindowSize(points, pixels);
  ClickGunThenTapItsMode(s, pixels / points, pixels, [&](SDL_Event e) { pump.Feed(s.app().input(), e); });
}

}  // namespace
