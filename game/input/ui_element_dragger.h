// Makes an interface element follow the pointer that holds it.
#pragma once
#include "engine/core/reflection.h"
#include "engine/ui/controls.h"

namespace game {

class UIElementDragger : public eng::Behaviour, public eng::PointerHandler {
  ENG_CLASS(UIElementDragger)
 public:
  bool dragging = false;  // a pointer holds the element

  void OnPointerDown(const eng::PointerEvent& e) override;
  void OnPointerUp(const eng::PointerEvent& e) override;
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<UIElementDragger>& c);

 private:
  int pointerId_ = -1;
  glm::vec2 lastPosition_{0};  // of the holding pointer, for frames without its touch
};

}  // namespace game
