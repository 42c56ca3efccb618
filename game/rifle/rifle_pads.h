// The sniper rig's touch controller: joystick-kit axes into the player controller, the fire pad and
// "Fire1" into the gun holder, the zoom pad, "Fire2" and the slider into the scope, and the bullet counter. A
// game controller aims with its sticks, fires with a trigger and zooms with the left shoulder.
#pragma once
#include "engine/core/reflection.h"
#include "engine/input/capture_gate.h"
#include "engine/ui/controls.h"
#include "engine/ui/widgets.h"
#include "game/rifle/touch_pad.h"
#include "kits/sniper/sniper.h"
#include "game/session/session.h"

namespace game {

class RiflePads : public eng::Behaviour {
  ENG_CLASS_NAMED(RiflePads, "FPSInputControllerMobile")
 public:
  static constexpr float kMinimumPadPoints = eng::kMinimumPadPoints;  // the pads' least side, in window points
  static constexpr float kPadLookSpeed = 30;  // look units a second of a controller's stick pushed fully

  // --- Designer fields ---
  TouchPad touchMove;
  TouchPad touchAim;
  TouchPad touchShoot;
  TouchPad touchZoom;
  TouchPad touchJump;  // declared for a jump pad; not read
  eng::Ref<eng::Slider> slider;
  eng::Ref<eng::SceneObject> bulletButton;
  eng::Ref<eng::SceneObject> NoBullet;
  eng::Ref<eng::Label> showBullet;
  // The interface canvas the pads' captions sit on: the pads' areas are in its reference pixels.
  eng::Ref<eng::Canvas> canvas;

  // --- Set by code ---
  kit::GunHolder* gunHanddle = nullptr;  // found on this object at creation
  kit::SniperPlayer* FPSmotor = nullptr;

  // --- Bound operations ---
  void changeZoom();
  void ActiveButton();
  void SetFalse();

  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnFrame() override;
  void OnImmediateGui() override;
  void OnDisable() override;
  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kSetFalse = "SetFalse";
  static void Reflect(eng::ClassBuilder<RiflePads>& c);

 private:
  // The counter from the current gun's loaded plus reserve rounds; run at the start of a rifle level.
  void FillBulletCount();
  void ShowCount();
  void LayOutPads();
  glm::vec2 PadLook() const;
  bool PadTriggerPulled();
  glm::ivec2 laidOutFor_{0};  // the screen size and scale the pads were last laid out for
  float laidOutScale_ = 0;
  float laidOutMinimum_ = 0;
  bool laidOutMirrored_ = false;
  eng::CaptureGate capture_;
  bool zoom_ = false;   // behind the scope, as the pads and "Fire2" toggled it
  bool triggerHeld_ = false;  // a controller's trigger, from the last frame
  int lastValue_ = 0;  // the slider's whole value the zoom was last stepped to
};

// The game's edits inside the sniper kit's shot: the "this one" lines, the bolt-action count and the
// bullet camera's winning shot. The pads hand them to the rig's guns as they are created.
const kit::SniperEdits& SniperKitEdits();

}  // namespace game
