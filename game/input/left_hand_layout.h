// The left-handed layout: mirrors the listed on-screen controls across the screen's middle while the player
// asks for it, so the fire, draw and zoom controls sit under the left thumb. Follows the setting at once.
#pragma once
#include <vector>

#include "engine/core/reflection.h"
#include "engine/ui/widgets.h"

namespace game {

class LeftHandLayout : public eng::Behaviour {
  ENG_CLASS(LeftHandLayout)
 public:
  // --- Designer fields ---
  std::vector<eng::Ref<eng::SceneObject>> mirrored;  // interface elements, each with a UiRect

  bool isMirrored() const { return applied_; }
  static void Mirror(eng::UiRect& rect);  // its mirror image inside the parent; twice is the original

  void OnStart() override;
  void OnFrame() override;
  static void Reflect(eng::ClassBuilder<LeftHandLayout>& c);

 private:
  void Apply(bool leftHanded);
  bool applied_ = false;
};

}  // namespace game
