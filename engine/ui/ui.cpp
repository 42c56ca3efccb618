// The interface service: registry per world, fonts, sprites, and the layout of every canvas.
#include "engine/ui/ui.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/read_file.h"
#include "engine/scene/loader.h"
#include "engine/ui/shapes.h"

namespace eng {

namespace {
// Registers each Ui under its world and flattens the world's canvases into nodes_, the list that
// hit tests and the key highlight read. Layout rebuilds that list only when NeedsLayout sees a
// change in the tree, the screen size, a scroll view's content or a watched field. LayOutObject
// walks down from each outer canvas, passing on alpha, interactability and clip, writing rects
// back to the widgets and watching the fields it reads. Hit tests use the nodes as last laid out,
// so Layout has to run after a change before their answers reflect it.
std::vector<std::pair<const World*, Ui*>>& Registry() {
  static std::vector<std::pair<const World*, Ui*>> all;
  return all;
}
Ui* gCurrent = nullptr;

template <class T>
T* Enabled(const SceneObject& o) {
  T* t = o.Get<T>();
  // Only a Behaviour is asked whether it is enabled; a component of another kind counts as enabled
  // whenever it is present.
  if constexpr (std::is_base_of_v<Behaviour, T>)
    if (t && !t->enabled()) return nullptr;
  return t;
}

// A canvas laid out over the screen: shown, enabled, the first on its object, and not inside another
// shown canvas (which lays it out as a plain rect).
bool IsOuterCanvas(const World& world, Canvas& c) {
  SceneObject& o = c.object();
  if (&o.world() != &world || c.removed() || !c.enabled() || !o.activeInHierarchy()) return false;
  if (o.Get<Canvas>() != &c) return false;
  if (o.removed()) return false;
  for (SceneObject* up = o.parent(); up; up = up->parent())
    if (up->removed() || Enabled<Canvas>(*up)) return false;
  return true;
}

// Child indices from the root down: comparing these puts canvases in tree order.
std::vector<size_t> TreeOrder(const World& world, const SceneObject& o) {
  std::vector<size_t> order;
  for (const SceneObject* at = &o; at; at = at->parent()) {
    size_t index = 0;
    if (const SceneObject* up = at->parent()) {
      while (index < up->ChildCount() && up->Child(index) != at) ++index;
    } else {
      auto& roots = world.roots();
      while (index < roots.size() && roots[index].get() != at) ++index;
    }
    order.push_back(index);
  }
  // The indices were gathered from the object upwards. Root first, vectors compare as the tree
  // reads: {0, 2} comes before {0, 2, 1}, a parent before its child, and both come before {1}.
  std::reverse(order.begin(), order.end());
  return order;
}
}  // namespace

void RegisterUiTypes() {
  Types::Register<Canvas>();
  Types::Register<UiRect>();
  Types::Register<UiGroup>();
  Types::Register<Image>();
  Types::Register<Label>();
  Types::Register<Button>();
  Types::Register<Toggle>();
  Types::Register<Slider>();
  Types::Register<ScrollView>();
}

Ui::Ui(World& world) : world_(world), gui_(*this) { Registry().emplace_back(&world, this); }

Ui::~Ui() {
  // The registry and gCurrent hold raw pointers, so both must let go here, or Of and Current could
  // return a destroyed Ui.
  std::erase_if(Registry(), [this](auto& e) { return e.second == this; });
  if (gCurrent == this) gCurrent = nullptr;
}

Ui* Ui::Of(const World& world) {
  for (auto& [w, ui] : Registry())
    if (w == &world) return ui;
  return nullptr;
}

Ui* Ui::Current() { return gCurrent; }

void Ui::SetScreenSize(glm::vec2 pixels) { screen_ = glm::max(pixels, glm::vec2(1)); }

// --- Fonts and sprites ---

Result<void> Ui::LoadFonts(const std::string& boldPath, const std::string& regularPath) {
  auto bold = Font::Load(boldPath);
  if (!bold) return Error{bold.error()};
  auto regular = Font::Load(regularPath);
  if (!regular) return Error{regular.error()};
  // Assigned only once both files have loaded, so a failure leaves the fonts in use as they were.
  fonts_ = {*bold, *regular};
  return {};
}

glm::vec2 Ui::MeasureText(std::string_view text, float pixelSize, bool bold) const {
  TextSettings s;
  s.size = pixelSize;
  s.bold = bold;
  return eng::MeasureText(fonts_, text, s);
}

void Ui::AddSprite(const std::string& name, std::shared_ptr<const Texture> texture) {
  sprites_[name] = std::move(texture);
  missingSprites_.erase(name);
}

void Ui::SetSpriteFolder(const std::string& dir) {
  spriteLoader = [dir](const std::string& name) -> std::shared_ptr<const Texture> {
    if (!SceneLoader::IsSafeAssetName(name)) return nullptr;
    auto bytes = ReadWholeFile(dir + "/" + name + ".png", kImageFileCap);
    if (!bytes) return nullptr;
    auto t = DecodeTexture(*bytes, name);
    if (!t) {
      LogWarning("{}", t.error());
      return nullptr;
    }
    return *t;
  };
}

const Texture* Ui::FindSprite(const std::string& name) {
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second.get();
  // A miss is remembered, so a missing sprite runs the loader and logs its warning once, not at
  // each lookup.
  if (missingSprites_.contains(name)) return nullptr;
  std::shared_ptr<const Texture> t = spriteLoader ? spriteLoader(name) : nullptr;
  if (!t) {
    missingSprites_.insert(name);
    LogWarning("sprite \"{}\" not found", name);
    return nullptr;
  }
  // The map shares ownership of the texture while callers get a bare pointer, so replacing the
  // sprite through AddSprite can end that pointer's life.
  sprites_[name] = t;
  return t.get();
}

// --- Layout ---

namespace {
// The ranges are a few bytes long: a loop the compiler inlines beats a library call.
bool SameBytes(const std::byte* a, const std::byte* b, size_t n) {
  // memcpy reads eight bytes at a time without needing alignment. A range of 12 takes one such
  // step and then four single bytes.
  for (; n >= 8; n -= 8, a += 8, b += 8) {
    uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return false;
  }
  for (; n > 0; --n)
    if (*a++ != *b++) return false;
  return true;
}
}  // namespace

template <class T>
void Ui::Watch(const T& field) {
  // NeedsLayout compares raw bytes, so a type that keeps its value elsewhere, such as a string on
  // the heap, could change without being noticed.
  static_assert(std::is_trivially_copyable_v<T>);
  const auto* at = reinterpret_cast<const std::byte*>(&field);
  // Fields declared one after the other become one range.
  if (!watched_.empty() && watched_.back().at + watched_.back().size == at)
    watched_.back().size += sizeof(T);
  else
    watched_.push_back({at, sizeof(T)});
}

// Every pointer kept by the last layout stays valid while the trees have not changed, so the fields it
// read can be compared in place.
bool Ui::NeedsLayout() const {
  // The tree check has to come before the loops below: they read through pointers into components,
  // which a changed tree may have freed.
  if (layoutCount_ == 0 || world_.treeChanges() != laidOutTreeChanges_ || screen_ != laidOutScreen_) return true;
  const std::byte* seen = watchedBytes_.data();
  for (const WatchedBytes& w : watched_) {
    if (!SameBytes(w.at, seen, w.size)) return true;
    seen += w.size;
  }
  for (const SeenContent& c : contents_)
    if (c.view->content.get() != c.content) return true;
  return false;
}

void Ui::Layout() {
  bool relaid = NeedsLayout();
  if (relaid) LayOutCanvases();
  // The highlight follows from the rects, the buttons' flags (watched with them) and where a key moved it.
  if (relaid || highlight_.get() != notedHighlight_) NoteHighlight();
}

void Ui::LayOutCanvases() {
  ++layoutCount_;
  nodes_.clear();
  buttonNodes_.clear();
  watched_.clear();
  contents_.clear();
  std::vector<Canvas*> canvases;
  for (Canvas* c : Canvas::Existing())
    if (IsOuterCanvas(world_, *c)) canvases.push_back(c);
  if (canvases.size() > 1) {
    std::vector<std::pair<Canvas*, std::vector<size_t>>> keyed;
    for (Canvas* c : canvases) keyed.emplace_back(c, TreeOrder(world_, c->object()));
    // A lower sortOrder comes first and equal ones keep tree order. Later canvases get later
    // nodes, so they win in HitNode.
    std::sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) {
      if (a.first->sortOrder != b.first->sortOrder) return a.first->sortOrder < b.first->sortOrder;
      return a.second < b.second;
    });
    for (size_t i = 0; i < keyed.size(); ++i) canvases[i] = keyed[i].first;
  }
  for (Canvas* c : canvases) {
    Watch(c->referenceResolution);
    Watch(c->match);
    Watch(c->followScreen);
    Watch(c->fitReference);
    Watch(c->sortOrder);
    c->scale_ = c->ScaleAt(screen_);
    LayOutObject(c->object(), {0, 0, screen_.x, screen_.y}, -1, {}, c->scale_, true, nullptr);
  }
  // Kept only now: the layout itself clamps a scroll view's scroll.
  watchedBytes_.clear();
  for (const WatchedBytes& w : watched_) watchedBytes_.insert(watchedBytes_.end(), w.at, w.at + w.size);
  laidOutTreeChanges_ = world_.treeChanges();
  laidOutScreen_ = screen_;
}

void Ui::LayOutObject(SceneObject& o, const Rect& parentRect, int parent, Inherited inh, float scale, bool isCanvas,
                      ScrollView* parentScroll) {
  // One pass finds the first of each kind, as Get would: the layout visits every shown object each time.
  UiGroup* g = nullptr;
  UiRect* r = nullptr;
  ScrollView* sv = nullptr;
  for (auto& c : o.components()) {
    if (c->removed()) continue;
    const ClassInfo& kind = c->Class();
    if (!g && &kind == &ClassOf<UiGroup>())
      g = static_cast<UiGroup*>(c.get());
    else if (!r && &kind == &ClassOf<UiRect>())
      r = static_cast<UiRect*>(c.get());
    else if (!sv && &kind == &ClassOf<ScrollView>())
      sv = static_cast<ScrollView*>(c.get());
  }
  if (sv && !sv->enabled()) sv = nullptr;

  if (g) {
    // Watched before the early return on zero alpha, so a group raised from 0 again still triggers
    // a new layout.
    Watch(g->alpha);
    Watch(g->interactable);
    Watch(g->blocksPointer);
    Watch(g->clip);
    // Alpha multiplies down the tree, 0.5 inside 0.5 giving 0.25, while the two flags can only
    // turn from true to false.
    inh.alpha *= g->alpha;
    inh.interactable = inh.interactable && g->interactable;
    inh.blocks = inh.blocks && g->blocksPointer;
  }
  // An invisible subtree adds no nodes, so it cannot be hit or take a key. Its widgets keep the
  // rects of the last layout that reached them.
  if (inh.alpha <= 0) return;

  Rect rect = parentRect;
  // An outer canvas fills the screen whatever its own UiRect says; a nested one arrives with
  // isCanvas false and is placed like any other rect.
  if (r && !isCanvas) {
    Watch(r->anchorMin);
    Watch(r->anchorMax);
    Watch(r->pivot);
    Watch(r->anchoredPosition);
    Watch(r->sizeDelta);
    // The content of a scroll view on the parent: clamp the scroll against the content's own height.
    ScrollView* up = parentScroll;
    r->scrollOffset_ = {0, 0};
    // Noted for each rect directly under the scroll view, not just its content, so that
    // NeedsLayout sees when content is pointed at another one.
    if (up) contents_.push_back({up, up->content.get()});
    if (up && up->content.get() == r) {
      float contentHeight = r->Place(parentRect, scale).height;
      // The scroll is kept in reference pixels: content 500 high in a view 300 high at scale 2 can
      // scroll by 100. Content shorter than the view gives 0.
      up->maxScroll_ = scale > 0 ? std::max(0.0f, (contentHeight - parentRect.height) / scale) : 0;
      up->scroll = std::clamp(up->scroll, 0.0f, up->maxScroll_);
      r->scrollOffset_ = {0, -up->scroll};
      Watch(up->scroll);
    }
    rect = r->Place(parentRect, scale);
  }
  if (r) r->rect_ = rect;

  bool hittable = false, button = false;
  for (auto& c : o.components()) {
    if (c->removed()) continue;
    auto* w = ComponentAs<Widget>(c.get());
    if (!w) continue;
    w->rect_ = rect;
    w->scale_ = scale;
    auto* sel = ComponentAs<Control>(c.get());
    if (sel) sel->groupInteractable_ = inh.interactable;
    if (const Button* b = ComponentAs<Button>(c.get())) {
      button = true;
      Watch(b->interactable);
      Watch(b->keyDefault);
      Watch(b->keyFocus);
    }
    // A disabled widget has its rect and scale by now; it just does not make the object hittable.
    if (!w->enabled()) continue;
    if (auto* img = ComponentAs<Image>(c.get())) {
      Watch(img->raycastTarget);
      hittable |= img->raycastTarget;
    } else if (auto* label = ComponentAs<Label>(c.get())) {
      Watch(label->raycastTarget);
      hittable |= label->raycastTarget;
    } else {
      hittable |= sel || ComponentAs<ScrollView>(c.get());
    }
  }
  int index = static_cast<int>(nodes_.size());
  // Added before the children, so a parent's index is lower than theirs, which KeyCandidates
  // relies on when it climbs from a hit. The clip stored is the one from above; the object's own
  // clip affects only what is below it.
  nodes_.push_back({&o, parent, rect, inh.clip, scale, inh.alpha, hittable && inh.blocks});
  if (button) buttonNodes_.push_back(index);

  if (sv) Watch(sv->clip);
  if ((sv && sv->clip) || (g && g->clip)) {
    // A clip of width 0 stands for no clip at all, so an empty intersection must not be passed on:
    // the children would count as unclipped.
    inh.clip = inh.clip.width > 0 ? Intersect(inh.clip, rect) : rect;
    if (inh.clip.width <= 0 || inh.clip.height <= 0) return;  // nothing below can show
  }
  for (size_t i = 0; i < o.ChildCount(); ++i) {
    SceneObject* child = o.Child(i);
    // The scroll view is handed to direct children only, so content nested any deeper is not
    // scrolled.
    if (child->activeInHierarchy() && !child->removed()) LayOutObject(*child, rect, index, inh, scale, false, sv);
  }
}

int Ui::HitNode(glm::vec2 p) const {
  // Backwards, so that a child is tried before its parent and a later canvas before an earlier
  // one.
  for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
    const Node& n = nodes_[i];
    if (!n.hittable || !n.rect.Contains(p)) continue;
    if (n.clip.width > 0 && !n.clip.Contains(p)) continue;
    return i;
  }
  return -1;
}

SceneObject* Ui::HitTest(glm::vec2 position) const {
  int i = HitNode(position);
  return i < 0 ? nullptr : nodes_[i].object;
}

bool Ui::IsOverInterface(glm::vec2 position) const { return HitNode(position) >= 0 || gui_.Covers(position); }

bool Ui::IsPointerCaptured(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && (it->second.taken || it->second.gui);
}

// --- The GUI stage ---

void Ui::GuiStage() {
  // Putting back the previous Ui rather than null keeps the outer one current when one stage runs
  // inside another.
  Ui* previous = gCurrent;
  gCurrent = this;
  gui_.BeginStage();
  world_.GuiStage();
  gui_.EndStage();
  gCurrent = previous;
}

}  // namespace eng
