// The interface service of one world: screen size, fonts, sprites, pointer state and the frame's 2D
// draw list. The application calls, each frame:
//   DispatchPointer()  after BeginFrame: queued pointer events reach widgets and behaviours
//   GuiStage()         instead of World::GuiStage: runs both OnImmediateGui passes with Ui::Current() set
//   Draw()             after the GUI stage: canvases in sort order, then the immediate controls
// Behaviours reach it with Ui::Of(world()).
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/font.h"
#include "engine/ui/gui.h"
#include "engine/ui/widgets.h"

namespace eng {

enum class KeyMove { Next, Previous, Left, Right, Up, Down, Press };

// Makes the interface classes known to scene files.
void RegisterUiTypes();

class Ui {
 public:
  explicit Ui(World& world);
  ~Ui();
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  static Ui* Of(const World& world);  // the interface made for that world, or null
  static Ui* Current();               // the interface whose GUI stage is running, or null
  World& world() const { return world_; }

  // --- Screen ---
  void SetScreenSize(glm::vec2 pixels);
  glm::vec2 screenSize() const { return screen_; }

  // --- Fonts and sprites ---
  Result<void> LoadFonts(const std::string& boldPath = kDefaultBoldFont,
                         const std::string& regularPath = kDefaultRegularFont);
  const FontSet& fonts() const { return fonts_; }
  glm::vec2 MeasureText(std::string_view text, float pixelSize, bool bold = true) const;
  void AddSprite(const std::string& name, std::shared_ptr<const Texture> texture);
  // Asked once per sprite name not added by hand; null when there is no such picture.
  std::function<std::shared_ptr<const Texture>(const std::string& name)> spriteLoader;
  void SetSpriteFolder(const std::string& dir);        // a loader reading <dir>/<name>.png
  const Texture* FindSprite(const std::string& name);  // null (logged once) when missing

  // --- Pointer input, queued until DispatchPointer; positions in top-left screen pixels ---
  void PointerDown(int pointerId, glm::vec2 position);
  void PointerMove(int pointerId, glm::vec2 position);
  void PointerUp(int pointerId, glm::vec2 position);
  void PointerCancel(int pointerId);              // the press ends without a click
  void Wheel(glm::vec2 position, float notches);  // positive scrolls towards the top
  float dragThreshold = 10;                       // pixels a press moves before it becomes a drag

  // --- Queries for the game (camera look, shooting) ---
  SceneObject* HitTest(glm::vec2 position) const;  // topmost widget there, from the last layout
  bool IsOverInterface(glm::vec2 position) const;  // a widget or an immediate button is there
  bool IsPointerCaptured(int pointerId) const;     // that pointer's press began on the interface

  // --- Keys: a highlight over the buttons a pointer could press now (key_focus.cpp) ---
  // Only on a screen that shows a button marked keyDefault; it starts there and falls back there when the
  // highlighted button goes (a dialog covers it, a panel closes). Tab and arrows move it in screen order.
  // A press goes only to the button shown highlighted at the last layout, so a dialog that came up earlier
  // in the key's own frame (a key that skips the bullet camera) does not take that key too.
  void KeyStep(KeyMove move);
  Button* HighlightedButton() const;  // as the last layout showed it; null when no screen takes keys

  // --- Frame steps ---
  // Rects of every canvas; the other steps run it themselves. The rects are computed again only when
  // something they come from changed since the last time: a field the layout read, the trees (objects
  // and components joining, going, turning on or off, moving) or the screen size.
  void Layout();
  uint64_t layoutCount() const { return layoutCount_; }  // how often the rects were computed
  void DispatchPointer();
  void GuiStage();
  void Draw(DrawList2D& out);  // fills `out` from scratch
  void Draw() { Draw(drawList_); }
  const DrawList2D& drawList() const { return drawList_; }  // for the renderer

  ImmediateGui& immediate() { return gui_; }

 private:
  struct Node {
    SceneObject* object;
    int parent;  // index, -1 for a canvas
    Rect rect;
    Rect clip;  // width 0 = none
    float scale;
    float alpha;
    bool hittable;
  };
  struct Inherited {
    Rect clip;
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
  };
  struct Queued {
    enum Kind { Down, Move, Up, Cancel, Wheel } kind;
    int pointerId;
    glm::vec2 position;
    float wheel;
  };
  struct PointerState {
    glm::vec2 position{0}, pressPosition{0};
    Ref<SceneObject> press, drag;
    bool dragging = false;
    bool clickable = false;  // no drag yet
    bool taken = false;      // the press hit a widget
    bool gui = false;        // the press belongs to the immediate controls
  };
  enum class Wants { Any, Drag, Wheel };

  // A field the last layout read, and where its bytes from then are kept.
  struct WatchedBytes {
    const std::byte* at;
    uint32_t size;
  };
  // A scroll view's content as the last layout found it.
  struct SeenContent {
    const ScrollView* view;
    const UiRect* content;
  };

  bool NeedsLayout() const;
  void LayOutCanvases();
  template <class T>
  void Watch(const T& field);

  std::vector<int> KeyCandidates() const;
  int HighlightNode(const std::vector<int>& candidates);
  void NoteHighlight();  // after each layout
  void DrawHighlight(DrawList2D& out);

  void LayOutObject(SceneObject& o, const Rect& parentRect, int parent, Inherited inh, float scale, bool isCanvas,
                    ScrollView* parentScroll);
  int HitNode(glm::vec2 p) const;
  SceneObject* FindUp(int node, Wants wants) const;
  PointerEvent EventFor(SceneObject& target, const PointerState& st, int id) const;
  void Send(const Ref<SceneObject>& target, const PointerEvent& base, void (PointerHandler::*fn)(const PointerEvent&));
  void Handle(const Queued& q);
  void HandleDown(int id, glm::vec2 p);
  void HandleMove(int id, glm::vec2 p);
  void HandleEnd(int id, glm::vec2 p, bool click);
  void MarkPressed();
  void DrawNode(DrawList2D& out, const Node& n, const Color& tint);

  World& world_;
  glm::vec2 screen_{1280, 720};
  FontSet fonts_;
  bool fontsMissingLogged_ = false;
  std::map<std::string, std::shared_ptr<const Texture>, std::less<>> sprites_;
  std::set<std::string, std::less<>> missingSprites_;
  std::vector<Queued> queue_;
  std::map<int, PointerState> pointers_;
  std::vector<Node> nodes_;
  std::vector<int> buttonNodes_;  // nodes with a button, in node order
  std::vector<WatchedBytes> watched_;
  std::vector<std::byte> watchedBytes_;
  std::vector<SeenContent> contents_;
  uint64_t laidOutTreeChanges_ = 0;
  glm::vec2 laidOutScreen_{0};
  uint64_t layoutCount_ = 0;
  Ref<SceneObject> highlight_;
  Ref<SceneObject> shownHighlight_;
  const SceneObject* notedHighlight_ = nullptr;  // highlight_ as the last NoteHighlight left it
  ImmediateGui gui_;
  DrawList2D drawList_;
};

}  // namespace eng
