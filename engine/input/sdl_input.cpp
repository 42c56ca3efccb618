// SDL events to Input events: keys by key code, touches in window pixels, mouse without SDL's touch copies.
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <set>

#include "engine/core/log.h"

namespace eng {

// Feed takes one SDL event at a time, drops the duplicates SDL makes between mouse and touch,
// converts coordinates and calls the matching Input method. Keys pass through KeyFromSdl, and
// touches through SmallFinger, whose map lives from a finger's down to its up or to the loss of
// focus. ApplyCursor runs the other way, reading the cursor state Input wants and telling SDL only
// when it differs from what was last applied.
std::optional<KeyCode> KeyFromSdl(int32_t sdlKey) {
  // Works only while letters, digits and function keys are unbroken runs in the same order in both
  // enums: SDLK_c is 2 past SDLK_a, so it gives A + 2, which is C.
  auto offset = [](KeyCode first, int32_t n) { return static_cast<KeyCode>(static_cast<int>(first) + n); };
  if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return offset(KeyCode::A, sdlKey - SDLK_a);
  if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return offset(KeyCode::Digit0, sdlKey - SDLK_0);
  if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return offset(KeyCode::F1, sdlKey - SDLK_F1);
  switch (sdlKey) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftCtrl;
    case SDLK_RCTRL: return KeyCode::RightCtrl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    default: return std::nullopt;
  }
}

// With fingers 0 and 1 held, lifting 0 frees that number and the next touch takes it, while the
// other finger stays 1 throughout.
int SdlInputPump::SmallFinger(int64_t sdlFinger, bool down) {
  if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
  // Only a down may claim a number. A move or up from an unknown finger, such as one held across a
  // focus loss, gives -1 and Feed drops it.
  if (!down) return -1;
  std::set<int> taken;
  for (auto& [sdl, small] : fingers_) taken.insert(small);
  int id = 0;  // the lowest one no finger holds
  while (taken.count(id)) ++id;
  fingers_[sdlFinger] = id;
  return id;
}

void SdlInputPump::Feed(Input& input, const SDL_Event& e) {
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's copy of a mouse event
      int finger = SmallFinger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (finger < 0) return;
      // SDL's touch coordinates are fractions of the window: 0.25 across a width of 800 becomes
      // 200.
      float x = e.tfinger.x * windowSize.x, y = e.tfinger.y * windowSize.y;
      if (e.type == SDL_FINGERDOWN) input.TouchDown(finger, x, y);
      if (e.type == SDL_FINGERMOTION) input.TouchMove(finger, x, y);
      if (e.type == SDL_FINGERUP) {
        input.TouchUp(finger, x, y);
        // Frees the number only after TouchUp has used it; without this, numbers would climb with
        // every touch.
        fingers_.erase(e.tfinger.fingerId);
      }
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a touch
      // A locked pointer has no useful position, so only the movement is passed on, without the
      // pixelRatio scaling that positions get.
      if (input.relativeMouse()) {
        input.MouseDelta(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
      } else {
        input.MouseMove(e.motion.x * pixelRatio, e.motion.y * pixelRatio);
      }
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      // Other buttons become -1, which is still passed to MouseButton below.
      int button = e.button.button == SDL_BUTTON_LEFT    ? Input::kLeftButton
                   : e.button.button == SDL_BUTTON_RIGHT ? Input::kRightButton
                   : e.button.button == SDL_BUTTON_MIDDLE ? Input::kMiddleButton
                                                          : -1;
      // Moves the pointer first, so the button event comes with the position of the click even
      // when no motion event preceded it.
      if (!input.relativeMouse()) input.MouseMove(e.button.x * pixelRatio, e.button.y * pixelRatio);
      input.MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      return;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // A flipped wheel reports its values with the sign reversed; negating them gives the same
      // direction on either setting.
      input.MouseWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return;
      if (auto code = KeyFromSdl(e.key.keysym.sym)) input.Key(*code, e.type == SDL_KEYDOWN);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        windowSize = {static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)};
      // Key and finger releases may go to another window after this. The map is cleared together
      // with Input's state, so leftover moves of old fingers are ignored until a new down.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        input.ReleaseAll();
        fingers_.clear();
      }
      return;
    default: return;
  }
}

void SdlInputPump::ApplyCursor(const Input& input) {
  // The optional starts empty and so differs from both true and false, which makes the first call
  // apply the state.
  if (appliedLocked_ != input.relativeMouse()) {
    // Recorded before the call, so a refusal is logged once rather than retried every frame.
    appliedLocked_ = input.relativeMouse();
    if (SDL_SetRelativeMouseMode(*appliedLocked_ ? SDL_TRUE : SDL_FALSE) != 0)
      LogWarning("input: cannot {} the cursor: {}", *appliedLocked_ ? "lock" : "unlock", SDL_GetError());
  }
  // Relative mode hides the cursor on its own; this is for the unlocked one.
  if (appliedVisible_ != input.cursorVisible()) {
    appliedVisible_ = input.cursorVisible();
    SDL_ShowCursor(*appliedVisible_ ? SDL_ENABLE : SDL_DISABLE);
  }
}

}  // namespace eng
