// The bot's way to a level: from the main menu through the weapon panel and the grid's pages to the level's
// button, by taps on the buttons the scenes bind.
#include "game/autoplay/autoplay.h"

#include <fmt/format.h>

#include "engine/platform/app.h"
#include "engine/ui/controls.h"
#include "game/autoplay/aim.h"
#include "game/frontend/level_grid.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/weapon_selection.h"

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
eng::Routine Autoplay::ToLevel(AutoplayPlan::Step to, Step step) {
  Finish finish{this, step};
  const bool bow = to.bow;
  const int level = to.level;
  eng::Scenes& scenes = app().scenes();
  const char* grid = bow ? MainMenu::kBowGrid : MainMenu::kGunGrid;
  // On the other mode's grid (after a win there): back, through the grid's back button, to the menu.
  for (int i = 0; i < 3 && scenes.activeName() != grid && scenes.activeName() != "MainMenu"; ++i) {
    co_await Frames(30);
    eng::Button* back = FindButton("OnBtnBack");
    if (!back) break;
    int from = scenes.activeIndex();
    {
      Step s = Begin();
      StartRoutine(Tap(Centre(back->object()), s));
      co_await Until(s);
    }
    uint64_t end = world().clock.frame + 600;
    co_await eng::WaitUntil(
        [this, &scenes, from, end] { return scenes.activeIndex() != from || world().clock.frame >= end; });
  }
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
    if (to.weapon >= 0) {
      Step s = Begin();
      StartRoutine(PickWeapon(bow, to.weapon, s));
      co_await Until(s);
      if (failed_) co_return;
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

eng::Routine Autoplay::PickWeapon(bool bow, int weapon, Step step) {
  Finish finish{this, step};
  WeaponSelection* panel = bow ? static_cast<WeaponSelection*>(world().FindFirst<BowSelection>())
                               : static_cast<WeaponSelection*>(world().FindFirst<GunSelection>());
  eng::Button* arrow = nullptr;
  if (panel)
    for (eng::Button* b : world().FindAll<eng::Button>())
      for (const eng::Call& c : b->onClick)
        if (c.method == WeaponSelection::kShowNext && c.target.get() == &panel->object() && b->interactable)
          arrow = b;
  for (int i = 0; arrow && i < 8 && panel->_currentID != weapon; ++i) {
    Step s = Begin();
    StartRoutine(Tap(Centre(arrow->object()), s));
    co_await Until(s);
    co_await Frames(30);
  }
  if (!panel || panel->_currentID != weapon) {
    failed_ = true;
    reason_ = fmt::format("weapon {} cannot be picked", weapon);
  }
}

}  // namespace game
