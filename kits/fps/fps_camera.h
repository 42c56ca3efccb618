// The camera controller of the player's view: names the player and holds the look that turns the camera,
// which the weapons read and write (recoil, zoom sensitivity, abrupt moves).
#pragma once
#include "engine/core/reflection.h"

namespace kit {

// What a camera look offers the weapons; the look behaviour itself is the game's.
struct FpsLook {
  virtual ~FpsLook() = default;
  float sensitivity = 4;        // designer sensitivity
  float sensitivityAmt = 4;     // in use; zoomed weapons scale it
  float recoilX = 0, recoilY = 0;  // degrees, written by the weapons' recoil
  float inputY = 0;             // latest pitch with recoil
  float horizontalDelta = 0;    // latest change of yaw, degrees
  double playerMovedTime = -1;  // game time of the last abrupt move of the player
  bool dzAiming = false;        // look amounts are not added while true
  bool thirdPerson = false;     // the camera is not turned while true
};

class FpsCamera : public eng::Behaviour {
  ENG_CLASS(FpsCamera)
 public:
  eng::Ref<eng::SceneObject> playerObj;  // designer: the player object
  FpsLook* look = nullptr;               // set by the look on this object at its creation

  static void Reflect(eng::ClassBuilder<FpsCamera>& c);
};

}  // namespace kit
