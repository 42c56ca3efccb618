// The on-screen controls that drive the player's input: fire, zoom and reload buttons and a look area for
// touches, and on the desktop a locked mouse that looks, fires and zooms.
#pragma once
#include <map>
#include <vector>

#include "engine/core/reflection.h"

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

  // --- Set by the game ---
  bool lookAllowed = true;  // each frame: false frees the cursor (menus, dialogs)

  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

  static void Reflect(eng::ClassBuilder<TouchControls>& c);

 private:
  enum class Role { None, Fire, Zoom, Reload, Look };
  void Fill(FpsInput& in);
  Role Classify(glm::vec2 position) const;
  void SetMouseMode(bool relative);

  std::map<int, Role> fingers_;
  bool installed_ = false;
  bool relative_ = false;    // the cursor is locked and the mouse is no touch
  bool realTouches_ = false;  // a real touch screen: the mouse path is off for good
};

void RegisterTouchControlsTypes();

}  // namespace kit
