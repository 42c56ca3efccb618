// The input service: fed with touch, mouse and key events between frames, read by behaviours during a frame.
#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/keys.h"
#include "engine/input/pad.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// What the player last used, so prompts can follow it.
enum class InputDevice { MouseAndKeys, Touch, Pad };

// A vibration asked of the controllers: strength 0..1 for that many seconds.
struct RumbleRequest {
  float strength = 0;
  float seconds = 0;
};

// Positions and deltas are window pixels with the origin at the top left.
struct Touch {
  int fingerId = -1;
  glm::vec2 position{0};
  glm::vec2 deltaPosition{0};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// Every event fed between two BeginFrame calls shows from the second of them, for that whole frame.
// A press and release (or touch and lift) inside one frame show as pressed (Began) in that frame and
// released (Ended) in the next, so no tap is lost.
class Input {
 public:
  static constexpr int kLeftButton = 0;
  static constexpr int kRightButton = 1;
  static constexpr int kMiddleButton = 2;
  static constexpr int kMouseButtons = 3;
  static constexpr int kMouseTouchFinger = 0;   // finger id of the touch the left mouse button drives
  static constexpr int kMaxTouches = 32;        // touches kept at once (a lifted one until it shows); more are ignored
  static constexpr float kMouseAxisScale = 0.1f;  // axis units per pixel of pointer movement
  static constexpr float kKeyAxisSpeed = 3;       // axis units per second of unscaled time

  // --- Events ---
  void TouchDown(int finger, float x, float y);  // beyond kMaxTouches at once: ignored, logged once
  void TouchMove(int finger, float x, float y);  // unknown or lifted fingers are ignored
  void TouchUp(int finger, float x, float y);
  void MouseMove(float x, float y);    // pointer position; the first one only places the pointer
  void MouseDelta(float dx, float dy);  // movement without a position (relative mode)
  void MouseButton(int button, bool down);  // kLeftButton..kMiddleButton; others are ignored
  void MouseWheel(float steps);             // positive away from the user
  void Key(KeyCode code, bool down);        // repeats of the same state are ignored
  void Key(std::string_view name, bool down);  // an unknown name logs once and is ignored
  // Game controllers: any number may be attached; they act as one. The last one removed lets go of it all.
  void PadAdded();
  void PadRemoved();
  void PadButtonEvent(PadButton button, bool down);
  void PadAxisEvent(PadAxis axis, float value);  // clamped to the axis's range
  // Lets go of every key and button and cancels every touch, e.g. when the window loses focus.
  void ReleaseAll();
  // Shows what was fed since the last call; `unscaledDelta` seconds (capped like the clock) drive the key axes.
  void BeginFrame(float unscaledDelta);

  // --- Touches of this frame, in the order they began ---
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const;  // out of range: logs once, a touch with fingerId -1
  const std::vector<Touch>& touches() const { return touches_; }

  // --- Mouse ---
  glm::vec2 mousePosition() const { return mousePosition_; }
  bool GetMouseButton(int button) const;      // held
  bool GetMouseButtonDown(int button) const;  // went down this frame
  bool GetMouseButtonUp(int button) const;    // went up this frame

  // --- Keys by name ---
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  bool GetKey(KeyCode code) const;
  bool GetKeyDown(KeyCode code) const;
  bool GetKeyUp(KeyCode code) const;

  // --- Game controllers: sticks and triggers within a small dead zone read 0 ---
  int padCount() const { return padCount_; }
  bool GetPadButton(PadButton button) const;
  bool GetPadButtonDown(PadButton button) const;
  bool GetPadButtonUp(PadButton button) const;
  float GetPadAxis(PadAxis axis) const;
  bool padHeld() const;  // a button held or a stick or trigger pushed: input that sends no events while held
  static constexpr float kPadDeadZone = 0.15f;

  // --- The device the player used last: a touch, the mouse or a key, or a controller ---
  InputDevice lastDevice() const { return lastDevice_; }

  // --- Vibration: recorded here (the last kMaxRumbles); the platform layer plays and takes them ---
  static constexpr size_t kMaxRumbles = 16;
  void Rumble(float strength, float seconds);  // out-of-range values are clamped; 0 s asks nothing
  const std::vector<RumbleRequest>& rumbles() const { return rumbles_; }
  std::vector<RumbleRequest> TakeRumbles();

  // --- Axes and buttons by name; unknown names log once and read 0 or false ---
  // "Mouse X" and "Mouse Y" (positive right and up), "Horizontal", "Vertical", "Mouse ScrollWheel".
  float GetAxis(std::string_view name) const;
  // "Fire1" (left mouse, left ctrl), "Fire2" (right mouse, left alt), "Jump" (space).
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;

  // --- Mouse as touch: on by default; real touches switch it off for good ---
  void SetMouseAsTouch(bool on);
  bool mouseAsTouch() const { return mouseAsTouch_ && !realTouchSeen_; }
  bool touchScreenSeen() const { return realTouchSeen_; }  // a real touch has begun since the start

  // --- Cursor: recorded here; the platform layer applies it to the window ---
  void SetCursorLocked(bool locked) { cursorLocked_ = locked; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  bool cursorLocked() const { return cursorLocked_; }
  bool cursorVisible() const { return cursorVisible_; }
  // Pointer movement only, no position: set by whoever looks with the mouse, apart from the lock a look
  // requests, so a dialog over a running game can still take clicks.
  void SetRelativeMouse(bool relative) { relativeMouse_ = relative; }
  bool relativeMouse() const { return relativeMouse_; }

 private:
  // A key or button: the state shown this frame, and edges fed since, alternating from !held.
  struct Switch {
    bool held = false;
    bool pressed = false;
    bool released = false;
    uint8_t pending = 0;  // at most 2: a press and release in one frame show over two frames
    bool Latest() const { return held != (pending % 2 == 1); }
    bool Set(bool down);  // true when it changed the latest state
    void Commit();
  };
  struct TouchRecord {
    enum class Stage { Waiting, Live, Ending };  // not shown yet, shown, Ended shown
    int finger = 0;
    glm::vec2 downPosition{0};
    glm::vec2 latest{0};
    glm::vec2 shown{0};  // position shown in the last frame
    Stage stage = Stage::Waiting;
    bool lifted = false;
    bool canceled = false;
    bool simulated = false;
  };
  struct VirtualButton {
    bool held = false;
    bool pressed = false;
    bool released = false;
  };

  TouchRecord* LiveRecord(int finger, bool simulated);
  void Down(int finger, glm::vec2 p, bool simulated);
  void CancelTouches(bool simulatedOnly);
  void CommitTouches();
  const VirtualButton* FindButton(std::string_view name) const;
  void WarnOnce(std::string_view what, std::string_view name) const;
  const Switch* KeySwitch(std::string_view name) const;

  std::vector<TouchRecord> records_;
  std::vector<Touch> touches_;
  std::array<Switch, kKeyCount> keys_;
  std::array<Switch, kMouseButtons> buttons_;
  std::array<VirtualButton, 3> virtualButtons_;
  std::array<Switch, kPadButtonCount> padButtons_;
  std::array<float, kPadAxisCount> padAxesFed_{};
  std::array<float, kPadAxisCount> padAxes_{};
  int padCount_ = 0;
  InputDevice lastDevice_ = InputDevice::MouseAndKeys;
  std::vector<RumbleRequest> rumbles_;
  glm::vec2 pointer_{0};   // latest fed position
  bool pointerPlaced_ = false;
  glm::vec2 motion_{0};    // pixels fed since the last frame
  float wheel_ = 0;
  glm::vec2 mousePosition_{0};
  glm::vec2 mouseAxes_{0};
  float wheelAxis_ = 0;
  float horizontal_ = 0;
  float vertical_ = 0;
  bool mouseAsTouch_ = true;
  bool realTouchSeen_ = false;
  bool touchLimitLogged_ = false;
  bool cursorLocked_ = false;
  bool relativeMouse_ = false;
  bool cursorVisible_ = true;
  mutable std::set<std::string, std::less<>> warned_;  // names already logged as unknown
};

}  // namespace eng
