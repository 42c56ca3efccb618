// Designer tables and rect placement of the retained interface pieces.
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// A static inside a function is built on first use, so canvases can register whatever the order in
// which global objects start up. The list does not own its canvases.
std::vector<Canvas*>& ExistingCanvases() {
  static std::vector<Canvas*> all;
  return all;
}
}  // namespace

void Canvas::OnCreate() {
  auto& all = ExistingCanvases();
  // The search keeps a canvas listed once even if OnCreate runs again.
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

// Leaves no dangling pointer in the list; a canvas that was never listed is simply not found.
Canvas::~Canvas() { std::erase(ExistingCanvases(), this); }

const std::vector<Canvas*>& Canvas::Existing() { return ExistingCanvases(); }

// Blending logarithms makes opposite changes cancel: twice the width and half the height at match
// 0.5 give 1. A 2560 by 720 screen for a 1280 by 720 reference gives 2^0.5, about 1.41. Sizes of
// zero or less return 1, as they have no usable logarithm.
float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float w = std::log2(screen.x / reference.x), h = std::log2(screen.y / reference.y);
  return std::exp2(w + (h - w) * std::clamp(match, 0.0f, 1.0f));
}

float Canvas::ScaleAt(glm::vec2 screen) const {
  if (!followScreen) return 1;
  // A 1280 by 1440 screen for a 1280 by 720 reference gives min(1, 2) = 1. Unusable sizes fall
  // through to ScaleFor, which returns 1.
  if (fitReference && referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0)
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  return ScaleFor(screen, referenceResolution, match);
}

void Canvas::Reflect(ClassBuilder<Canvas>& c) {
  c.Field("referenceResolution", &Canvas::referenceResolution);
  c.Field("match", &Canvas::match);
  c.Field("followScreen", &Canvas::followScreen);
  c.Field("fitReference", &Canvas::fitReference);
  c.Field("sortOrder", &Canvas::sortOrder);
}

// Anchors give a span in parent pixels, and the designer lengths are scaled on top. In an 800 by
// 600 parent at scale 2, the default centred 100 by 100 rect becomes 200 by 200 at (300, 200).
Rect UiRect::Place(const Rect& parent, float scale) const {
  glm::vec2 lo{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
  glm::vec2 hi{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
  // With the anchors apart, a negative sizeDelta leaves margins: a full span of 800 with -20 at
  // scale 1 is 780 wide.
  glm::vec2 size = hi - lo + sizeDelta * scale;
  // The scroll offset is added here, so scrolling leaves the anchoredPosition field unchanged.
  glm::vec2 at = lo + (hi - lo) * pivot + (anchoredPosition + scrollOffset_) * scale;
  glm::vec2 topLeft = at - size * pivot;
  return {topLeft.x, topLeft.y, size.x, size.y};
}

// The pivot can stay as it is, because with no sizeDelta it cancels out in Place.
void UiRect::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void UiRect::Reflect(ClassBuilder<UiRect>& c) {
  c.Field("anchorMin", &UiRect::anchorMin);
  c.Field("anchorMax", &UiRect::anchorMax);
  c.Field("pivot", &UiRect::pivot);
  c.Field("anchoredPosition", &UiRect::anchoredPosition);
  c.Field("sizeDelta", &UiRect::sizeDelta);
}

void UiGroup::Reflect(ClassBuilder<UiGroup>& c) {
  c.Field("alpha", &UiGroup::alpha);
  c.Field("interactable", &UiGroup::interactable);
  c.Field("blocksPointer", &UiGroup::blocksPointer);
  c.Field("clip", &UiGroup::clip);
}

void Image::Reflect(ClassBuilder<Image>& c) {
  c.Field("sprite", &Image::sprite);
  c.Field("color", &Image::color);
  c.Field("fill", &Image::fill).Dumped();
  c.Field("fillShape", &Image::fillShape);
  c.Field("cornerRadius", &Image::cornerRadius);
  c.Field("uv", &Image::uv);
  c.Field("keepAspect", &Image::keepAspect);
  c.Field("raycastTarget", &Image::raycastTarget);
  c.Method("SetFill", &Image::SetFill);
}

const TextLayout& Label::Glyphs(const FontSet& fonts) {
  float s = scale();
  TextSettings settings{fontSize * s, s, bold, alignment, wrap};
  glm::vec2 box{screenRect().width, screenRect().height};
  // The font pointer is part of the key, so text laid out before the fonts were loaded is laid out
  // again afterwards.
  const void* fontKey = fonts.Pick(true);
  // Only the box size is compared, not its position: glyphs are relative to the rect and the
  // drawing adds its corner, so a moving label keeps its layout. cachedBox_ starts at (-1, -1),
  // which makes even an empty text miss the first time.
  if (text != cachedText_ || !(settings == cachedSettings_) || box != cachedBox_ || fontKey != cachedFonts_) {
    cachedText_ = text;
    cachedSettings_ = settings;
    cachedBox_ = box;
    cachedFonts_ = fontKey;
    layout_ = LayOutText(fonts, text, settings, box);
    ++layoutCount_;
  }
  return layout_;
}

// The cached layout is not listed, since Glyphs rebuilds it from these fields.
void Label::Reflect(ClassBuilder<Label>& c) {
  c.Field("text", &Label::text).Dumped();
  c.Field("fontSize", &Label::fontSize);
  c.Field("color", &Label::color);
  c.Field("alignment", &Label::alignment);
  c.Field("bold", &Label::bold);
  c.Field("wrap", &Label::wrap);
  c.Field("edge", &Label::edge);
  c.Field("edgeColor", &Label::edgeColor);
  c.Field("edgeSize", &Label::edgeSize);
  c.Field("raycastTarget", &Label::raycastTarget);
  c.Method("SetText", &Label::SetText);
}

}  // namespace eng
