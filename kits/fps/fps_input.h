// The player's input of this frame, as the weapons and the look read it: look amounts and the fire, zoom and
// reload controls. The on-screen controls (or a test) write it every frame; nothing here reads devices.
#pragma once
#include "engine/core/reflection.h"

namespace kit {

class FpsInput : public eng::Behaviour {
  ENG_CLASS(FpsInput)
 public:
  // --- Written each frame by whoever drives the player ---
  float lookX = 0, lookY = 0;   // look amounts of this frame (axis units; positive right and up)
  bool fireHold = false;        // the fire control is held
  bool firePress = false;       // went down this frame
  bool fireRelease = false;     // went up this frame
  bool zoomHold = false;
  bool reloadPress = false;

  // Sets the fire control's state, deriving the press and release edges from the last state.
  void SetFire(bool held);
  // Clears the look amounts and edges, keeping what is held; called once the frame's readers are done.
  void ClearFrame();

  static void Reflect(eng::ClassBuilder<FpsInput>& c);
};

}  // namespace kit
