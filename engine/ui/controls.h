// Pointer events and the controls that take them: buttons, toggles, sliders and vertical scroll views.
// Any behaviour can take pointer events too by also deriving from PointerHandler.
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/style.h"
#include "engine/ui/widgets.h"

namespace eng {

struct PointerEvent {
  int pointerId = 0;
  glm::vec2 position{0};       // pixels, top left
  glm::vec2 pressPosition{0};  // where this pointer went down
  glm::vec2 delta{0};          // pixels moved since its last event
  float wheel = 0;             // notches; positive scrolls towards the top
  Rect rect;                   // the receiving object's rect, pixels
  float scale = 1;             // the receiving object's screen pixels per reference pixel
};

// Mixed into a behaviour (class X : public Behaviour, public PointerHandler) on an object under a canvas.
// Down, up and click go to the nearest object at or above the one hit that has a handler; a click is an
// up over the object that took the down, without a drag in between.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  // Drags go to the nearest handler that wants them, once the pointer has moved past the threshold
  // (at once for DragsAtOnce); a drag cancels the click.
  virtual bool WantsDrag() const { return false; }
  virtual bool DragsAtOnce() const { return false; }
  virtual void OnDragBegin(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnDragEnd(const PointerEvent&) {}
  virtual bool WantsWheel() const { return false; }
  virtual void OnWheel(const PointerEvent&) {}
};

// Calls a binding with a control's value as the argument, converted to what the method takes
// (nothing, int, float, bool or text); the binding's own argument only satisfies the load check.
bool InvokeWithValue(const Call& call, const Value& value);

// A control: interactable or not, with a tint for its object's pictures and text (and those below).
class Control : public Widget, public PointerHandler {
 public:
  bool interactable = true;
  Color tint{1, 1, 1, 1};
  Color pressedTint = style::kPressedTint;
  Color lockedTint = style::kLockedTint;

  // Interactable itself and under no UiGroup that locks it.
  bool IsInteractable() const { return interactable && groupInteractable_; }
  bool pressed() const { return pressed_; }  // held down by a pointer that is still over it
  Color CurrentTint() const { return !IsInteractable() ? lockedTint : pressed_ ? pressedTint : tint; }

  template <class T>
  static void ReflectControl(ClassBuilder<T>& c) {
    c.Field("interactable", &Control::interactable);
    c.Field("tint", &Control::tint);
    c.Field("pressedTint", &Control::pressedTint);
    c.Field("lockedTint", &Control::lockedTint);
  }

 private:
  friend class Ui;
  bool groupInteractable_ = true;
  bool pressed_ = false;
};

class Button : public Control {
  ENG_CLASS(Button)
 public:
  std::vector<eng::Call> onClick;  // from the scene, in order, then the listeners
  bool keyDefault = false;         // the key highlight starts here when the screen shows it
  bool keyFocus = true;            // false: the highlight passes over it (a key of its own does its work)

  void Listen(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void ClearListeners() { listeners_.clear(); }
  void Click();  // as if clicked, when interactable

  void OnPointerClick(const PointerEvent&) override { Click(); }

  static void Reflect(ClassBuilder<Button>& c);

 private:
  std::vector<std::function<void()>> listeners_;
};

// A check box: drawn as a box on the left of its rect, filled when on, unless a checkmark object is
// given (then that object is shown when on and nothing is drawn).
class Toggle : public Control {
  ENG_CLASS(Toggle)
 public:
  bool isOn = false;
  std::vector<eng::Call> onValueChanged;  // called with the new state
  Ref<SceneObject> checkmark;
  Color boxColor = style::kSlate;
  Color checkColor = style::kAccent;

  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnQuietly(bool on) { Set(on, false); }
  void Listen(std::function<void(bool)> listener) { listeners_.push_back(std::move(listener)); }
  void ClearListeners() { listeners_.clear(); }

  void OnEnable() override;
  void OnPointerClick(const PointerEvent&) override;

  static void Reflect(ClassBuilder<Toggle>& c);

 private:
  void Set(bool on, bool notify);
  std::vector<std::function<void(bool)>> listeners_;
};

// A horizontal slider: a track, the filled part up to the value and a round handle, all drawn in its
// rect. Pressing jumps to the pointer; dragging follows it.
class Slider : public Control {
  ENG_CLASS(Slider)
 public:
  float minimum = 0;
  float maximum = 1;
  bool wholeNumbers = false;
  float value = 0;
  std::vector<eng::Call> onValueChanged;  // called with the new value (int for whole numbers)
  Color trackColor{0.08f, 0.09f, 0.11f, 0.7f};
  Color fillColor = style::kAccent;
  Color handleColor{1, 1, 1, 1};

  // Clamped, and rounded for whole numbers; bindings and listeners run only when it changes.
  void SetValue(float v) { Set(v, true); }
  void SetValueQuietly(float v) { Set(v, false); }
  float fraction() const;
  void Listen(std::function<void(float)> listener) { listeners_.push_back(std::move(listener)); }
  void ClearListeners() { listeners_.clear(); }

  bool WantsDrag() const override { return true; }
  bool DragsAtOnce() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

  static void Reflect(ClassBuilder<Slider>& c);

 private:
  void Set(float v, bool notify);
  void FollowPointer(const PointerEvent& e);
  std::vector<std::function<void(float)>> listeners_;
};

// A vertical scroll view: its rect is the viewport, `content` (a direct child) moves up by `scroll`.
// Dragged by the pointer or turned by the wheel, always kept inside the content. Draws clip to it.
// While the content is taller than the viewport a bar along its right edge shows where the view is
// (leave the content a gutter that wide).
class ScrollView final : public Widget, public PointerHandler {
  ENG_CLASS(ScrollView)
 public:
  Ref<UiRect> content;
  float scroll = 0;      // reference pixels the content is moved up by; 0 = top
  float wheelStep = 60;  // reference pixels per wheel notch
  bool clip = true;
  float barWidth = 10;  // reference pixels; 0 = no bar
  Color barColor{1, 1, 1, 0.55f};
  Color trackColor{1, 1, 1, 0.12f};

  void ScrollBy(float delta) { scroll = std::clamp(scroll + delta, 0.0f, maxScroll_); }
  // The bar's track and thumb in screen pixels, from the last layout; width 0 when nothing scrolls.
  Rect BarTrack() const;
  Rect BarThumb() const;

  float maxScroll() const { return maxScroll_; }  // from the last layout
  void ScrollTo(float s) { scroll = s; }          // clamped at the next layout

  bool WantsDrag() const override { return true; }
  void OnDrag(const PointerEvent& e) override;
  bool WantsWheel() const override { return true; }
  void OnWheel(const PointerEvent& e) override;

  static void Reflect(ClassBuilder<ScrollView>& c);

 private:
  friend class Ui;
  float maxScroll_ = 0;
};

}  // namespace eng
