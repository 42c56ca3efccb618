// Mirrors the on-screen controls for a left-handed player.
#include "game/input/left_hand_layout.h"

#include "game/progress/comfort.h"

namespace game {

// Flips the listed rectangles whenever the comfort setting, read at the start and in each frame,
// differs from the side last applied.
void LeftHandLayout::Mirror(eng::UiRect& rect) {
  // Copied first, as each new anchor comes from the other's old one: 0.1 to 0.3 becomes 0.7 to
  // 0.9.
  glm::vec2 min = rect.anchorMin, max = rect.anchorMax;
  rect.anchorMin.x = 1 - max.x;
  rect.anchorMax.x = 1 - min.x;
  rect.pivot.x = 1 - rect.pivot.x;
  rect.anchoredPosition.x = -rect.anchoredPosition.x;
}

void LeftHandLayout::OnStart() { Apply(ReadComfort(world()).leftHanded); }

void LeftHandLayout::OnFrame() { Apply(ReadComfort(world()).leftHanded); }

void LeftHandLayout::Apply(bool leftHanded) {
  // Without this test each frame would flip the controls back again.
  if (leftHanded == applied_) return;
  applied_ = leftHanded;
  for (auto& ref : mirrored)
    if (eng::SceneObject* o = ref.get())
      if (auto* rect = o->Get<eng::UiRect>()) Mirror(*rect);
}

void LeftHandLayout::Reflect(eng::ClassBuilder<LeftHandLayout>& c) {
  c.Field("mirrored", &LeftHandLayout::mirrored);
  c.Field("isMirrored", &LeftHandLayout::applied_).Dumped();
}

}  // namespace game
