// Tween runner: one kept object per world steps every tween on the unscaled frame time.
#include "kits/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace kit {

namespace {

// Float sums of frame times can land a hair short of the end; far below any frame (seconds).
constexpr double kEndSlack = 1e-5;

}  // namespace

float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::Spring: {
      // A damped swing (1.5 cycles) whose envelope (1 - t) closes at the end: about 13% past the target at
      // t = 1/3, exactly on it at t = 1.
      constexpr float kDecay = 5;
      constexpr float kAngular = 3 * std::numbers::pi_v<float>;
      return 1 - (1 - t) * std::exp(-kDecay * t) * std::cos(kAngular * t);
    }
  }
  return t;
}

void TweenHandle::Cancel() {
  if (TweenRunner* r = runner_.get()) r->Cancel(id_);
}

bool TweenHandle::running() const {
  TweenRunner* r = runner_.get();
  return r && r->IsRunning(id_);
}

TweenHandle Tween::Move(eng::UiRect& rect, glm::vec2 target, float seconds, Ease ease, std::function<void()> onDone) {
  TweenHandle h;
  TweenRunner& runner = TweenRunner::Of(rect.world());
  h.runner_ = &runner;
  h.id_ = runner.Start(rect, TweenRunner::Property::Position, target, seconds, ease, std::move(onDone));
  return h;
}

TweenHandle Tween::MoveSize(eng::UiRect& rect, glm::vec2 target, float seconds, Ease ease,
                            std::function<void()> onDone) {
  TweenHandle h;
  TweenRunner& runner = TweenRunner::Of(rect.world());
  h.runner_ = &runner;
  h.id_ = runner.Start(rect, TweenRunner::Property::Size, target, seconds, ease, std::move(onDone));
  return h;
}

TweenRunner& TweenRunner::Of(eng::World& world) {
  for (auto& root : world.roots())
    if (!root->removed())
      if (auto* r = root->Get<TweenRunner>()) return *r;
  eng::SceneObject* o = world.Create("Tweens");
  world.Keep(*o);
  return *o->Add<TweenRunner>();
}

glm::vec2& TweenRunner::Slot(eng::UiRect& rect, Property property) {
  return property == Property::Position ? rect.anchoredPosition : rect.sizeDelta;
}

uint64_t TweenRunner::Start(eng::UiRect& rect, Property property, glm::vec2 target, float seconds, Ease ease,
                            std::function<void()> onDone) {
  std::erase_if(tweens_, [&](const Entry& e) { return e.rect.get() == &rect && e.property == property; });
  glm::vec2& slot = Slot(rect, property);
  if (seconds <= 0) slot = target;
  uint64_t id = nextId_++;
  tweens_.push_back(Entry{.id = id, .rect = &rect, .property = property, .from = slot, .to = target,
                          .seconds = seconds, .ease = ease, .onDone = std::move(onDone),
                          .startFrame = clock().frame});
  return id;
}

void TweenRunner::Cancel(uint64_t id) {
  std::erase_if(tweens_, [id](const Entry& e) { return e.id == id; });
}

bool TweenRunner::IsRunning(uint64_t id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [id](const Entry& e) { return e.id == id; });
}

void TweenRunner::OnFrame() {
  const eng::Clock& c = clock();
  std::vector<std::function<void()>> done;
  std::erase_if(tweens_, [&](Entry& e) {
    eng::UiRect* rect = e.rect.get();
    if (!rect || rect->removed() || rect->object().removed()) return true;
    glm::vec2& slot = Slot(*rect, e.property);
    bool finished = e.seconds <= 0;
    // A tween started during this frame first moves on the next one, so its full time is seen.
    if (!finished && c.frame > e.startFrame) {
      e.elapsed += c.unscaledDelta;
      finished = e.elapsed >= e.seconds - kEndSlack;
      float t = static_cast<float>(e.elapsed / e.seconds);
      slot = finished ? e.to : e.from + (e.to - e.from) * EaseValue(e.ease, t);
    }
    if (finished && e.onDone) done.push_back(std::move(e.onDone));
    return finished;
  });
  // Callbacks run last: they may start or cancel tweens.
  for (auto& f : done) f();
}

}  // namespace kit
