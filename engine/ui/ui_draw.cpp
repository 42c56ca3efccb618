// Drawing the laid-out canvases: per object its pictures, then its controls, then its text; children
// after their parent, so later siblings and later canvases land on top.
#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/log.h"
#include "engine/ui/shapes.h"
#include "engine/ui/ui.h"

namespace eng {

namespace {

// Collects the components that convert to T, are enabled and are not marked removed. They keep
// component order, so with several of one type on an object the later one is painted over the
// earlier.
template <class T>
std::vector<T*> EnabledOf(const SceneObject& o) {
  std::vector<T*> all;
  for (auto& c : o.components())
    if (!c->removed())
      if (auto* t = ComponentAs<T>(c.get()); t && t->enabled()) all.push_back(t);
  return all;
}

// Returns the largest rect of the given width-to-height ratio, centred in r. A 200 by 100 rect
// with aspect 1 becomes 100 by 100, moved 50 to the right. A zero or negative aspect or height
// returns r as it is, which also keeps the divisions defined.
Rect FitAspect(const Rect& r, float aspect) {
  if (aspect <= 0 || r.height <= 0) return r;
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    return {r.x + (r.width - w) / 2, r.y, w, r.height};
  }
  float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

void DrawImage(DrawList2D& out, Image& img, const Texture* tex, Rect r, float scale, Color c, const Rect& clip) {
  float fill = std::clamp(img.fill, 0.0f, 1.0f);
  if (fill <= 0 || c.a <= 0) return;
  // The ratio is that of the uv region, not of the whole picture: a 200 by 100 texture showing
  // half its width counts as 100 by 100. The small floor avoids dividing by zero.
  if (tex && img.keepAspect) r = FitAspect(r, tex->width * img.uv.width / std::max(1e-6f, tex->height * img.uv.height));
  if (img.fillShape == FillShape::Radial) {
    // Without a picture a radial fill is a disc (a pie while partly filled).
    if (tex && fill >= 1)
      out.AddQuad(r, img.uv, c, tex, clip);
    else
      AddRadialFill(out, r, tex ? img.uv : Rect{0, 0, 1, 1}, fill, c, tex ? tex : &RoundTexture(), clip);
    return;
  }
  Rect keep;
  const Rect* keepPtr = nullptr;
  // A partial fill leaves r and uv at full size and passes the visible part separately, so the
  // picture is cut off rather than squeezed. A vertical fill of 0.25 on a rect 100 high at y 0
  // keeps y 75 to 100, the bottom quarter.
  if (fill < 1) {
    keep = img.fillShape == FillShape::Horizontal ? Rect{r.x, r.y, r.width * fill, r.height}
                                                  : Rect{r.x, r.y + r.height * (1 - fill), r.width, r.height * fill};
    keepPtr = &keep;
  }
  if (tex)
    AddClippedQuad(out, r, img.uv, c, tex, clip, keepPtr);
  else
    AddRoundedRect(out, r, img.cornerRadius * scale, c, clip, keepPtr);
}

void DrawSlider(DrawList2D& out, const Slider& s, const Rect& r, const Color& tint, float alpha, const Rect& clip) {
  auto col = [&](Color c) { return WithAlpha(Multiply(c, tint), alpha); };
  float radius = r.height / 2;
  float trackH = r.height * 0.36f;
  Rect track{r.x, r.y + (r.height - trackH) / 2, r.width, trackH};
  // The handle's centre stays one radius inside both ends. For a 200 by 20 slider at fraction 0.5
  // it is 10 + 0.5 * 180 = 100 from the left. The max holds the handle at the left when the rect
  // is narrower than the handle.
  float cx = r.x + radius + s.fraction() * std::max(0.0f, r.width - 2 * radius);
  AddRoundedRect(out, track, trackH / 2, col(s.trackColor), clip);
  // The fill ends at the handle's centre, and the handle is drawn after it to cover that end.
  AddRoundedRect(out, {track.x, track.y, cx - track.x, trackH}, trackH / 2, col(s.fillColor), clip);
  AddRoundedRect(out, {cx - radius, r.y, 2 * radius, 2 * radius}, radius, col(s.handleColor), clip);
}

void DrawToggle(DrawList2D& out, const Toggle& t, const Rect& r, const Color& tint, float alpha, const Rect& clip) {
  auto col = [&](Color c) { return WithAlpha(Multiply(c, tint), alpha); };
  // The box is a square of the shorter side at the rect's left edge, centred vertically. In a 120
  // by 40 rect it is 40 by 40, and the check mark, inset by 8, is 24 by 24.
  float side = std::min(r.width, r.height);
  Rect box{r.x, r.y + (r.height - side) / 2, side, side};
  AddRoundedRect(out, box, side * 0.22f, col(t.boxColor), clip);
  if (t.isOn) {
    float inset = side * 0.2f;
    AddRoundedRect(out, {box.x + inset, box.y + inset, side - 2 * inset, side - 2 * inset}, side * 0.12f,
                   col(t.checkColor), clip);
  }
}

// Turns what was added since `first` about the centre of `r`; positive degrees turn counter-clockwise on
// screen, as a z rotation does in the world.
void RotateSince(DrawList2D& out, size_t first, const Rect& r, float degrees) {
  float a = glm::radians(degrees);
  float c = std::cos(a), s = std::sin(a);
  glm::vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  for (size_t i = first; i < out.vertices.size(); ++i) {
    glm::vec2 d = out.vertices[i].position - centre;
    // Screen y points down, so the sine signs are the reverse of the usual y-up formula. At 90
    // degrees an offset of (1, 0) becomes (0, -1), from right to up.
    out.vertices[i].position = centre + glm::vec2{d.x * c + d.y * s, -d.x * s + d.y * c};
  }
}

}  // namespace

void Ui::Draw(DrawList2D& out) {
  out.Clear();
  // Layout has to come first: MarkPressed hit-tests the nodes, and the tint table below is sized
  // from them.
  Layout();
  MarkPressed();
  // A control's tint carries down to everything below it (a dimmed button dims its text too).
  std::vector<Color> tints(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    // One forward pass is enough because a parent comes before its children in nodes_, so its tint
    // is already stored. Changing the node order would break this.
    Color tint = n.parent >= 0 ? tints[n.parent] : Color{};
    for (Control* s : EnabledOf<Control>(*n.object)) tint = Multiply(tint, s->CurrentTint());
    tints[i] = tint;
    DrawNode(out, n, tint);
  }
  // The key highlight goes over every canvas, and the immediate controls go over the highlight.
  DrawHighlight(out);
  AppendDrawList(out, gui_.output());
}

void Ui::DrawNode(DrawList2D& out, const Node& n, const Color& tint) {
  SceneObject& o = *n.object;
  for (Image* img : EnabledOf<Image>(o)) {
    const Texture* tex = img->texture();
    // A texture set by code wins; the sprite name is looked up only without one.
    if (!tex && !img->sprite.empty()) tex = FindSprite(img->sprite.name);
    // Remembers where this image's vertices start, so that the rotation below leaves earlier
    // drawing alone.
    size_t first = out.vertices.size();
    DrawImage(out, *img, tex, n.rect, n.scale, WithAlpha(Multiply(img->color, tint), n.alpha), n.clip);
    if (o.transform().localRotation() != glm::quat(1, 0, 0, 0))
      RotateSince(out, first, n.rect, o.transform().localEulerAngles().z);
  }
  for (Slider* s : EnabledOf<Slider>(o)) DrawSlider(out, *s, n.rect, tint, n.alpha, n.clip);
  for (ScrollView* sv : EnabledOf<ScrollView>(o)) {
    Rect track = sv->BarTrack();
    // A track without width means there is no bar to draw for this view.
    if (track.width <= 0) continue;
    AddRoundedRect(out, track, track.width / 2, WithAlpha(Multiply(sv->trackColor, tint), n.alpha), n.clip);
    AddRoundedRect(out, sv->BarThumb(), track.width / 2, WithAlpha(Multiply(sv->barColor, tint), n.alpha), n.clip);
  }
  // A toggle that has a checkmark set gets no built-in box here.
  for (Toggle* t : EnabledOf<Toggle>(o))
    if (!t->checkmark) DrawToggle(out, *t, n.rect, tint, n.alpha, n.clip);
  for (Label* label : EnabledOf<Label>(o)) {
    // Without a font only the text is skipped and the other pieces still draw. The flag limits the
    // warning to one per Ui, not one per label and frame.
    if (!fonts_.Pick(true)) {
      if (!fontsMissingLogged_) LogWarning("interface text without fonts: call Ui::LoadFonts first");
      fontsMissingLogged_ = true;
      continue;
    }
    TextLook look{label->color, WithAlpha(tint, n.alpha), label->edge, label->edgeColor, label->edgeSize * n.scale};
    EmitText(out, label->Glyphs(fonts_), {n.rect.x, n.rect.y}, look, n.clip);
  }
}

}  // namespace eng
