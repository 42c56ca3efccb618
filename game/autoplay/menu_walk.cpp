// The bot's way to a level: from the main menu through the weapon panel and the grid's pages to the level's
// button, by taps on the buttons the scenes bind.
#include "game/autoplay/autoplay.h"

#include <fmt/format.h>

#include "engine/platform/app.h"
#include "engine/ui/controls.h"
#include "game/autoplay/aim.h"
#include "game/frontend/level_grid.h"
#include "game/frontend/main_menu.h"

namespace game {

using namespace bot;

// A shown button bound to `method`.
eng::Button* Autoplay::FindButton(std::string_view method) {
  for (eng::Button* b : world().FindAll<eng::Button>())
    for (const eng::Call& call : b->onClick)
      if (call.method == method && b->interactable) return b;
  return nullptr;
}

// From the main menu or a grid to the level's gameplay scene, through the real buttons.
eng::Routine Autoplay::ToLevel(bool bow, int level, Step step) {
  Finish finish{this, step};
  eng::Scenes& scenes = app().scenes();
  const char* grid = bow ? MainMenu::kBowGrid : MainMenu::kGunGrid;
  if (scenes.activeName() == "MainMenu") {
    co_await Frames(30);
    MainMenu* menu = session.scene.mainMenu;
    const eng::Ref<eng::SceneObject>& mine = bow ? menu->BowPanel : menu->GunPanel;
    const eng::Ref<eng::SceneObject>& other = bow ? menu->GunPanel : menu->BowPanel;
    if (eng::ActiveInHierarchy(other)) {  // the other mode's weapon panel, opened after a win: back to the menu
      app().input().Key("escape", true);
      co_await eng::WaitFrame();
      app().input().Key("escape", false);
      co_await Frames(60);
    }
    if (!eng::ActiveInHierarchy(mine)) {
      eng::Button* open = nullptr;
      for (eng::Button* b : world().FindAll<eng::Button>())
        for (const eng::Call& c : b->onClick)
          if (c.method == eng::Call::kSetActive && c.target.get() == mine.get() && c.arg == eng::Value{true}) open = b;
      if (!open) {
        failed_ = true;
        reason_ = "no button opens the weapon panel";
        co_return;
      }
      {
        Step s = Begin();
        StartRoutine(Tap(Centre(open->object()), s));
        co_await Until(s);
      }
      co_await Frames(90);
    }
    eng::Button* go = FindButton(bow ? MainMenu::kMode2 : MainMenu::kMode1);
    if (!go) {
      failed_ = true;
      reason_ = "no button loads the level grid";
      co_return;
    }
    {
      Step s = Begin();
      StartRoutine(Tap(Centre(go->object()), s));
      co_await Until(s);
    }
    co_await eng::WaitUntil([&scenes, grid] { return scenes.activeName() == grid; });
  }
  if (scenes.activeName() != grid) {
    failed_ = true;
    reason_ = fmt::format("expected the level grid, found \"{}\"", scenes.activeName());
    co_return;
  }
  LevelGrid* g = world().FindFirst<LevelGrid>();
  if (!g || level > static_cast<int>(g->levelsContent.size())) {
    failed_ = true;
    reason_ = "the grid has no such level";
    co_return;
  }
  co_await Frames(150);  // the buttons slide in
  eng::SceneObject* button = g->levelsContent[level - 1].get();
  glm::vec2 screen = app().ui().screenSize();
  auto onScreen = [button, screen] {
    glm::vec2 c = Centre(*button);
    return button->activeInHierarchy() && c.x > 0 && c.x < screen.x && c.y > 0 && c.y < screen.y;
  };
  // The grid opens on the page of the highest open level: page through to the one that holds this level.
  eng::SceneObject* pager = level <= static_cast<int>(g->levelsContent.size()) / 2 ? g->leftbutton.get()
                                                                                    : g->Rightbutton.get();
  for (int page = 0; page < 2 && !onScreen() && pager && pager->activeInHierarchy(); ++page) {
    Step s = Begin();
    StartRoutine(Tap(Centre(*pager), s));
    co_await Until(s);
    co_await Frames(90);
  }
  if (!onScreen()) {
    failed_ = true;
    reason_ = "the level's button is not on screen";
    co_return;
  }
  {
    Step s = Begin();
    StartRoutine(Tap(Centre(*button), s));
    co_await Until(s);
  }
  co_await eng::WaitUntil([&scenes] { return scenes.activeName() == LevelGrid::kGameplayScene; });
}

}  // namespace game
