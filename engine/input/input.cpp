// Input state: edges fed between frames are shown one per frame, touches move through their phases.
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace eng {

namespace {
constexpr float kDeviceMotion = 2;  // pixels: a mouse nudged by a desk is not a switch of device

// Snaps to the target once it is within one step, so the value does not overshoot and swing around
// it. From 0.9 towards 1 with a step of 0.3 the result is 1, not 1.2; a step of 0 leaves the value
// where it is.
float MoveTowards(float value, float target, float step) {
  if (std::fabs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}

enum class AxisId { MouseX, MouseY, Horizontal, Vertical, Wheel };

struct AxisName {
  std::string_view name;
  AxisId id;
};
constexpr AxisName kAxes[] = {
    {"Mouse X", AxisId::MouseX},       {"Mouse Y", AxisId::MouseY}, {"Horizontal", AxisId::Horizontal},
    {"Vertical", AxisId::Vertical}, {"Mouse ScrollWheel", AxisId::Wheel},
};

// Each virtual button is held while any of its sources is; a mouse button of -1 means none.
struct ButtonSources {
  std::string_view name;
  int mouseButton;
  KeyCode key;
};
constexpr ButtonSources kButtons[] = {
    {"Fire1", Input::kLeftButton, KeyCode::LeftCtrl},
    {"Fire2", Input::kRightButton, KeyCode::LeftAlt},
    {"Jump", -1, KeyCode::Space},
};
}  // namespace

// --- Switch ---

bool Input::Switch::Set(bool down) {
  // Compared with the latest fed state, not with held: a release fed before the press has been
  // shown must still count as a change.
  if (down == Latest()) return false;
  // Press, release, press from rest goes 1, 2, 1: the one press left to show ends in the right
  // state.
  pending = pending == 2 ? 1 : pending + 1;  // a third edge cancels the middle one; the latest state stays right
  return true;
}

// Plays back one edge per frame. Edges alternate, so flipping held gives the direction and only
// their number is stored. With two pending from rest, the first call shows pressed and the second
// released.
void Input::Switch::Commit() {
  pressed = released = false;
  if (pending == 0) return;
  held = !held;
  (held ? pressed : released) = true;
  --pending;
}

// --- Events ---

Input::TouchRecord* Input::LiveRecord(int finger, bool simulated) {
  // Lifted records are passed over, so a finger that lands again gets a record of its own while
  // the old one still waits to show its end. The pointer holds only until records_ next grows or
  // shrinks.
  for (auto& r : records_)
    if (r.finger == finger && r.simulated == simulated && !r.lifted) return &r;
  return nullptr;
}

void Input::Down(int finger, glm::vec2 p, bool simulated) {
  if (TouchRecord* r = LiveRecord(finger, simulated)) {  // a second down without an up: a lost event
    r->latest = p;
    return;
  }
  // Bounds the per-event lookups: no hand has this many fingers, a flood of events does.
  if (records_.size() >= kMaxTouches) {
    if (!touchLimitLogged_) LogWarning("input: more than {} touches at once; the others are ignored", kMaxTouches);
    touchLimitLogged_ = true;
    return;
  }
  TouchRecord r;
  r.finger = finger;
  r.downPosition = r.latest = r.shown = p;
  r.simulated = simulated;
  records_.push_back(r);
}

// Marking a record lifted hides it from LiveRecord, so later moves and lifts no longer reach it.
// Touches already lifted are left alone: a quick tap not shown yet still goes through Began and
// Ended.
void Input::CancelTouches(bool simulatedOnly) {
  for (auto& r : records_)
    if ((r.simulated || !simulatedOnly) && !r.lifted) r.lifted = r.canceled = true;
  // One that never showed is dropped rather than shown as Began then Canceled.
  std::erase_if(records_, [](const TouchRecord& r) { return r.canceled && r.stage == TouchRecord::Stage::Waiting; });
}

void Input::TouchDown(int finger, float x, float y) {
  lastDevice_ = InputDevice::Touch;
  // The simulated touch is canceled before the real one is recorded. Both may use finger 0, and
  // CommitTouches then shows the cancel first and the real Began a frame later.
  if (!realTouchSeen_) {
    realTouchSeen_ = true;
    CancelTouches(true);
  }
  Down(finger, {x, y}, false);
}

void Input::TouchMove(int finger, float x, float y) {
  // Only the last position is kept, so several moves between two frames show as one delta.
  if (TouchRecord* r = LiveRecord(finger, false)) r->latest = {x, y};
}

void Input::TouchUp(int finger, float x, float y) {
  if (TouchRecord* r = LiveRecord(finger, false)) {
    r->latest = {x, y};
    // The record stays until CommitTouches has shown its end; erasing it here would leave readers
    // without an Ended.
    r->lifted = true;
  }
}

void Input::MouseMove(float x, float y) {
  glm::vec2 p{x, y};
  // The first position adds no motion, otherwise the axes would jump by the whole distance from
  // the origin.
  if (pointerPlaced_) motion_ += p - pointer_;
  // Measured from one event to the next, not summed: ten moves of 1 pixel add 10 to motion_ but
  // leave the device as it was. Must come before pointer_ is overwritten.
  if (pointerPlaced_ && glm::length(p - pointer_) > kDeviceMotion) lastDevice_ = InputDevice::MouseAndKeys;
  pointer_ = p;
  pointerPlaced_ = true;
  if (TouchRecord* r = LiveRecord(kMouseTouchFinger, true)) r->latest = p;
}

void Input::MouseDelta(float dx, float dy) {
  // pointer_ stays as it is, so in relative mode the mouse axes move while mousePosition() stands
  // still.
  motion_ += glm::vec2{dx, dy};
  if (glm::length(glm::vec2{dx, dy}) > kDeviceMotion) lastDevice_ = InputDevice::MouseAndKeys;
}

void Input::MouseButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtons) return;
  // Repeats end here, before they could reach the simulated touch below.
  if (!buttons_[button].Set(down)) return;
  if (down) lastDevice_ = InputDevice::MouseAndKeys;
  if (button != kLeftButton) return;
  if (down && mouseAsTouch()) {
    Down(kMouseTouchFinger, pointer_, true);
  } else if (!down) {
    // Looks for the record instead of asking mouseAsTouch(): if the touch was canceled in the
    // meantime, none is found and the release changes only the button.
    if (TouchRecord* r = LiveRecord(kMouseTouchFinger, true)) {
      r->latest = pointer_;
      r->lifted = true;
    }
  }
}

void Input::MouseWheel(float steps) {
  wheel_ += steps;
  if (steps != 0) lastDevice_ = InputDevice::MouseAndKeys;
}

void Input::Key(KeyCode code, bool down) {
  int i = static_cast<int>(code);
  // The range check must come first, as the code is used as an index. Only a new press changes the
  // device; releases and repeats do not.
  if (i >= 0 && i < kKeyCount && keys_[i].Set(down) && down) lastDevice_ = InputDevice::MouseAndKeys;
}

void Input::Key(std::string_view name, bool down) {
  if (auto code = FindKey(name)) {
    Key(*code, down);
  } else {
    WarnOnce("key", name);
  }
}

void Input::PadAdded() { ++padCount_; }

void Input::PadRemoved() {
  // A removal without a matching add must not take the count below zero.
  if (padCount_ == 0) return;
  if (--padCount_ > 0) return;
  // Set only queues the release, so readers see it as an ordinary up edge after the next
  // BeginFrame.
  for (auto& b : padButtons_) b.Set(false);
  padAxesFed_.fill(0);
  if (lastDevice_ == InputDevice::Pad) lastDevice_ = realTouchSeen_ ? InputDevice::Touch : InputDevice::MouseAndKeys;
}

void Input::PadButtonEvent(PadButton button, bool down) {
  int i = static_cast<int>(button);
  if (i < 0 || i >= kPadButtonCount) return;
  if (padButtons_[i].Set(down) && down) lastDevice_ = InputDevice::Pad;
}

void Input::PadAxisEvent(PadAxis axis, float value) {
  int i = static_cast<int>(axis);
  // NaN has to be refused here: clamp would let it through, and it would pass the dead zone test
  // as well.
  if (i < 0 || i >= kPadAxisCount || !std::isfinite(value)) return;
  bool trigger = axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
  padAxesFed_[i] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
  // A resting stick drifts a little: only a deliberate push counts as using the controller.
  if (std::fabs(padAxesFed_[i]) > 0.5f) lastDevice_ = InputDevice::Pad;
}

void Input::Rumble(float strength, float seconds) {
  if (!std::isfinite(strength) || !std::isfinite(seconds) || seconds <= 0) return;
  // When the list is full the oldest request makes room, so the newest is not the one lost.
  if (rumbles_.size() >= kMaxRumbles) rumbles_.erase(rumbles_.begin());
  rumbles_.push_back({std::clamp(strength, 0.0f, 1.0f), std::min(seconds, 5.0f)});
}

// Leaves the list empty, so a request is handed out only once.
std::vector<RumbleRequest> Input::TakeRumbles() { return std::exchange(rumbles_, {}); }

void Input::ReleaseAll() {
  // Touches go before the mouse buttons: letting go of the left button first would lift its touch
  // normally, and it would show as Ended instead of Canceled.
  CancelTouches(false);
  for (auto& k : keys_) k.Set(false);
  for (auto& b : padButtons_) b.Set(false);
  padAxesFed_.fill(0);
  for (int b = 0; b < kMouseButtons; ++b) MouseButton(b, false);
}

void Input::SetMouseAsTouch(bool on) {
  // Switching this on while the left button is already held starts no touch; that takes the next
  // press.
  mouseAsTouch_ = on;
  if (!on) CancelTouches(true);
}

// --- The frame ---

void Input::CommitTouches() {
  using Stage = TouchRecord::Stage;
  // These showed Ended or Canceled in the last frame, so readers have had one full frame to see
  // it.
  std::erase_if(records_, [](const TouchRecord& r) { return r.stage == Stage::Ending; });
  touches_.clear();
  for (auto& r : records_) {
    // A finger lifted and put down again shows its new touch once the old one is gone.
    auto sameFinger = [&](const Touch& t) { return t.fingerId == r.finger; };
    // The new record stays Waiting. If finger 3 lifts and lands again between two frames, this
    // frame shows Ended for it and the next one Began.
    if (std::any_of(touches_.begin(), touches_.end(), sameFinger)) continue;
    Touch t{r.finger, r.latest, r.latest - r.shown, TouchPhase::Stationary};
    // Tested before lifted, so a tap begins before it ends. Began uses the place of the press even
    // if the finger has moved since: down at x 10 and moved to 25 shows 10 now, then Moved with a
    // delta of 15.
    if (r.stage == Stage::Waiting) {
      t = {r.finger, r.downPosition, {0, 0}, TouchPhase::Began};
      r.stage = Stage::Live;
    } else if (r.lifted) {
      t.phase = r.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      r.stage = Stage::Ending;
    } else if (t.deltaPosition != glm::vec2(0)) {
      t.phase = TouchPhase::Moved;
    }
    // The position shown, not the latest one: movement held back by Began is then part of the next
    // delta.
    r.shown = t.position;
    touches_.push_back(t);
  }
}

void Input::BeginFrame(float unscaledDelta) {
  // A bad or negative time becomes 0, which freezes the key axes for a frame but still shows the
  // events.
  float dt = std::isfinite(unscaledDelta) ? std::clamp(unscaledDelta, 0.0f, Clock::kMaxFrameTime) : 0.0f;
  // Commits come before everything below, since the key axes and virtual buttons are worked out
  // from this frame's held states.
  for (auto& k : keys_) k.Commit();
  for (auto& b : buttons_) b.Commit();
  for (auto& b : padButtons_) b.Commit();
  // Values beyond the dead zone are not rescaled: 0.1 reads 0, while 0.2 stays 0.2.
  for (int i = 0; i < kPadAxisCount; ++i)
    padAxes_[i] = std::fabs(padAxesFed_[i]) < kPadDeadZone ? 0.0f : padAxesFed_[i];
  CommitTouches();

  mousePosition_ = pointer_;
  // A move of 30 pixels right and 10 up arrives as (30, -10) and reads as (3, 1).
  mouseAxes_ = glm::vec2{motion_.x, -motion_.y} * kMouseAxisScale;  // screen y grows downwards
  motion_ = {0, 0};
  wheelAxis_ = wheel_;
  wheel_ = 0;

  auto held = [&](KeyCode a, KeyCode b) { return GetKey(a) || GetKey(b); };
  // Opposite keys cancel out: with A and D both held the target is 0.
  float h = (held(KeyCode::D, KeyCode::Right) ? 1.0f : 0.0f) - (held(KeyCode::A, KeyCode::Left) ? 1.0f : 0.0f);
  float v = (held(KeyCode::W, KeyCode::Up) ? 1.0f : 0.0f) - (held(KeyCode::S, KeyCode::Down) ? 1.0f : 0.0f);
  // At 3 units a second, going from rest to full takes a third of a second, and from one side to
  // the other two thirds.
  horizontal_ = MoveTowards(horizontal_, h, kKeyAxisSpeed * dt);
  vertical_ = MoveTowards(vertical_, v, kKeyAxisSpeed * dt);

  // kButtons and virtualButtons_ are matched by index, here and in FindButton, so an entry added
  // to one needs one in the other.
  static_assert(std::size(kButtons) == std::tuple_size_v<decltype(virtualButtons_)>);
  for (size_t i = 0; i < virtualButtons_.size(); ++i) {
    const ButtonSources& s = kButtons[i];
    VirtualButton& vb = virtualButtons_[i];
    bool now = GetKey(s.key) || (s.mouseButton >= 0 && buttons_[s.mouseButton].held);
    // Edges come from the combined state: pressing left ctrl while the left mouse button holds
    // Fire1 is no second press. vb.held must still be last frame's value here, so it is updated
    // last.
    vb.pressed = now && !vb.held;
    vb.released = !now && vb.held;
    vb.held = now;
  }
}

// --- Queries ---

const Touch& Input::GetTouch(int i) const {
  // Static, because a reference to it is returned.
  static const Touch kNone{};
  if (i >= 0 && i < touchCount()) return touches_[i];
  WarnOnce("touch index", std::to_string(i));
  return kNone;
}

bool Input::GetMouseButton(int button) const {
  return button >= 0 && button < kMouseButtons && buttons_[button].held;
}
bool Input::GetMouseButtonDown(int button) const {
  return button >= 0 && button < kMouseButtons && buttons_[button].pressed;
}
bool Input::GetMouseButtonUp(int button) const {
  return button >= 0 && button < kMouseButtons && buttons_[button].released;
}

const Input::Switch* Input::KeySwitch(std::string_view name) const {
  if (auto code = FindKey(name)) return &keys_[static_cast<int>(*code)];
  WarnOnce("key", name);
  return nullptr;
}

bool Input::GetKey(std::string_view name) const {
  const Switch* s = KeySwitch(name);
  return s && s->held;
}
bool Input::GetKeyDown(std::string_view name) const {
  const Switch* s = KeySwitch(name);
  return s && s->pressed;
}
bool Input::GetKeyUp(std::string_view name) const {
  const Switch* s = KeySwitch(name);
  return s && s->released;
}
bool Input::GetKey(KeyCode code) const { return code < KeyCode::Count && keys_[static_cast<int>(code)].held; }
bool Input::GetKeyDown(KeyCode code) const { return code < KeyCode::Count && keys_[static_cast<int>(code)].pressed; }
bool Input::GetKeyUp(KeyCode code) const { return code < KeyCode::Count && keys_[static_cast<int>(code)].released; }

bool Input::GetPadButton(PadButton b) const { return b < PadButton::Count && padButtons_[static_cast<int>(b)].held; }
bool Input::GetPadButtonDown(PadButton b) const {
  return b < PadButton::Count && padButtons_[static_cast<int>(b)].pressed;
}
bool Input::GetPadButtonUp(PadButton b) const {
  return b < PadButton::Count && padButtons_[static_cast<int>(b)].released;
}
float Input::GetPadAxis(PadAxis a) const { return a < PadAxis::Count ? padAxes_[static_cast<int>(a)] : 0.0f; }
bool Input::padHeld() const {
  for (const Switch& b : padButtons_)
    if (b.held) return true;
  // BeginFrame has already turned values in the dead zone into exactly 0, so a resting stick does
  // not count.
  for (float a : padAxes_)
    if (a != 0) return true;
  return false;
}

float Input::GetAxis(std::string_view name) const {
  for (auto& a : kAxes) {
    // Names must match exactly, capitals included: "mouse x" is unknown.
    if (a.name != name) continue;
    switch (a.id) {
      case AxisId::MouseX: return mouseAxes_.x;
      case AxisId::MouseY: return mouseAxes_.y;
      case AxisId::Horizontal: return horizontal_;
      case AxisId::Vertical: return vertical_;
      case AxisId::Wheel: return wheelAxis_;
    }
  }
  WarnOnce("axis", name);
  return 0;
}

const Input::VirtualButton* Input::FindButton(std::string_view name) const {
  for (size_t i = 0; i < virtualButtons_.size(); ++i)
    if (kButtons[i].name == name) return &virtualButtons_[i];
  WarnOnce("button", name);
  return nullptr;
}

bool Input::GetButton(std::string_view name) const {
  const VirtualButton* b = FindButton(name);
  return b && b->held;
}
bool Input::GetButtonDown(std::string_view name) const {
  const VirtualButton* b = FindButton(name);
  return b && b->pressed;
}
bool Input::GetButtonUp(std::string_view name) const {
  const VirtualButton* b = FindButton(name);
  return b && b->released;
}

void Input::WarnOnce(std::string_view what, std::string_view name) const {
  // The kind is part of the key, so the same unknown name is logged once as a key and once as an
  // axis.
  std::string key = fmt::format("{}:{}", what, name);
  if (warned_.count(key)) return;
  warned_.insert(key);
  LogWarning("input: unknown {} \"{}\"; it reads as 0 or false", what, name);
}

}  // namespace eng
