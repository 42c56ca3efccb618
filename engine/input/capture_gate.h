// The rule for a freshly captured mouse: the frame on which the capture began neither looks nor shoots.
// That frame's movement is still the pointer's way to the button that resumed, and the click that
// resumed may still be held: it counts as a press only once it has been let go. Each reader keeps its
// own gate and steps it once a frame, before it reads the mouse.
#pragma once

namespace eng {

class CaptureGate {
 public:
  // Whether the mouse may look this frame: captured now and already in the last step.
  bool Step(bool captured) {
    fresh_ = captured && !was_;
    was_ = captured;
    return captured && !fresh_;
  }
  // A held button as the reader should see it: not from the capture until it has been up. Call once a
  // frame after Step, captured or not.
  bool Held(bool held) {
    if (fresh_ || !held) armed_ = !held;
    return held && armed_;
  }
  void Reset() { was_ = fresh_ = armed_ = false; }

 private:
  bool was_ = false;
  bool fresh_ = false;
  bool armed_ = false;
};

}  // namespace eng
