// Retained interface pieces that scene files build screens from: canvases, rects, groups, images, labels.
// Interface space is top-left pixels, y down. Anchors, pivots and positions follow that: anchor (0, 0)
// is the parent's top left, (1, 1) its bottom right, and a positive anchoredPosition.y moves down.
// Lengths in designer fields are reference pixels of the canvas (see Canvas), scaled to the screen.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/animation/animation.h"
#include "engine/ui/text.h"

namespace eng {

class Ui;

// A screen-space overlay: its object's subtree is laid out over the whole screen and drawn in
// sortOrder (ties in tree order; later on top). A Canvas below another Canvas is only a rect.
class Canvas final : public Behaviour {
  ENG_CLASS(Canvas)
 public:
  glm::vec2 referenceResolution{1280, 720};  // pixels the screens were designed at
  float match = 0.5f;                        // 0 follows the width ratio, 1 the height ratio
  bool followScreen = true;                  // false: one reference pixel is one screen pixel
  // True: the whole reference area fits on any screen shape (the smaller ratio wins), so what is laid
  // out for it never runs off a narrow or a tall window; `match` is then unused.
  bool fitReference = false;
  int sortOrder = 0;

  Canvas() = default;
  ~Canvas() override;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  void OnCreate() override;
  // Every canvas created in a world and not freed yet, so the layout need not walk the trees to find them.
  static const std::vector<Canvas*>& Existing();

  float scale() const { return scale_; }  // screen pixels per reference pixel, from the last layout

  // The factor for a screen size (logarithmic blend of the width and height ratios).
  static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match);
  float ScaleAt(glm::vec2 screen) const;  // this canvas's factor there, by its own settings

  static void Reflect(ClassBuilder<Canvas>& c);

 private:
  friend class Ui;
  float scale_ = 1;
};

// Where an object sits inside its parent's rect. Without a UiRect an object fills its parent's rect.
class UiRect final : public Component {
  ENG_CLASS(UiRect)
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent, per axis; min is the top left corner
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};       // 0..1 of this rect; the point anchoredPosition places
  glm::vec2 anchoredPosition{0, 0};  // reference pixels from the anchors' pivot point
  glm::vec2 sizeDelta{100, 100};     // reference pixels added to the anchors' span

  Rect screenRect() const { return rect_; }  // pixels, from the last layout

  // The rect inside `parent` (pixels), `scale` screen pixels per reference pixel.
  Rect Place(const Rect& parent, float scale) const;
  void Stretch();  // anchors to the parent's corners, no margins

  static void Reflect(ClassBuilder<UiRect>& c);

 private:
  friend class Ui;
  Rect rect_;
  glm::vec2 scrollOffset_{0};  // reference pixels a ScrollView moves its content by
};

// Fades, locks or hides a subtree. Alpha 0 hides it: nothing drawn, no pointer events.
class UiGroup final : public Component {
  ENG_CLASS(UiGroup)
 public:
  float alpha = 1;
  bool interactable = true;   // false: controls below look dimmed and ignore the pointer
  bool blocksPointer = true;  // false: the pointer goes through everything below
  bool clip = false;          // true: what is below draws, and takes the pointer, only inside this rect

  static void Reflect(ClassBuilder<UiGroup>& c);
};

// Base of what the interface lays out and draws; knows its rect from the last layout.
class Widget : public Behaviour {
 public:
  Rect screenRect() const { return rect_; }
  float scale() const { return scale_; }  // screen pixels per reference pixel

 private:
  friend class Ui;
  Rect rect_;
  float scale_ = 1;
};

enum class FillShape { Horizontal, Vertical, Radial };

// A picture (a sprite by name, or a texture set by code) or, without one, a rounded rectangle. A z
// rotation of its object turns it about its rect's centre.
class Image : public Widget, public AnimatedColor {
  ENG_CLASS(Image)
 public:
  SpriteName sprite;
  Color color;
  // 0..1 of the shape shown: horizontal fills from the left, vertical from the bottom, radial clockwise
  // from twelve o'clock.
  float fill = 1;
  FillShape fillShape = FillShape::Horizontal;
  float cornerRadius = 12;  // reference pixels, for the shape without a picture
  Rect uv{0, 0, 1, 1};      // region of the picture
  bool keepAspect = false;
  bool raycastTarget = true;  // false: the pointer goes through

  void SetFill(float f) { fill = f; }
  void SetColor(Color c) { color = c; }
  void SetAnimatedColor(const Color& c) override { color = c; }
  // Overrides the sprite until cleared (null).
  void SetTexture(std::shared_ptr<const Texture> texture) { texture_ = std::move(texture); }
  const Texture* texture() const { return texture_.get(); }

  static void Reflect(ClassBuilder<Image>& c);

 private:
  std::shared_ptr<const Texture> texture_;
};

// Text in its rect. Setting the same text every frame is cheap: glyphs are laid out again only when
// the text, size or rect changes.
class Label : public Widget, public AnimatedColor {
  ENG_CLASS(Label)
 public:
  std::string text;
  float fontSize = 24;  // reference pixels; <size=N> markup is in the same unit
  Color color;
  TextAlign alignment = TextAlign::Center;
  bool bold = true;  // false: the regular face
  bool wrap = false;
  TextEdge edge = TextEdge::None;
  Color edgeColor{0, 0, 0, 0.8f};
  float edgeSize = 2;  // reference pixels
  bool raycastTarget = false;

  void SetText(std::string t) {
    if (t != text) text = std::move(t);
  }
  void SetColor(Color c) { color = c; }
  void SetAnimatedColor(const Color& c) override { color = c; }

  // The glyphs for the current text in the last layout's rect; recomputed only on change.
  const TextLayout& Glyphs(const FontSet& fonts);
  // How often the glyphs were laid out (a cache miss count).
  uint32_t layoutCount() const { return layoutCount_; }

  static void Reflect(ClassBuilder<Label>& c);

 private:
  std::string cachedText_;
  TextSettings cachedSettings_;
  glm::vec2 cachedBox_{-1, -1};
  const void* cachedFonts_ = nullptr;
  TextLayout layout_;
  uint32_t layoutCount_ = 0;
};

}  // namespace eng

ENG_ENUM(eng::FillShape, {"Horizontal", eng::FillShape::Horizontal}, {"Vertical", eng::FillShape::Vertical},
         {"Radial", eng::FillShape::Radial})
