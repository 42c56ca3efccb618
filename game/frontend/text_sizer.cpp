// Grows the labels of a canvas to the player's text size.
#include "game/frontend/text_sizer.h"

#include <cmath>

#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "game/progress/comfort.h"

namespace game {

float TextSizer::FittingSize(const eng::FontSet& fonts, const eng::Label& label, float base, float wanted) {
  eng::Rect box = label.screenRect();
  float px = label.scale();
  if (label.text.empty() || box.width <= 0 || box.height <= 0) return wanted;
  auto fits = [&](float size) {
    eng::TextSettings s{size * px, px, label.bold, label.alignment, label.wrap};
    eng::TextLayout l = eng::LayOutText(fonts, label.text, s, {box.width, box.height});
    return l.size.x <= box.width + 0.5f && l.size.y <= box.height + 0.5f;
  };
  for (float size = wanted; size > base; size -= 1)
    if (fits(size)) return size;
  return base;
}

float TextSizer::baseSizeOf(const eng::Label& label) const {
  auto it = sized_.find(&label);
  return it != sized_.end() && it->second.label.get() == &label ? it->second.base : label.fontSize;
}

// After the frame's work, so a text set this frame is sized before it is drawn; boxes are of the last layout.
void TextSizer::OnFrameEnd() {
  float scale = ReadComfort(world()).textScale();
  eng::Ui* ui = eng::Ui::Of(world());
  if (!ui || (scale == 1 && !scaled_)) return;  // at 100 % every label keeps its own size: nothing to walk
  scaled_ = scale != 1;
  for (eng::Label* label : object().GetAllInChildren<eng::Label>()) {
    auto [it, fresh] = sized_.try_emplace(label);
    Sized& s = it->second;
    if (fresh || s.label.get() != label) s = Sized{label, label->fontSize, 1, {}, {-1, -1}};
    eng::Rect r = label->screenRect();
    glm::vec2 box{r.width, r.height};
    if (s.scale == scale && s.text == label->text && s.box == box) continue;
    s.scale = scale;
    s.text = label->text;
    s.box = box;
    label->fontSize = scale == 1 ? s.base : FittingSize(ui->fonts(), *label, s.base, std::round(s.base * scale));
  }
}

}  // namespace game
