// The on-screen controls that drive the player's input: fire, zoom and reload buttons and a look area for
// touches; in mouse mode a captured mouse that looks, fires (left) and zooms (right), R reloading, and the
// buttons hidden. The mouse is captured only while the game runs and allows the look. A game controller
// looks with its sticks, fires or draws with a trigger, zooms with the left shoulder and reloads with the
// right; while it is the device last used, the buttons are hidden too.
#pragma once
#include <map>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/input/capture_gate.h"

namespace kit {

class FpsInput;

class TouchControls : public eng::Behaviour {
  ENG_CLASS(TouchControls)
 public:
  // --- Designer ---
  eng::Ref<FpsInput> input;                              // the input these controls fill
  std::vector<eng::Ref<eng::SceneObject>> fireButtons;   // UiRects: the gun's FIRE, the bow's SHOOT
  std::vector<eng::Ref<eng::SceneObject>> zoomButtons;
  eng::Ref<eng::SceneObject> reloadButton;
  float touchSensitivity = 0.1f;  // look units per pixel, as "Mouse X"
  bool mouseLook = true;          // on the desktop the mouse looks in relative mode
  float padLookSpeed = 30;        // look units per second of a controller's stick pushed fully
  static constexpr float kTriggerHeld = 0.5f;  // a trigger pulled past this fires, or draws the bow

  // --- Set by the game ---
  bool lookAllowed = true;  // each frame: false frees the cursor (menus, dialogs); so does time scale 0

  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

  static void Reflect(eng::ClassBuilder<TouchControls>& c);

 private:
  enum class Role { None, Fire, Zoom, Reload, Look };
  void Fill(FpsInput& in);
  Role Classify(glm::vec2 position) const;
  void SetMouseMode(bool relative);
  void ShowButtons(bool shown);

  std::map<int, Role> fingers_;
  std::vector<eng::Ref<eng::SceneObject>> hidden_;  // buttons this hid for mouse mode, to show for touches
  bool installed_ = false;
  bool relative_ = false;    // the cursor is locked and the mouse is no touch
  eng::CaptureGate capture_;
};

void RegisterTouchControlsTypes();

}  // namespace kit
