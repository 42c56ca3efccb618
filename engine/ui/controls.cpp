// What the controls do with pointer events, and their designer tables.
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

namespace {
// Turns pointer events into control state and tells others about the changes. Toggle and Slider
// store the new value, then Notify runs the designer's bindings through InvokeWithValue, which
// uses Convert to fit the value to the method's argument, and after them the code listeners.
// Button does the same without a value. ScrollView notifies nobody: it keeps its offset within 0
// and maxScroll_ and derives the bar's rectangles from it.
Value Convert(const Value& v, ArgKind to) {
  // A value that is neither float, int nor bool counts as 0.
  double d = 0;
  if (auto* f = std::get_if<float>(&v))
    d = *f;
  else if (auto* i = std::get_if<int>(&v))
    d = *i;
  else if (auto* b = std::get_if<bool>(&v))
    d = *b ? 1 : 0;
  switch (to) {
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    case ArgKind::Int: return static_cast<int>(std::lround(d));
    case ArgKind::Float: return static_cast<float>(d);
    case ArgKind::Bool: return d != 0;
    case ArgKind::String:
      if (auto* b = std::get_if<bool>(&v)) return std::string(*b ? "true" : "false");
      // Printed as a float, 0.1f reads "0.1"; as a double it would show the digits of its rounding
      // error.
      return fmt::format("{}", static_cast<float>(d));
    default: return Value{};
  }
}

// Runs the bindings, then the listeners; copies first because either may change the lists.
template <class... A>
void Notify(const std::vector<Call>& calls, const std::vector<std::function<void(A...)>>& listeners, const Value& v,
            A... args) {
  auto callsCopy = calls;
  auto listenersCopy = listeners;
  for (auto& call : callsCopy) InvokeWithValue(call, v);
  for (auto& l : listenersCopy)
    if (l) l(args...);
}
}  // namespace

bool InvokeWithValue(const Call& call, const Value& value) {
  SceneObject* t = call.target.get();
  if (!t) {
    LogWarning("call \"{}\": its target is gone", call.method);
    return false;
  }
  // The first live component with the method gets the call and the search stops. An empty
  // component name in the call matches any class.
  for (auto& c : t->components()) {
    if (c->removed()) continue;
    const ClassInfo& info = c->Class();
    if (!call.component.empty() && info.name != call.component) continue;
    if (const MethodInfo* m = info.FindMethod(call.method)) return InvokeMethod(*c, *m, Convert(value, m->arg));
  }
  LogWarning("call \"{}\": nothing on \"{}\" has this method", call.method, t->Path());
  return false;
}

// --- Button ---

void Button::Click() {
  // Click is also a bindable method, so the test sits here to cover calls that don't come from a
  // pointer.
  if (!IsInteractable()) return;
  auto callsCopy = onClick;
  auto listenersCopy = listeners_;
  for (auto& call : callsCopy) call.Invoke();
  for (auto& l : listenersCopy)
    if (l) l();
}

void Button::Reflect(ClassBuilder<Button>& c) {
  // The field names are the keys BuildObject looks up in scene files, and the method names are
  // what InvokeWithValue searches for, so renaming one breaks the files that use it.
  ReflectControl(c);
  c.Field("onClick", &Button::onClick);
  c.Field("keyDefault", &Button::keyDefault);
  c.Field("keyFocus", &Button::keyFocus);
  c.Method("Click", &Button::Click);
}

// --- Toggle ---

void Toggle::Set(bool on, bool notify) {
  // Done before the equality test, so a mark that is out of step is put right even if the value
  // stays the same.
  if (SceneObject* mark = checkmark.get()) mark->SetActive(on);
  if (on == isOn) return;
  // Stored before notifying: handlers read the new state, and one that sets the same value again
  // stops at the test above.
  isOn = on;
  if (notify) Notify(onValueChanged, listeners_, Value{on}, on);
}

void Toggle::OnEnable() {
  // Loading a file writes isOn directly without going through Set, so the mark is brought into
  // line here.
  if (SceneObject* mark = checkmark.get()) mark->SetActive(isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::Reflect(ClassBuilder<Toggle>& c) {
  ReflectControl(c);
  c.Field("isOn", &Toggle::isOn).Dumped();
  c.Field("onValueChanged", &Toggle::onValueChanged);
  c.Field("checkmark", &Toggle::checkmark);
  c.Field("boxColor", &Toggle::boxColor);
  c.Field("checkColor", &Toggle::checkColor);
  c.Method("SetIsOn", &Toggle::SetIsOn);
}

// --- Slider ---

void Slider::Set(float v, bool notify) {
  // minimum may be the larger of the two for a reversed slider, while std::clamp requires its
  // bounds in order.
  float lo = std::min(minimum, maximum), hi = std::max(minimum, maximum);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value) return;
  value = v;
  if (notify) {
    // Bindings receive an int for whole numbers; listeners get the float either way.
    Value arg = wholeNumbers ? Value{static_cast<int>(v)} : Value{v};
    Notify(onValueChanged, listeners_, arg, v);
  }
}

float Slider::fraction() const {
  if (maximum == minimum) return 0;
  // Reversed ranges work too: from 10 to 0, a value of 4 gives (4 - 10) / (0 - 10) = 0.6.
  return std::clamp((value - minimum) / (maximum - minimum), 0.0f, 1.0f);
}

void Slider::FollowPointer(const PointerEvent& e) {
  if (!IsInteractable()) return;
  // The handle's centre travels between one radius in from each end.
  float radius = e.rect.height / 2;
  float span = e.rect.width - 2 * radius;
  // For x 100, width 220 and height 20, the radius is 10 and the span 200, so a pointer at 160
  // gives 50 / 200 = 0.25. With no room to travel the middle is used.
  float t = span > 0 ? (e.position.x - e.rect.x - radius) / span : 0.5f;
  SetValue(minimum + std::clamp(t, 0.0f, 1.0f) * (maximum - minimum));
}

void Slider::OnPointerDown(const PointerEvent& e) { FollowPointer(e); }
void Slider::OnDrag(const PointerEvent& e) { FollowPointer(e); }

void Slider::Reflect(ClassBuilder<Slider>& c) {
  ReflectControl(c);
  c.Field("minimum", &Slider::minimum);
  c.Field("maximum", &Slider::maximum);
  c.Field("wholeNumbers", &Slider::wholeNumbers);
  c.Field("value", &Slider::value).Dumped();
  c.Field("onValueChanged", &Slider::onValueChanged);
  c.Field("trackColor", &Slider::trackColor);
  c.Field("fillColor", &Slider::fillColor);
  c.Field("handleColor", &Slider::handleColor);
  c.Method("SetValue", &Slider::SetValue);
}

// --- ScrollView ---

void ScrollView::OnDrag(const PointerEvent& e) {
  // Dragging up (negative y) shows what lies further down.
  if (e.scale > 0) scroll = std::clamp(scroll - e.delta.y / e.scale, 0.0f, maxScroll_);
}

void ScrollView::OnWheel(const PointerEvent& e) { scroll = std::clamp(scroll - e.wheel * wheelStep, 0.0f, maxScroll_); }

Rect ScrollView::BarTrack() const {
  Rect r = screenRect();
  float w = barWidth * scale();
  // Zero width means there is no bar, and BarThumb tests for it.
  if (maxScroll_ <= 0 || w <= 0) return {r.x + r.width, r.y, 0, r.height};
  return {r.x + r.width - w, r.y, w, r.height};
}

Rect ScrollView::BarThumb() const {
  Rect track = BarTrack();
  if (track.width <= 0) return track;
  // The track is in screen units and maxScroll_ isn't, hence the scale.
  float view = track.height, content = view + maxScroll_ * scale();
  // With a view of 200 and content of 400 the thumb is 100 long, and halfway down it starts at 0.5
  // * (200 - 100) = 50. It is never shorter than twice the bar's width.
  float thumb = std::max(view * view / content, track.width * 2);
  float at = maxScroll_ > 0 ? std::clamp(scroll, 0.0f, maxScroll_) / maxScroll_ : 0;
  return {track.x, track.y + at * (view - thumb), track.width, thumb};
}

void ScrollView::Reflect(ClassBuilder<ScrollView>& c) {
  c.Field("content", &ScrollView::content);
  c.Field("scroll", &ScrollView::scroll);
  c.Field("wheelStep", &ScrollView::wheelStep);
  c.Field("clip", &ScrollView::clip);
  c.Field("barWidth", &ScrollView::barWidth);
  c.Field("barColor", &ScrollView::barColor);
  c.Field("trackColor", &ScrollView::trackColor);
}

}  // namespace eng
