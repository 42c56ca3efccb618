// The player's text size on one canvas: every label under it grows by the chosen percent, as far as its
// text still fits its box (never below the size it was made with). Follows the setting and each label's
// text as they change.
#pragma once
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "engine/core/reflection.h"
#include "engine/ui/widgets.h"

namespace game {

class TextSizer : public eng::Behaviour {
  ENG_CLASS_NAMED(TextSizer, "TextSize")
 public:
  // The largest size from `wanted` down to `base` (reference pixels) at which the label's text fits its box.
  static float FittingSize(const eng::FontSet& fonts, const eng::Label& label, float base, float wanted);
  float baseSizeOf(const eng::Label& label) const;  // the size it was made with; its own size if unseen

  void OnFrameEnd() override;

 private:
  struct Sized {
    eng::Ref<eng::Label> label;  // tells a removed label from a new one at the same address
    float base = 0;
    float scale = 1;
    std::string text;
    glm::vec2 box{0};
  };
  std::unordered_map<const eng::Label*, Sized> sized_;
  bool scaled_ = false;  // some label may be off its own size
};

}  // namespace game
