// SDL events to Input events: keys by key code, touches and mouse positions in drawable pixels, mouse without
// SDL's touch copies.
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <set>

#include "engine/core/log.h"

namespace eng {

std::optional<KeyCode> KeyFromSdl(int32_t sdlKey) {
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

int SdlInputPump::SmallFinger(int64_t sdlFinger, bool down) {
  if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
  if (!down) return -1;
  std::set<int> taken;
  for (auto& [sdl, small] : fingers_) taken.insert(small);
  int id = 0;  // the lowest one no finger holds
  while (taken.count(id)) ++id;
  fingers_[sdlFinger] = id;
  return id;
}

void SdlInputPump::SetWindowSize(glm::vec2 points, glm::vec2 pixels) {
  if (points.x <= 0 || points.y <= 0 || pixels.x <= 0 || pixels.y <= 0) return;  // minimised: keep the last
  pixels_ = pixels;
  pixelsPerPoint_ = pixels / points;
}

namespace {
std::optional<PadButton> PadButtonFromSdl(uint8_t b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}

std::optional<PadAxis> PadAxisFromSdl(uint8_t a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
    default: return std::nullopt;
  }
}
}  // namespace

void SdlInputPump::StartControllers() {
  if (controllers_) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    LogWarning("input: no game controllers: {}", SDL_GetError());
    return;
  }
  controllers_ = true;  // SDL sends an added event for each controller attached now, as for a later one
}

SdlInputPump::~SdlInputPump() {
  for (auto& [id, pad] : open_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
  if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInputPump::OpenController(int deviceIndex, Input& input) {
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || open_.count(id)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    LogWarning("input: cannot open game controller {}: {}", deviceIndex, SDL_GetError());
    return;
  }
  open_[id] = pad;
  input.PadAdded();
  Log("input: game controller \"{}\" added", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
}

void SdlInputPump::ApplyRumble(Input& input) {
  for (const RumbleRequest& r : input.TakeRumbles()) {
    auto level = static_cast<Uint16>(r.strength * 0xffff);
    auto ms = static_cast<Uint32>(r.seconds * 1000);
    for (auto& [id, pad] : open_) SDL_GameControllerRumble(static_cast<SDL_GameController*>(pad), level, level, ms);
  }
}

void SdlInputPump::Feed(Input& input, const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (controllers_) OpenController(e.cdevice.which, input);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = open_.find(e.cdevice.which); it != open_.end()) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
        open_.erase(it);
        input.PadRemoved();
        Log("input: game controller removed");
      }
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto b = PadButtonFromSdl(e.cbutton.button)) input.PadButtonEvent(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (auto a = PadAxisFromSdl(e.caxis.axis)) input.PadAxisEvent(*a, e.caxis.value / 32767.0f);
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's copy of a mouse event
      int finger = SmallFinger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (finger < 0) return;
      float x = e.tfinger.x * pixels_.x, y = e.tfinger.y * pixels_.y;
      if (e.type == SDL_FINGERDOWN) input.TouchDown(finger, x, y);
      if (e.type == SDL_FINGERMOTION) input.TouchMove(finger, x, y);
      if (e.type == SDL_FINGERUP) {
        input.TouchUp(finger, x, y);
        fingers_.erase(e.tfinger.fingerId);
      }
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a touch
      // Movement stays in points, so a look turns as far for the same hand on any screen.
      if (input.relativeMouse()) {
        input.MouseDelta(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
      } else {
        glm::vec2 at = ToPixels(e.motion.x, e.motion.y);
        input.MouseMove(at.x, at.y);
      }
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      int button = e.button.button == SDL_BUTTON_LEFT    ? Input::kLeftButton
                   : e.button.button == SDL_BUTTON_RIGHT ? Input::kRightButton
                   : e.button.button == SDL_BUTTON_MIDDLE ? Input::kMiddleButton
                                                          : -1;
      if (!input.relativeMouse()) {
        glm::vec2 at = ToPixels(e.button.x, e.button.y);
        input.MouseMove(at.x, at.y);
      }
      input.MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      return;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      input.MouseWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return;
      if (auto code = KeyFromSdl(e.key.keysym.sym)) input.Key(*code, e.type == SDL_KEYDOWN);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        input.ReleaseAll();
        fingers_.clear();
      }
      return;
    default: return;
  }
}

void SdlInputPump::ApplyCursor(const Input& input) {
  if (appliedLocked_ != input.relativeMouse()) {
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
