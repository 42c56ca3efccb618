// The interface element under a holding pointer.
#include "game/input/ui_element_dragger.h"

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/input/finger.h"

namespace game {

void UIElementDragger::OnPointerDown(const eng::PointerEvent& e) {
  dragging = true;
  pointerId_ = e.pointerId;
  lastPosition_ = e.position;
}

void UIElementDragger::OnPointerUp(const eng::PointerEvent&) { dragging = false; }

void UIElementDragger::OnFrame() {
  if (!dragging) return;
  eng::Ui* ui = eng::Ui::Of(world());
  auto* rect = object().Get<eng::UiRect>();
  if (!ui || !rect) return;
  if (world().input)
    if (const eng::Touch* t = HeldFinger(*world().input, pointerId_)) lastPosition_ = t->position;
  // The screen scale of the outermost canvas above: the one that lays this element out.
  float scale = 1;
  for (eng::SceneObject* o = object().parent(); o; o = o->parent())
    if (auto* canvas = o->Get<eng::Canvas>()) scale = canvas->scale();
  ui->Layout();
  eng::Rect r = rect->screenRect();
  glm::vec2 pivotAt{r.x + r.width * rect->pivot.x, r.y + r.height * rect->pivot.y};
  if (scale > 0) rect->anchoredPosition += (lastPosition_ - pivotAt) / scale;
}

void UIElementDragger::Reflect(eng::ClassBuilder<UIElementDragger>& c) {
  c.Field("dragging", &UIElementDragger::dragging);
}

}  // namespace game
