// Immediate controls: the layout pass records rects, the drawing pass settles this frame's presses
// against them (topmost = recorded last) and draws into the immediate output.
#include "engine/ui/gui.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/shapes.h"
#include "engine/ui/ui.h"

namespace eng {

namespace {
// Null outside a stage, which turns the Gui calls into no-ops; the warning appears once per run,
// not on every call.
ImmediateGui* Active() {
  Ui* ui = Ui::Current();
  if (!ui) {
    static bool logged = false;
    if (!logged) LogWarning("Gui calls work only inside OnImmediateGui while Ui::GuiStage runs");
    logged = true;
    return nullptr;
  }
  return &ui->immediate();
}
}  // namespace

namespace Gui {
void Texture(const Rect& rect, const eng::Texture& texture, const Color& color) {
  if (auto* g = Active()) g->Texture(rect, texture, color);
}
void Label(const Rect& rect, std::string_view text, const GuiText& look) {
  if (auto* g = Active()) g->Label(rect, text, look);
}
void Box(const Rect& rect, const Color& color, float radius) {
  if (auto* g = Active()) g->Box(rect, color, radius);
}
bool Button(const Rect& rect, std::string_view text, const Color& color) {
  auto* g = Active();
  return g && g->Button(rect, text, color);
}
}  // namespace Gui

// Presses, pointer positions and cached texts are kept, since a press may last for many frames
// before its release.
void ImmediateGui::BeginStage() {
  pass_ = -1;
  index_ = 0;
  resolved_ = false;
  controls_.clear();
  clicked_.clear();
  out_.Clear();
}

void ImmediateGui::EndStage() {
  // Copied so that Covers can still answer after BeginStage empties controls_ and before the next
  // layout pass fills it.
  lastControls_ = controls_;
  // Presses on controls that are gone, or taken back by a cancel, drop; texts not drawn this frame go.
  for (auto it = pressedBy_.begin(); it != pressedBy_.end();)
    it = it->second >= static_cast<int>(controls_.size()) ? pressedBy_.erase(it) : std::next(it);
  // LayOut marks the texts it hands out; unmarked ones go, and the marks are cleared for the next
  // frame.
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (!it->second.used) {
      it = texts_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

bool ImmediateGui::Covers(glm::vec2 p) const {
  for (auto& c : lastControls_)
    if (c.takesPointer && c.rect.Contains(p)) return true;
  return false;
}

// A control is known only by its call order, so both passes must make the same calls in the same
// order. Box, Label, Button get 0, 1, 2; dropping the Label in the drawing pass alone would make
// the button 1 and test it against the label's rect.
int ImmediateGui::Record(const Rect& rect, bool takesPointer) {
  int pass = ui_.world().guiPass;
  if (pass != pass_) {
    pass_ = pass;
    index_ = 0;
  }
  int i = index_++;
  if (pass == 0) controls_.push_back({rect, takesPointer});
  return i;
}

// Searches backwards because later controls are drawn over earlier ones; -1 when no button is
// under the point.
int ImmediateGui::TopmostAt(glm::vec2 p) const {
  for (int i = static_cast<int>(controls_.size()) - 1; i >= 0; --i)
    if (controls_[i].takesPointer && controls_[i].rect.Contains(p)) return i;
  return -1;
}

// Runs once per frame, from the first Button of the drawing pass, when the layout pass has already
// recorded all the rects that presses are tested against.
void ImmediateGui::Resolve() {
  resolved_ = true;
  for (const Event& e : events) {
    pointerAt_[e.pointerId] = e.position;
    switch (e.kind) {
      case Event::Down: {
        // A press taken by a retained widget counts as hitting nothing, which also clears an older
        // press of the same pointer.
        int top = e.taken ? -1 : TopmostAt(e.position);
        if (top >= 0)
          pressedBy_[e.pointerId] = top;
        else
          pressedBy_.erase(e.pointerId);
        break;
      }
      case Event::Move: break;
      case Event::Up: {
        auto it = pressedBy_.find(e.pointerId);
        if (it == pressedBy_.end()) break;
        // A click needs the release on the control that took the press: down on 2 and up over 3
        // clicks neither, and the press is dropped either way.
        if (TopmostAt(e.position) == it->second) clicked_.push_back(it->second);
        pressedBy_.erase(it);
        break;
      }
      case Event::Cancel: pressedBy_.erase(e.pointerId); break;
    }
  }
}

const TextLayout& ImmediateGui::LayOut(std::string_view text, const GuiText& look, glm::vec2 box) {
  // The key holds what the layout depends on; colour and edge are left out because they matter
  // only to EmitText. The text comes last, so a '|' inside it cannot be mistaken for a separator.
  std::string key = fmt::format("{}|{}|{}|{}|{}|{}|{}", look.size, static_cast<int>(look.align), look.bold, look.wrap,
                                box.x, box.y, text);
  auto& entry = texts_[key];
  if (!entry.ready) {
    TextSettings s{look.size, 1, look.bold, look.align, look.wrap};
    entry.layout = LayOutText(ui_.fonts(), text, s, box);
    entry.ready = true;
  }
  entry.used = true;
  return entry.layout;
}

void ImmediateGui::Texture(const Rect& rect, const eng::Texture& texture, const Color& color) {
  // Recorded before pass_ is tested, because Record is what updates pass_, and in both passes, to
  // keep the indices in step.
  Record(rect, false);
  if (pass_ == 1) out_.AddQuad(rect, {0, 0, 1, 1}, color, &texture);
}

void ImmediateGui::Label(const Rect& rect, std::string_view text, const GuiText& look) {
  Record(rect, false);
  // Pick falls back to the other style, so this is null only when neither font is loaded.
  if (pass_ != 1 || !ui_.fonts().Pick(true)) return;
  TextLook tl{look.color, {}, look.edge, style::kTextEdge, std::max(1.0f, look.size / 14)};
  EmitText(out_, LayOut(text, look, {rect.width, rect.height}), {rect.x, rect.y}, tl);
}

void ImmediateGui::Box(const Rect& rect, const Color& color, float radius) {
  Record(rect, false);
  if (pass_ == 1) AddRoundedRect(out_, rect, radius, color);
}

bool ImmediateGui::Button(const Rect& rect, std::string_view text, const Color& color) {
  int i = Record(rect, true);
  if (pass_ != 1) return false;
  if (!resolved_) Resolve();
  bool known = i < static_cast<int>(controls_.size());  // a control missing from the layout pass takes no events
  bool held = false;
  // The pressed tint goes when the pointer slides off and returns when it slides back, as the
  // press itself lasts until release or cancel.
  for (auto& [id, control] : pressedBy_)
    if (known && control == i && TopmostAt(pointerAt_[id]) == i) held = true;
  Color c = held ? Multiply(color, style::kPressedTint) : color;
  AddRoundedRect(out_, rect, std::min(style::kButtonRadius, rect.height / 4), c);
  if (!text.empty() && ui_.fonts().Pick(true)) {
    GuiText look;
    // A 56 pixel high button gets 23.5 pixel text; the limits take over below about 24 and above
    // about 95 pixels of height.
    look.size = std::clamp(rect.height * 0.42f, 10.0f, 40.0f);
    look.align = TextAlign::Center;
    TextLook tl{look.color, {}, TextEdge::Shadow, style::kTextEdge, std::max(1.0f, look.size / 14)};
    EmitText(out_, LayOut(text, look, {rect.width, rect.height}), {rect.x, rect.y}, tl);
  }
  return known && std::find(clicked_.begin(), clicked_.end(), i) != clicked_.end();
}

}  // namespace eng
