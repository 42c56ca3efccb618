// Every screen at window shapes from a tall phone to an ultra-wide monitor: no two shown captions or
// buttons overlap and none runs off the screen. A panel with a full-screen backdrop covers what is drawn
// before it, so only it and what is drawn after it are compared.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "game/frontend/main_menu.h"
#include "game/level/game_manager.h"
#include "game/level/objective_handler.h"
#include "game/level/time_controller.h"
#include "game/progress/keys.h"
#include "kits/ads/ads.h"
#include "tests/common/game_session.h"

namespace game {
namespace {

using testing_support::GameSession;

// One caption or button as Visible found it: a button carries its whole rect, a caption the bounds
// of its glyphs. The object pointer is borrowed from the scene, so a list of these is good only
// while that scene lives, and its rects only until the next resize.
struct Shown {
  std::string path;
  eng::Rect rect;
  const eng::SceneObject* object;
};

// The slack lets neighbours share or barely cross an edge. With a spanning x 0 to 10, b starting
// at 9.6 passes (9.6 + 0.5 is beyond 10), while b starting at 9.4 counts as an overlap.
bool Overlap(const eng::Rect& a, const eng::Rect& b) {
  constexpr float kSlack = 0.5f;  // rounding at shared edges
  return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
         b.y + kSlack < a.y + a.height;
}

// Where a label's glyphs are, in screen pixels; its rect when it has none.
eng::Rect InkOf(GameSession& s, eng::Label& label, const eng::Rect& box) {
  const eng::TextLayout& layout = label.Glyphs(s.app().ui().fonts());
  if (layout.glyphs.empty()) return box;
  // Inverted bounds, so the first glyph with an area replaces all four.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const eng::PlacedGlyph& g : layout.glyphs) {
    // Glyphs without an area, as a space may be, would stretch the bounds over nothing visible.
    if (g.rect.width <= 0 || g.rect.height <= 0) continue;
    x0 = std::min(x0, g.rect.x);
    y0 = std::min(y0, g.rect.y);
    x1 = std::max(x1, g.rect.x + g.rect.width);
    y1 = std::max(y1, g.rect.y + g.rect.height);
  }
  // Still inverted means every glyph was skipped, so the label's box stands in as it does for an
  // empty layout.
  if (x1 < x0) return box;
  // Glyph rects are relative to the label's box; adding its corner turns them into screen pixels.
  return {box.x + x0, box.y + y0, x1 - x0, y1 - y0};
}

// Whether the object itself is active is left to the caller; here its image must be enabled, take
// the pointer, have some alpha and reach all four screen edges with no tolerance.
bool CoversScreen(const eng::SceneObject& o, glm::vec2 screen) {
  auto* image = o.Get<eng::Image>();
  auto* rect = o.Get<eng::UiRect>();
  // A backdrop takes the pointer too; a fade passing over does not.
  if (!image || !image->enabled() || !image->raycastTarget || image->color.a <= 0 || !rect) return false;
  eng::Rect r = rect->screenRect();
  return r.x <= 0 && r.y <= 0 && r.x + r.width >= screen.x && r.y + r.height >= screen.y;
}

// The front-most canvas child with a full-screen backdrop (itself or a direct child), or 0.
size_t FrontLayer(const eng::SceneObject& canvas, glm::vec2 screen) {
  // 0 serves both for "no backdrop" and for "the first child is the backdrop", since the scan
  // starts at child 0 either way.
  size_t front = 0;
  for (size_t i = 0; i < canvas.ChildCount(); ++i) {
    const eng::SceneObject* c = canvas.Child(i);
    if (!c->activeInHierarchy()) continue;
    bool covers = CoversScreen(*c, screen);
    for (size_t k = 0; k < c->ChildCount() && !covers; ++k)
      covers = c->Child(k)->activeInHierarchy() && CoversScreen(*c->Child(k), screen);
    // Later children are drawn over earlier ones, so the last match wins: with backdrops at 2 and
    // 5 the result is 5.
    if (covers) front = i;
  }
  return front;
}

// The walk starts at the parent, so the scroll view's own object is still checked and only what
// lies beneath it is left out.
bool InScrolledContent(const eng::SceneObject& o) {
  for (const eng::SceneObject* up = o.parent(); up; up = up->parent())
    if (up->Get<eng::ScrollView>()) return true;
  return false;
}

// Hidden by a see-through group (the banner while the ads say no).
bool Faded(const eng::SceneObject& o) {
  for (const eng::SceneObject* up = &o; up; up = up->parent())
    if (const auto* g = up->Get<eng::UiGroup>(); g && g->alpha <= 0) return true;
  return false;
}

// The captions and buttons a player sees on top.
std::vector<Shown> Visible(GameSession& s, const std::string& canvasPath, glm::vec2 screen) {
  std::vector<Shown> out;
  eng::SceneObject* canvas = s.Find(canvasPath);
  // The empty list makes ExpectLaidOut fail, so a wrong canvas path can't pass as a clean layout.
  if (!canvas) return out;
  for (size_t i = FrontLayer(*canvas, screen); i < canvas->ChildCount(); ++i) {
    eng::SceneObject* layer = canvas->Child(i);
    if (!layer->activeInHierarchy()) continue;
    std::function<void(eng::SceneObject&)> visit = [&](eng::SceneObject& o) {
      // Returning here drops the whole subtree, so children of a hidden, scrolled or faded object
      // are not visited either.
      if (!o.activeInHierarchy() || InScrolledContent(o) || Faded(o)) return;
      if (auto* rect = o.Get<eng::UiRect>()) {
        auto* label = o.Get<eng::Label>();
        auto* button = o.Get<eng::Button>();
        // The button test comes first: an object with both components is measured by its full
        // rect, not by its text. A caption on a child object gets an entry of its own.
        if (button && button->enabled())
          out.push_back({o.Path(), rect->screenRect(), &o});
        else if (label && label->enabled() && !label->text.empty() && label->color.a > 0)
          out.push_back({o.Path(), InkOf(s, *label, rect->screenRect()), &o});
      }
      for (size_t k = 0; k < o.ChildCount(); ++k) visit(*o.Child(k));
    };
    visit(*layer);
  }
  return out;
}

// Scaled by the canvas before use: at a scale of 0.5 it comes to 6 screen pixels.
constexpr float kButtonMargin = 12;  // reference pixels each side of a caption

void ExpectLaidOut(GameSession& s, const std::string& canvasPath) {
  for (glm::ivec2 size : {glm::ivec2{480, 800}, {960, 540}, {1280, 720}, {1920, 1080}, {2560, 1080}}) {
    SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
    // The renderer and the UI each hold a size, so both are set, and a frame runs before any rect
    // is read.
    s.app().renderer().SetOutputSize(size);
    s.app().ui().SetScreenSize(glm::vec2(size));
    s.Frames(1);
    glm::vec2 screen(size);
    std::vector<Shown> shown = Visible(s, canvasPath, screen);
    ASSERT_FALSE(shown.empty());
    // A caption keeps a margin inside its own button.
    float margin = kButtonMargin * s.Get<eng::Canvas>(canvasPath)->scale();
    for (const Shown& caption : shown) {
      const eng::SceneObject* up = caption.object->parent();
      // Only a caption whose direct parent is a button is held to the margin.
      if (!caption.object->Get<eng::Label>() || !up || !up->Get<eng::Button>()) continue;
      eng::Rect b = up->Get<eng::UiRect>()->screenRect();
      const eng::Rect& r = caption.rect;
      // The margin applies left and right only; vertically the glyphs just have to stay inside. At
      // scale 1, a button from x 100 to 300 leaves its caption 112 to 288.
      EXPECT_TRUE(r.x >= b.x + margin && r.x + r.width <= b.x + b.width - margin && r.y >= b.y &&
                  r.y + r.height <= b.y + b.height)
          << caption.path << " touches the edges of its button";
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      const eng::Rect& r = shown[i].rect;
      // A page waiting wholly off the screen (the grid's second ten) is not on show.
      if (r.x >= screen.x || r.y >= screen.y || r.x + r.width <= 0 || r.y + r.height <= 0) continue;
      EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= screen.x + 0.5f &&
                  r.y + r.height <= screen.y + 0.5f)
          << shown[i].path << " leaves the screen";
      for (size_t k = i + 1; k < shown.size(); ++k) {
        // The outer loop has already dropped an off-screen first entry; this drops an off-screen
        // second one.
        if (!Overlap(shown[k].rect, {0, 0, screen.x, screen.y})) continue;
        const Shown& a = shown[i];
        const Shown& b = shown[k];
        // A caption lies inside its own button by design, so an object is not compared with its
        // ancestors.
        if (a.object->IsChildOf(*b.object) || b.object->IsChildOf(*a.object)) continue;
        EXPECT_FALSE(Overlap(a.rect, b.rect)) << a.path << " overlaps " << b.path;
      }
    }
  }
}

// The scene, prefs and prepare go into building the session; reach then drives it to the state to
// be measured, and panel names what must be showing by then.
struct Screen {
  const char* name;
  const char* scene;
  testing_support::Prefs prefs;
  std::function<void()> prepare;
  std::function<void(GameSession&)> reach;
  const char* panel = nullptr;  // what the screen shows on top, when it is a panel
};

void Open(GameSession& s, const char* path) { s.Find(path)->SetActive(true); }

// A level of the grid's choice, as the grid leaves it.
Screen Level(const char* name, bool bow, int gun, std::function<void(GameSession&)> then,
             const char* panel = "UiCanvas/HUD") {
  testing_support::Prefs prefs{{keys::kMode, bow ? "1" : "0"},
                               {bow ? keys::kCurrentLevel : keys::kCurrentLevel1, "3"},
                               {bow ? keys::kLevelOpen : keys::kLevelOpen1, "3"}};
  // The gun argument has no effect in bow mode.
  if (!bow) prefs.push_back({keys::kGun, std::to_string(gun)});
  return {name, "GamePlay 7", prefs,
          {},
          [then](GameSession& s) {
            // Until gives a negative number on a timeout. The assertion then leaves only this
            // lambda, skipping the follow-up steps, and the test body notices the fatal failure.
            ASSERT_GE(s.Until([&] { return s.Shown("UiCanvas/Play"); }, 15), 0);
            then(s);
          },
          panel};
}

void StartPlay(GameSession& s) {
  s.Tap("UiCanvas/Play");
  // The handler is checked for null on each poll before it is asked whether play has started. A
  // failure here returns to the calling step, which carries on until the test body stops.
  ASSERT_GE(s.Until([] { return game::session.scene.objectiveHandler && game::session.scene.objectiveHandler->started(); }, 5), 0);
  s.Frames(2);
}

// Tests refer to screens by index, so the one static list serves both their registration and their
// run.
const std::vector<Screen>& Screens() {
  static const std::vector<Screen> all = {
      {"splash", "Splash", {{kit::ConsentScreen::kKey, "1"}}, {}, [](GameSession& s) { s.Frames(2); }},
      {"main menu", "MainMenu", {}, {}, [](GameSession& s) { s.Seconds(1); }},
      {"settings", "MainMenu", {}, {}, [](GameSession& s) { s.Tap("Canvas/Main/Settings"); }, "Canvas/Settings"},
      {"privacy", "MainMenu", {}, {},
       [](GameSession& s) {
         s.Tap("Canvas/Main/Settings");
         s.Tap("Canvas/Settings/Panel/Privacy");
       }, "Canvas/PrivacyView"},
      {"quit dialog", "MainMenu", {}, {}, [](GameSession& s) { s.Tap("Canvas/Main/Exit"); }, "Canvas/ExitDialog"},
      {"gun panel", "MainMenu", {}, {},
       [](GameSession& s) {
         s.Tap("Canvas/Main/Modes/Gun");
         s.Seconds(1);
       }, "Canvas/GunPanel"},
      {"bow panel", "MainMenu", {}, {},
       [](GameSession& s) {
         s.Tap("Canvas/Main/Modes/Bow");
         s.Seconds(1);
       }, "Canvas/BowPanel"},
      {"gun grid", "Mission 2", {}, {}, [](GameSession& s) { s.Seconds(2); }},
      {"bow grid", "Mission 1", {}, {}, [](GameSession& s) { s.Seconds(2); }},
      {"gun grid loading", "Mission 2", {}, {},
       [](GameSession& s) {
         s.Seconds(2);
         s.Tap("Canvas/Grid/Level 1");
         // The bar fills over about ten seconds, so one second in, the grid scene is still up with
         // the bar on show.
         s.Seconds(1);
       }, "Canvas/Loading"},
      {"bow grid loading", "Mission 1", {}, {}, [](GameSession& s) { s.Seconds(2);
         // Activated directly, without a tap on a level, so no load is started from here.
         Open(s, "Canvas/Loading");
       }, "Canvas/Loading"},
      Level("behind play", false, 0, [](GameSession&) {}, "UiCanvas/Play"),
      Level("gun play", false, 0, StartPlay),
      Level("bow play", true, 0, StartPlay),
      Level("rifle play", false, keys::kRifle, StartPlay),
      Level("pause", false, 0,
            [](GameSession& s) {
              StartPlay(s);
              s.Tap("UiCanvas/HUD/Pause");
            },
            "UiCanvas/Paused"),
      Level("success", false, 0,
            [](GameSession& s) {
              StartPlay(s);
              game::session.scene.gameDialogs->Dia_Success();
              // The stars appear one after another, so the dialog is measured once they have had
              // time to come up.
              s.Seconds(2);
            },
            "UiCanvas/Success/Panel"),
      Level("failure", false, 0,
            [](GameSession& s) {
              StartPlay(s);
              game::session.scene.gameDialogs->Dia_Failed();
              s.Frames(2);
            },
            "UiCanvas/Failed"),
      Level("time up", true, 0,
            [](GameSession& s) {
              StartPlay(s);
              // Waiting the full limit plus a second, on top of the time StartPlay used, puts the
              // clock surely past its end.
              s.Seconds(game::session.scene.timeController->timeToCompleteLevel + 1);
            },
            "UiCanvas/TimeUp"),
      Level("break", false, 0,
            [](GameSession& s) {
              StartPlay(s);
              game::session.scene.gameDialogs->Dia_CommercialBreak();
              s.Frames(2);
            },
            "UiCanvas/Commercial"),
  };
  return all;
}

class LayoutTest : public ::testing::TestWithParam<size_t> {};

TEST_P(LayoutTest, NothingShownOverlapsOrLeavesTheScreen) {
  const Screen& screen = Screens()[GetParam()];
  SCOPED_TRACE(screen.name);
  // Declared before the session, so the folder is removed only after the session using it is gone.
  testing_support::TempDir data;
  testing_support::LogCapture log;
  std::optional<GameSession> session;
  session.emplace(data.path(), screen.scene, screen.prefs, screen.prepare);
  GameSession& s = *session;
  screen.reach(s);
  // An assertion inside reach ends only that function; without this check the layout of a
  // half-reached screen would be measured.
  ASSERT_FALSE(HasFatalFailure());
  if (screen.panel) {
    // If the panel had not opened, the screen beneath it would be measured instead and could pass.
    ASSERT_TRUE(s.Shown(screen.panel));
  }
  // The gameplay scene's canvas is called UiCanvas, the front end's Canvas.
  ExpectLaidOut(s, s.Find("UiCanvas") ? "UiCanvas" : "Canvas");
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, LayoutTest, ::testing::Range<size_t>(0, Screens().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           // Test names may hold only letters, digits and underscores, so "gun
                           // grid loading" becomes "gun_grid_loading". They must also be unique,
                           // so two screens can't differ in punctuation alone.
                           std::string name = Screens()[info.param].name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace game
