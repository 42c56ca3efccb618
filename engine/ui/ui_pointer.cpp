// Pointer routing: presses, clicks, drags and the wheel go to handlers at or above the topmost widget hit.
#include <cmath>

#include "engine/ui/ui.h"

namespace eng {

namespace {
// Lists the pointer handlers among an object's live components. The result is a snapshot of raw
// pointers, so a caller that runs handlers must check in between that the object still exists, as
// Send does.
std::vector<PointerHandler*> HandlersOf(const SceneObject& o) {
  std::vector<PointerHandler*> all;
  for (auto& c : o.components()) {
    if (c->removed()) continue;
    // The isBehaviour test has to come first, since it is what makes the static_cast valid.
    // Components that are not behaviours skip the enabled check.
    if (c->Class().isBehaviour && !static_cast<const Behaviour*>(c.get())->enabled()) continue;
    if (auto* h = dynamic_cast<PointerHandler*>(c.get())) all.push_back(h);
  }
  return all;
}
}  // namespace

void Ui::PointerDown(int pointerId, glm::vec2 position) { queue_.push_back({Queued::Down, pointerId, position, 0}); }
void Ui::PointerMove(int pointerId, glm::vec2 position) { queue_.push_back({Queued::Move, pointerId, position, 0}); }
void Ui::PointerUp(int pointerId, glm::vec2 position) { queue_.push_back({Queued::Up, pointerId, position, 0}); }
void Ui::PointerCancel(int pointerId) { queue_.push_back({Queued::Cancel, pointerId, {0, 0}, 0}); }
// The wheel belongs to no press, so it carries id -1 and never touches pointers_.
void Ui::Wheel(glm::vec2 position, float notches) { queue_.push_back({Queued::Wheel, -1, position, notches}); }

void Ui::DispatchPointer() {
  gui_.events.clear();
  // Taking the queue out first means that events queued by a handler wait for the next dispatch
  // and cannot change the vector being looped over.
  auto queue = std::move(queue_);
  queue_.clear();
  // Each event sees the tree as the previous one's handlers left it.
  for (const Queued& q : queue) {
    Layout();
    Handle(q);
  }
}

void Ui::Handle(const Queued& q) {
  switch (q.kind) {
    case Queued::Down: HandleDown(q.pointerId, q.position); break;
    case Queued::Move: HandleMove(q.pointerId, q.position); break;
    case Queued::Up: HandleEnd(q.pointerId, q.position, true); break;
    case Queued::Cancel: HandleEnd(q.pointerId, {0, 0}, false); break;
    case Queued::Wheel: {
      // Immediate controls lie on top, so a wheel turn over them does not reach the widgets below.
      if (gui_.Covers(q.position)) break;
      int hit = HitNode(q.position);
      if (SceneObject* target = hit < 0 ? nullptr : FindUp(hit, Wants::Wheel)) {
        PointerState st;
        st.position = st.pressPosition = q.position;
        PointerEvent e = EventFor(*target, st, q.pointerId);
        e.wheel = q.wheel;
        Send(Ref<SceneObject>(target), e, &PointerHandler::OnWheel);
      }
      break;
    }
  }
}

// Walks from the hit node towards its canvas and returns the first object with a handler that
// fits. The same hit can therefore give different targets: a press may stop at a button while the
// wheel goes on to a view around it. A negative node gives null.
SceneObject* Ui::FindUp(int node, Wants wants) const {
  for (int i = node; i >= 0; i = nodes_[i].parent) {
    for (PointerHandler* h : HandlersOf(*nodes_[i].object)) {
      bool fits =
          wants == Wants::Any || (wants == Wants::Drag && h->WantsDrag()) || (wants == Wants::Wheel && h->WantsWheel());
      if (fits) return nodes_[i].object;
    }
  }
  return nullptr;
}

PointerEvent Ui::EventFor(SceneObject& target, const PointerState& st, int id) const {
  PointerEvent e;
  e.pointerId = id;
  e.position = st.position;
  e.pressPosition = st.pressPosition;
  // A target that is not in the last layout keeps the event's default rect and scale.
  for (const Node& n : nodes_)
    if (n.object == &target) {
      e.rect = n.rect;
      e.scale = n.scale;
      break;
    }
  return e;
}

// Calls fn on each handler of the target, and does nothing if the target is gone or inactive. The
// Ref is needed because a handler may destroy the object between two calls.
void Ui::Send(const Ref<SceneObject>& target, const PointerEvent& e, void (PointerHandler::*fn)(const PointerEvent&)) {
  SceneObject* o = target.get();
  if (!o || !o->activeInHierarchy()) return;
  for (PointerHandler* h : HandlersOf(*o)) {
    (h->*fn)(e);
    if (!target.get() || !o->activeInHierarchy()) return;  // the handler took it away
  }
}

void Ui::HandleDown(int id, glm::vec2 p) {
  // A new press replaces whatever state this id still had.
  PointerState& st = pointers_[id] = PointerState{};
  st.position = st.pressPosition = p;
  if (gui_.Covers(p)) {
    st.gui = true;
    gui_.events.push_back({ImmediateGui::Event::Down, id, p, false});
    return;
  }
  int hit = HitNode(p);
  // The immediate controls are told of the press even when a widget takes it; the last value tells
  // them so.
  gui_.events.push_back({ImmediateGui::Event::Down, id, p, hit >= 0});
  if (hit < 0) return;
  st.taken = true;
  SceneObject* press = FindUp(hit, Wants::Any);
  SceneObject* drag = FindUp(hit, Wants::Drag);
  st.press = press;
  st.drag = drag;
  st.clickable = press != nullptr;
  bool dragNow = false;
  // Asked before OnPointerDown is sent, while the raw drag pointer is still known to be valid.
  if (drag)
    for (PointerHandler* h : HandlersOf(*drag)) dragNow |= h->DragsAtOnce();
  if (press) Send(st.press, EventFor(*press, st, id), &PointerHandler::OnPointerDown);
  // st.drag is tested again because the OnPointerDown handlers may have destroyed the object.
  if (dragNow && st.drag) {
    st.dragging = true;
    // Dragging a different object than the pressed one, such as a list behind a button, rules out
    // the click. When both are the same object the click stays possible.
    if (st.press.get() != st.drag.get()) st.clickable = false;
    Send(st.drag, EventFor(*st.drag.get(), st, id), &PointerHandler::OnDragBegin);
  }
}

void Ui::HandleMove(int id, glm::vec2 p) {
  auto it = pointers_.find(id);
  // Moves without a press are dropped, so hovering produces no events.
  if (it == pointers_.end()) return;
  PointerState& st = it->second;
  glm::vec2 delta = p - st.position;
  st.position = p;
  gui_.events.push_back({ImmediateGui::Event::Move, id, p, st.taken});
  if (st.gui) return;
  SceneObject* drag = st.drag.get();
  if (!drag) return;
  if (!st.dragging) {
    // With a threshold of 10, a move from (100, 100) to (106, 108) is exactly 10 long and is still
    // a press. At (108, 108) the drag starts, and its first delta is (8, 8).
    if (glm::length(p - st.pressPosition) <= dragThreshold) return;
    st.dragging = true;
    if (st.press.get() != drag) st.clickable = false;
    Send(st.drag, EventFor(*drag, st, id), &PointerHandler::OnDragBegin);
    delta = p - st.pressPosition;  // the drag gets the whole way from the press
  }
  // Fetched again because OnDragBegin may have removed the object.
  if (SceneObject* d = st.drag.get()) {
    PointerEvent e = EventFor(*d, st, id);
    e.delta = delta;
    Send(st.drag, e, &PointerHandler::OnDrag);
  }
}

void Ui::HandleEnd(int id, glm::vec2 p, bool click) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // A release at a new place first runs as a move, so a drag gets its last step and a long jump
  // counts as a drag, not a click. Layout follows because those handlers may have changed the tree
  // that HitNode reads.
  if (click && p != it->second.position) {
    HandleMove(id, p);
    Layout();
  }
  // The state is copied and erased before any handler runs, so handlers already find the pointer
  // released.
  PointerState st = it->second;
  pointers_.erase(it);
  // Uses the stored position because a cancel passes (0, 0) for p.
  gui_.events.push_back({click ? ImmediateGui::Event::Up : ImmediateGui::Event::Cancel, id, st.position, st.taken});
  if (st.gui) return;
  // The order is up, click, drag end. A cancel also sends up and drag end; only the click is
  // withheld.
  if (SceneObject* press = st.press.get()) {
    Send(st.press, EventFor(*press, st, id), &PointerHandler::OnPointerUp);
    int hit = click && st.clickable ? HitNode(st.position) : -1;
    // A click needs the release to lead back to the pressed object, which OnPointerUp may have
    // destroyed meanwhile.
    if (hit >= 0 && st.press.get() && FindUp(hit, Wants::Any) == st.press.get())
      Send(st.press, EventFor(*st.press.get(), st, id), &PointerHandler::OnPointerClick);
  }
  if (st.dragging)
    if (SceneObject* drag = st.drag.get()) Send(st.drag, EventFor(*drag, st, id), &PointerHandler::OnDragEnd);
}

// Rebuilds the pressed flags from nothing on each call. A button loses its pressed look while the
// pointer is off it and regains it when the pointer returns, as long as a click is still possible.
void Ui::MarkPressed() {
  for (const Node& n : nodes_)
    for (auto& c : n.object->components())
      if (auto* s = ComponentAs<Control>(c.get())) s->pressed_ = false;
  for (auto& [id, st] : pointers_) {
    if (!st.clickable) continue;
    SceneObject* press = st.press.get();
    if (!press) continue;
    int hit = HitNode(st.position);
    if (hit < 0 || FindUp(hit, Wants::Any) != press) continue;
    for (auto& c : press->components())
      if (auto* s = ComponentAs<Control>(c.get())) s->pressed_ = true;
  }
}

}  // namespace eng
