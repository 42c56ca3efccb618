// Plays a gun level with the sniper rig when the scoped rifle is the chosen gun: the rig, its pads and its
// interface come on, the first-person kit's input, look and camera go off, and running the rifle dry with
// targets left fails the level.
#pragma once
#include "engine/core/reflection.h"
#include "engine/platform/store.h"
#include "engine/render/camera.h"

namespace kit {
class TouchControls;
class SniperGun;
}  // namespace kit

namespace game {

class SmoothMouseLook;
class RiflePads;

class RifleMode : public eng::Behaviour {
  ENG_CLASS(RifleMode)
 public:
  // --- Designer ---
  eng::Ref<eng::SceneObject> rig;          // the sniper rig; inactive in the scene file
  eng::Ref<eng::SceneObject> rifleView;    // its look pad and scope overlay, under the HUD
  eng::Ref<eng::SceneObject> rifleControls;  // its counter, sign and zoom slider, hidden with the controls
  eng::Ref<kit::TouchControls> touchControls;  // the first-person kit's, switched off with the rifle
  eng::Ref<SmoothMouseLook> look;
  eng::Ref<eng::Camera> playerCamera;
  eng::SoundName shotSound;  // played from the rig at each round fired

  bool rifle() const { return rifle_; }
  RiflePads* controller() const;
  kit::SniperGun* gun() const;

  void RifleDry();  // by name, a moment after the rifle ran dry

  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;
  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kRifleDry = "RifleDry";
  static void Reflect(eng::ClassBuilder<RifleMode>& c);

 private:
  void HoldPlayerOff(bool flying);
  void LockCursor(bool locked);
  bool Playing() const;  // no dialog up and time running: the pads are in use
  bool rifle_ = false;
  bool dryCalled_ = false;
  int lastLoaded_ = -1;  // the rifle's loaded rounds last frame: fewer now means it fired
};

}  // namespace game
