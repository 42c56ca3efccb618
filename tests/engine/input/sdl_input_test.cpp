// Feeding SDL events into the input service, with hand-made events and no SDL runtime.
#include "engine/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/engine/input/describe_touches.h"

namespace {

using eng::Input;
using testing_support::DescribeTouches;

// SDL gives finger positions as fractions of the window, so x and y run from 0 to 1. The default
// device 1 stands for a real touch screen, as opposed to SDL_MOUSE_TOUCHID. Zeroing the event
// first leaves no field undefined.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Position and relative movement are separate arguments because the pump uses one or the other,
// depending on relative mode. Passing SDL_TOUCH_MOUSEID as which marks the event as SDL's mouse
// copy of a touch.
SDL_Event MotionEvent(int x, int y, int xrel, int yrel, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  return e;
}

// A button event carries the pointer position as well, and the pump uses it, so x and y must fit
// the motion events fed before.
SDL_Event ButtonEvent(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// SDL sets the repeat flag on the key events it generates while a key is held down.
SDL_Event KeyEvent(bool down, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

TEST(SdlInputTest, KeyCodesMapToEngineKeyNames) {
  struct Case {
    SDL_Keycode sdl;
    const char* name;
  };
  // The back key shares the name "escape" with the Escape key, so one check handles both. Return
  // and the keypad's Enter stay two different keys.
  const Case cases[] = {
      {SDLK_a, "a"},         {SDLK_z, "z"},         {SDLK_0, "0"},          {SDLK_9, "9"},
      {SDLK_F1, "f1"},       {SDLK_F11, "f11"},     {SDLK_F12, "f12"},      {SDLK_ESCAPE, "escape"},
      {SDLK_AC_BACK, "escape"}, {SDLK_SPACE, "space"}, {SDLK_LEFT, "left"},   {SDLK_LSHIFT, "left shift"},
      {SDLK_RCTRL, "right ctrl"}, {SDLK_RETURN, "return"}, {SDLK_KP_ENTER, "enter"}, {SDLK_SLASH, "/"},
  };
  for (auto& c : cases) {
    auto code = eng::KeyFromSdl(c.sdl);
    ASSERT_TRUE(code) << c.name;
    EXPECT_EQ(eng::KeyName(*code), c.name);
  }
  // Keys that the engine has no name for give an empty result.
  EXPECT_FALSE(eng::KeyFromSdl(SDLK_CAPSLOCK));
  EXPECT_FALSE(eng::KeyFromSdl(SDLK_F13));
}

TEST(SdlInputTest, TouchesGetSmallFingerIdsAndWindowPixels) {
  Input input;
  eng::SdlInputPump pump;
  pump.SetWindowSize({200, 100}, {200, 100});
  // The large SDL ids become 0 and 1 in order of arrival. Positions are scaled by the window: 0.5
  // of 200 is 100 and 0.5 of 100 is 50. The third event, from the mouse device, uses up no id.
  pump.Feed(input, FingerEvent(SDL_FINGERDOWN, 9001, 0.5f, 0.5f));
  pump.Feed(input, FingerEvent(SDL_FINGERDOWN, 4242, 0.25f, 1.0f));
  pump.Feed(input, FingerEvent(SDL_FINGERDOWN, 7, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));  // SDL's copy of the mouse
  input.BeginFrame(1.0f / 60);
  EXPECT_EQ(DescribeTouches(input), "0 Began 100,50 d 0,0; 1 Began 50,100 d 0,0");

  pump.Feed(input, FingerEvent(SDL_FINGERUP, 9001, 0.5f, 0.5f));
  // Finger 4242 keeps its id 1 while finger 0 is lifted. It goes from 0.25 to 0.5 of 200 pixels, a
  // movement of 50.
  pump.Feed(input, FingerEvent(SDL_FINGERMOTION, 4242, 0.5f, 1.0f));
  input.BeginFrame(1.0f / 60);
  EXPECT_EQ(DescribeTouches(input), "0 Ended 100,50 d 0,0; 1 Moved 100,100 d 50,0");

  // A new finger takes the lowest free id.
  pump.Feed(input, FingerEvent(SDL_FINGERDOWN, 5, 0, 0));
  input.BeginFrame(1.0f / 60);
  // The lift freed id 0 for the new finger, which is still listed second because its touch began
  // later.
  EXPECT_EQ(DescribeTouches(input), "1 Stationary 100,100 d 0,0; 0 Began 0,0 d 0,0");
}

// The interface is laid out in drawable pixels: touches (fractions of the window) and mouse positions
// (points) land there on any pixel ratio; relative movement stays in points.
TEST(SdlInputTest, TouchesAndMousePositionsLandInDrawablePixels) {
  // The window size is given in points and in pixels. The other three vectors are the expected
  // touch position, pointer position and look axes.
  struct Case {
    const char* name;
    glm::vec2 points, pixels;
    glm::vec2 finger, mouse, look;
  };
  // At ratio 1.5 the finger lands at 0.5 * 1200 = 600 and 0.75 * 900 = 675, and the mouse at 100 *
  // 1.5 = 150 and 50 * 1.5 = 75. The look values are the same in all three rows: 4 and 2 points
  // times 0.1, with y flipped.
  const Case cases[] = {
      {"ratio 1", {640, 360}, {640, 360}, {320, 270}, {100, 50}, {0.4f, -0.2f}},
      {"ratio 2", {640, 360}, {1280, 720}, {640, 540}, {200, 100}, {0.4f, -0.2f}},
      {"ratio 1.5", {800, 600}, {1200, 900}, {600, 675}, {150, 75}, {0.4f, -0.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    eng::SdlInputPump pump;
    pump.SetWindowSize(c.points, c.pixels);
    pump.Feed(input, FingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.75f));
    pump.Feed(input, MotionEvent(100, 50, 0, 0));
    input.BeginFrame(1.0f / 60);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).position, c.finger);
    EXPECT_EQ(input.mousePosition(), c.mouse);

    // The position inside a button event needs the same scaling; without it a click at ratio 2
    // would make the pointer jump from 200,100 to 100,50.
    pump.Feed(input, ButtonEvent(true, SDL_BUTTON_LEFT, 100, 50));
    input.BeginFrame(1.0f / 60);
    EXPECT_EQ(input.mousePosition(), c.mouse);

    input.SetRelativeMouse(true);
    pump.Feed(input, MotionEvent(0, 0, 4, 2));
    input.BeginFrame(1.0f / 60);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), c.look.x);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), c.look.y);
  }
}

TEST(SdlInputTest, AMinimisedWindowKeepsTheLastSize) {
  Input input;
  eng::SdlInputPump pump;
  pump.SetWindowSize({640, 360}, {1280, 720});
  // A zero size is ignored, so the ratio of 2 stays in force. The finger lands at half of 1280 by
  // 720, and the mouse at 10 * 2 and 20 * 2.
  pump.SetWindowSize({0, 0}, {0, 0});
  pump.Feed(input, FingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
  pump.Feed(input, MotionEvent(10, 20, 0, 0));
  input.BeginFrame(1.0f / 60);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(640, 360));
  EXPECT_EQ(input.mousePosition(), glm::vec2(20, 40));
}

TEST(SdlInputTest, MouseEventsSkipSdlsTouchCopiesAndFollowTheLock) {
  Input input;
  eng::SdlInputPump pump;
  // No window size has been set, and mouse positions then pass through unscaled. This first event
  // places the pointer; the next moves it by 20 and 10, which read as 2.0 and, with y flipped,
  // -1.0.
  pump.Feed(input, MotionEvent(10, 10, 0, 0));
  pump.Feed(input, MotionEvent(30, 20, 20, 10));
  // Were this copy of a touch let through, the pointer would end at 500,500. The left button copy
  // below would likewise start a simulated touch next to the real one.
  pump.Feed(input, MotionEvent(500, 500, 470, 480, SDL_TOUCH_MOUSEID));
  pump.Feed(input, ButtonEvent(true, SDL_BUTTON_RIGHT, 30, 20));
  pump.Feed(input, ButtonEvent(true, SDL_BUTTON_LEFT, 30, 20, SDL_TOUCH_MOUSEID));
  input.BeginFrame(1.0f / 60);
  EXPECT_EQ(input.mousePosition(), glm::vec2(30, 20));
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 2.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -1.0f);
  EXPECT_TRUE(input.GetMouseButtonDown(Input::kRightButton));
  EXPECT_FALSE(input.GetMouseButton(Input::kLeftButton));
  EXPECT_EQ(input.touchCount(), 0);

  // A lock alone leaves the pointer free (a dialog may be up); relative mode counts only the movement.
  input.SetCursorLocked(true);
  EXPECT_FALSE(input.relativeMouse());
  input.SetRelativeMouse(true);
  // The position 0,0 is disregarded in relative mode and the pointer stays at 30,20. The movement
  // of -5 and 3 gives -0.5 and -0.3.
  pump.Feed(input, MotionEvent(0, 0, -5, 3));
  input.BeginFrame(1.0f / 60);
  EXPECT_EQ(input.mousePosition(), glm::vec2(30, 20));
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), -0.5f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -0.3f);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 2;
  // A flipped wheel reports its steps with the opposite sign, so the pump negates them and 2
  // becomes -2. The steps are read from preciseY, the one amount set here.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  pump.Feed(input, wheel);
  input.BeginFrame(1.0f / 60);
  EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), -2);
}

TEST(SdlInputTest, KeysIgnoreRepeatsAndLosingFocusLetsGoOfEverything) {
  Input input;
  eng::SdlInputPump pump;
  // This w is still held after the next line, whose release is flagged as a repeat and skipped.
  // The later checks of w depend on that.
  pump.Feed(input, KeyEvent(true, SDLK_w));
  pump.Feed(input, KeyEvent(false, SDLK_w, true));  // a repeat never carries a real change
  pump.Feed(input, KeyEvent(true, SDLK_AC_BACK));
  pump.Feed(input, FingerEvent(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
  input.BeginFrame(1.0f / 60);
  EXPECT_TRUE(input.GetKey("w"));
  EXPECT_TRUE(input.GetKeyDown("escape"));

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // Losing focus has the effect of ReleaseAll: held keys report a release and the visible touch is
  // canceled. Without it, keys let go while another window has the focus would stay held.
  pump.Feed(input, focus);
  input.BeginFrame(1.0f / 60);
  EXPECT_TRUE(input.GetKeyUp("w"));
  EXPECT_TRUE(input.GetKeyUp("escape"));
  EXPECT_EQ(input.GetTouch(0).phase, eng::TouchPhase::Canceled);

  // The finger's SDL id is forgotten with it; a later lift of it is ignored.
  pump.Feed(input, FingerEvent(SDL_FINGERUP, 77, 0.5f, 0.5f));
  input.BeginFrame(1.0f / 60);
  EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
