// Named axes and buttons that on-screen sticks and buttons feed on touch screens, merged with the mouse and
// keys of the desktop: "Mouse X", "Mouse Y", "Horizontal", "Vertical", "Fire1", "Fire2".
#pragma once
#include <string>
#include <string_view>

#include "engine/core/reflection.h"
#include "engine/ui/controls.h"

namespace kit {

// The process's one set of virtual axes and buttons, read by name like the platform's own.
class VirtualInput {
 public:
  // A virtual axis value plus, on the desktop, the platform axis of the same name.
  static float GetAxis(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);  // went down this frame
  static bool GetButtonUp(std::string_view name);    // went up this frame

  // --- Fed by the on-screen controls (or tests); kept until changed ---
  static void SetAxis(std::string_view name, float value);
  static void SetButton(std::string_view name, bool held);
  // Forgets every virtual value (a new scene's controls start from rest).
  static void Reset();

 private:
  // The desktop's mouse and keys count too; off on Android, where only the screen controls do.
  static bool DesktopInput();
};

// An on-screen button that holds a named virtual button while pressed; ignored while disabled.
class SimpleButton : public eng::Behaviour, public eng::PointerHandler {
  ENG_CLASS(SimpleButton)
 public:
  std::string buttonName = "Fire1";

  void OnPointerDown(const eng::PointerEvent&) override;
  void OnPointerUp(const eng::PointerEvent&) override;
  void OnDisable() override;
  static void Reflect(eng::ClassBuilder<SimpleButton>& c);

 private:
  bool held_ = false;
};

// An on-screen stick: a drag from where it went down sets two axes, -1..1 at `radius` reference pixels.
// As a look pad (`lookPad`) it sets them to the drag's movement of the frame instead, like the mouse.
class Joystick : public eng::Behaviour, public eng::PointerHandler {
  ENG_CLASS(Joystick)
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float radius = 80;
  bool lookPad = false;

  bool WantsDrag() const override { return true; }
  bool DragsAtOnce() const override { return true; }
  void OnDrag(const eng::PointerEvent& e) override;
  void OnDragEnd(const eng::PointerEvent& e) override;
  void OnFrameEnd() override;  // a look pad's movement lasts one frame
  void OnDisable() override;
  static void Reflect(eng::ClassBuilder<Joystick>& c);
};

void RegisterJoystickTypes();

}  // namespace kit
