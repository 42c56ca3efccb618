// The key highlight: Enter or Space press the highlighted button, Tab and the arrows move it. Its
// buttons are those a pointer could press now at their centre, so a dialog's dim covers the screen
// below it and hidden or locked buttons never take a key.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/ui/shapes.h"
#include "engine/ui/ui.h"

namespace eng {

namespace {

Button* EnabledButton(const SceneObject& o) {
  Button* b = o.Get<Button>();
  return b && b->enabled() ? b : nullptr;
}

glm::vec2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

}  // namespace

std::vector<int> Ui::KeyCandidates() const {
  std::vector<int> out;
  Rect screen{0, 0, screen_.x, screen_.y};
  for (int i : buttonNodes_) {
    const Node& n = nodes_[i];
    Button* b = EnabledButton(*n.object);
    if (!b || !b->keyFocus || !b->IsInteractable() || n.alpha <= 0.01f) continue;
    glm::vec2 c = Centre(n.rect);
    if (!screen.Contains(c)) continue;
    // The button itself, or something inside it, is what a pointer at its centre would hit.
    int hit = HitNode(c);
    while (hit > i) hit = nodes_[hit].parent;
    if (hit == i) out.push_back(i);
  }
  return out;
}

int Ui::HighlightNode(const std::vector<int>& candidates) {
  int fallback = -1;
  for (int i : candidates) {
    if (nodes_[i].object == highlight_.get()) return i;
    if (fallback < 0 && EnabledButton(*nodes_[i].object)->keyDefault) fallback = i;
  }
  highlight_ = fallback >= 0 ? nodes_[fallback].object : nullptr;
  return fallback;
}

void Ui::NoteHighlight() {
  int i = HighlightNode(KeyCandidates());
  shownHighlight_ = i < 0 ? nullptr : nodes_[i].object;
  notedHighlight_ = highlight_.get();
}

Button* Ui::HighlightedButton() const {
  SceneObject* o = shownHighlight_.get();
  return o ? EnabledButton(*o) : nullptr;
}

void Ui::KeyStep(KeyMove move) {
  SceneObject* seen = shownHighlight_.get();
  Layout();
  std::vector<int> candidates = KeyCandidates();
  int current = HighlightNode(candidates);
  if (current < 0) return;
  if (move == KeyMove::Press) {
    if (nodes_[current].object == seen) EnabledButton(*nodes_[current].object)->Click();
    return;
  }
  if (move == KeyMove::Next || move == KeyMove::Previous) {
    // Reading order: rows top to bottom, then left to right.
    auto key = [&](int i) {
      glm::vec2 c = Centre(nodes_[i].rect);
      return std::tuple(std::lround(c.y / 8), c.x, i);
    };
    std::sort(candidates.begin(), candidates.end(), [&](int a, int b) { return key(a) < key(b); });
    auto at = std::find(candidates.begin(), candidates.end(), current) - candidates.begin();
    int count = static_cast<int>(candidates.size());
    int step = move == KeyMove::Next ? 1 : count - 1;
    highlight_ = nodes_[candidates[(at + step) % count]].object;
    shownHighlight_ = highlight_;
    return;
  }
  glm::vec2 dir = move == KeyMove::Left ? glm::vec2{-1, 0}
                  : move == KeyMove::Right ? glm::vec2{1, 0}
                  : move == KeyMove::Up    ? glm::vec2{0, -1}
                                           : glm::vec2{0, 1};
  // The nearest button that way, a sideways offset counting double; none there keeps the highlight.
  glm::vec2 from = Centre(nodes_[current].rect);
  float best = INFINITY;
  for (int i : candidates) {
    glm::vec2 v = Centre(nodes_[i].rect) - from;
    float along = glm::dot(v, dir);
    if (i == current || along < 1) continue;
    float score = along + 2 * std::abs(v.x * dir.y - v.y * dir.x);
    if (score < best) {
      best = score;
      highlight_ = nodes_[i].object;
    }
  }
  shownHighlight_ = highlight_;
}

void Ui::DrawHighlight(DrawList2D& out) {
  SceneObject* shown = shownHighlight_.get();
  auto it = std::find_if(nodes_.begin(), nodes_.end(), [&](const Node& n) { return shown && n.object == shown; });
  if (it == nodes_.end()) return;
  const Node& n = *it;
  auto frame = [&](float gap, float width, Color c) {
    Rect r{n.rect.x - gap, n.rect.y - gap, n.rect.width + 2 * gap, n.rect.height + 2 * gap};
    c = WithAlpha(c, n.alpha);
    AddRoundedRect(out, {r.x, r.y, r.width, width}, 0, c);
    AddRoundedRect(out, {r.x, r.y + r.height - width, r.width, width}, 0, c);
    AddRoundedRect(out, {r.x, r.y + width, width, r.height - 2 * width}, 0, c);
    AddRoundedRect(out, {r.x + r.width - width, r.y + width, width, r.height - 2 * width}, 0, c);
  };
  // A dark edge keeps the bright frame readable over sky and white panels alike.
  float s = std::max(n.scale, 0.75f);
  frame(10 * s, 3 * s, style::kTextEdge);
  frame(8 * s, 6 * s, style::kHighlight);
}

}  // namespace eng
