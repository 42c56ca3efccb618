// Immediate-mode interface for OnImmediateGui: controls are calls made every frame, in top-left screen
// pixels. Each frame runs the hook twice (world.guiPass): the layout pass records the controls' rects,
// the drawing pass (guiPass 1) handles the pointer and draws. The calls reach the interface through
// Ui::Current(), which is set only while Ui::GuiStage runs; elsewhere they do nothing.
//
//   void OnImmediateGui() override {
//     if (eng::Gui::Button({20, 20, 160, 56}, "Retry")) Retry();
//   }
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/ui/style.h"
#include "engine/ui/text.h"

namespace eng {

class Ui;

struct GuiText {
  float size = 22;  // pixels
  TextAlign align = TextAlign::TopLeft;
  Color color = style::kText;
  TextEdge edge = TextEdge::Shadow;
  bool bold = true;
  bool wrap = false;
};

namespace Gui {
void Texture(const Rect& rect, const eng::Texture& texture, const Color& color = {});
void Label(const Rect& rect, std::string_view text, const GuiText& look = {});
void Box(const Rect& rect, const Color& color = style::kPanel, float radius = style::kPanelRadius);
// True once, in the drawing pass of the frame where a press that began on it ends over it.
bool Button(const Rect& rect, std::string_view text, const Color& color = style::kAccent);
}  // namespace Gui

// The immediate controls' state inside a Ui: the rects of the layout pass, presses and the output.
class ImmediateGui {
 public:
  explicit ImmediateGui(Ui& ui) : ui_(ui) {}

  void Texture(const Rect& rect, const eng::Texture& texture, const Color& color);
  void Label(const Rect& rect, std::string_view text, const GuiText& look);
  void Box(const Rect& rect, const Color& color, float radius);
  bool Button(const Rect& rect, std::string_view text, const Color& color);

  // --- Used by the Ui ---
  struct Event {
    enum Kind { Down, Move, Up, Cancel } kind;
    int pointerId;
    glm::vec2 position;
    bool taken;  // a retained widget took this press
  };
  std::vector<Event> events;  // this frame's pointer events, in order
  void BeginStage();
  void EndStage();
  bool Covers(glm::vec2 position) const;  // over a button of the last frame
  const DrawList2D& output() const { return out_; }

 private:
  struct Control {
    Rect rect;
    bool takesPointer;
  };
  int Record(const Rect& rect, bool takesPointer);  // this control's index in the pass
  void Resolve();
  int TopmostAt(glm::vec2 p) const;
  const TextLayout& LayOut(std::string_view text, const GuiText& look, glm::vec2 box);

  Ui& ui_;
  int pass_ = -1;
  int index_ = 0;
  bool resolved_ = false;
  std::vector<Control> controls_, lastControls_;
  std::map<int, int> pressedBy_;  // pointer -> control it went down on
  std::map<int, glm::vec2> pointerAt_;
  std::vector<int> clicked_;
  DrawList2D out_;
  struct CachedText {
    TextLayout layout;
    bool ready = false;
    bool used = false;
  };
  std::unordered_map<std::string, CachedText> texts_;  // kept while drawn every frame
};

}  // namespace eng
