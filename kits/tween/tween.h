// Tweens of interface rectangles on real time: position or size towards a target, eased, with a callback.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace kit {

enum class Ease {
  Linear,
  OutQuad,  // fast start, gentle stop
  Spring,   // overshoots, swings back and lands exactly on the target at the end time
};

// The eased fraction of the way for a fraction `t` of the time (clamped to 0..1); 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float t);

class TweenRunner;

// Names one tween; stays valid (and harmless) after the tween ends or its world is cleared.
class TweenHandle {
 public:
  TweenHandle() = default;
  void Cancel();  // stops where it is; the callback does not fire
  bool running() const;

 private:
  friend class Tween;
  eng::Ref<TweenRunner> runner_;
  uint64_t id_ = 0;
};

class Tween {
 public:
  // Moves rect.anchoredPosition (reference pixels) to `target` in `seconds` of real time. Zero or negative
  // seconds jump there now and call back on the next frame at the latest.
  static TweenHandle Move(eng::UiRect& rect, glm::vec2 target, float seconds, Ease ease = Ease::OutQuad,
                          std::function<void()> onDone = {});
  // The same for rect.sizeDelta; runs alongside a Move of the same rect.
  static TweenHandle MoveSize(eng::UiRect& rect, glm::vec2 target, float seconds, Ease ease = Ease::OutQuad,
                              std::function<void()> onDone = {});
};

// The world's one runner: a kept root object made by the first tween in that world.
class TweenRunner : public eng::Behaviour {
  ENG_CLASS(TweenRunner)
 public:
  enum class Property { Position, Size };

  static TweenRunner& Of(eng::World& world);
  uint64_t Start(eng::UiRect& rect, Property property, glm::vec2 target, float seconds, Ease ease,
                 std::function<void()> onDone);
  void Cancel(uint64_t id);
  bool IsRunning(uint64_t id) const;
  size_t count() const { return tweens_.size(); }

  void OnFrame() override;

 private:
  struct Entry {
    uint64_t id;
    eng::Ref<eng::UiRect> rect;
    Property property;
    glm::vec2 from;
    glm::vec2 to;
    float seconds;
    double elapsed = 0;  // real seconds, advanced from the frame after the start
    Ease ease;
    std::function<void()> onDone;
    uint64_t startFrame;
  };
  static glm::vec2& Slot(eng::UiRect& rect, Property property);

  std::vector<Entry> tweens_;
  uint64_t nextId_ = 1;
};

}  // namespace kit
