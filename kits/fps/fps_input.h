// The player's input of this frame, as the weapons and the look read it: look amounts and the fire, zoom and
// reload controls. A source (the on-screen controls, or a test) fills it once a frame, on the first read.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/reflection.h"

namespace kit {

class FpsInput : public eng::Behaviour {
  ENG_CLASS(FpsInput)
 public:
  // --- This frame's values ---
  float lookX = 0, lookY = 0;   // look amounts of this frame (axis units; positive right and up)
  bool fireHold = false;        // the fire control is held
  bool firePress = false;       // went down this frame
  bool fireRelease = false;     // went up this frame
  bool zoomHold = false;
  bool reloadPress = false;

  // Fills this frame's values: once per frame, whoever reads first (weapons and look run in any order).
  // Look amounts and edges start at 0 each frame; the held states stay until the source changes them.
  void Refresh();
  // Sets the fire control's state, deriving the press and release edges from the last state.
  void SetFire(bool held);

  std::function<void(FpsInput&)> source;  // empty: nothing drives the player

  static void Reflect(eng::ClassBuilder<FpsInput>& c);

 private:
  uint64_t frame_ = 0;  // the frame last refreshed
};

}  // namespace kit
