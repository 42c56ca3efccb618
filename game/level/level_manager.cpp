// Level setup from the level table, the targets-left labels and the celebration.
#include "game/level/level_manager.h"

#include <iterator>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "game/level/objective_handler.h"
#include "game/input/smooth_mouse_look.h"
#include "game/progress/keys.h"
#include "game/weapons/weapon_hooks.h"

namespace game {

namespace {

using Row = LevelManager::Row;

// level, bow, group, gunGroup, text, sky, anchor (pos1..3), position (A, B), guide
constexpr Row kGunRows[] = {
    {1, false, 0, true, "Shoot 3 bottles", 0, 0, 0, false},
    {2, false, 1, true, "Shoot 6 bottles", 1, 0, 0, false},
    {3, false, 2, true, "Shoot 8 bottles", 2, 0, 0, false},
    {4, false, 3, true, "Shoot 6 bottles", 3, 0, 0, false},
    {5, false, 4, true, "Shoot 6 bottles", 4, 0, 0, false},
    {6, false, 5, true, "Shoot 6 bottles", 0, 0, 0, false},
    {7, false, 6, true, "Shoot 8 bottles", 1, 0, 0, false},
    {8, false, 7, true, "Shoot 5 bottles", 2, 0, 0, false},
    {9, false, 8, true, "Shoot 8 bottles", 3, 0, 0, false},
    {10, false, 9, true, "Shoot 12 bottles", 4, 0, 0, false},
    {11, false, 10, true, "Shoot 8 Plates", 0, 2, 1, false},
    {12, false, 11, true, "Shoot 8 Plates", 1, 2, 1, false},
    {13, false, 12, true, "Shoot 5 Plates", 2, 2, 1, false},
    {14, false, 13, true, "Shoot 4 Plates", 3, 2, 1, false},
    {15, false, 14, true, "Shoot 8 Plates", 4, 2, 1, false},
    {16, false, 15, true, "Shoot 5 Light Bulbs", 4, 3, 2, false},
    {17, false, 16, true, "Shoot 6 Light Bulbs", 4, 3, 2, false},
    {18, false, 17, true, "Shoot 10 Light Bulbs", 4, 3, 2, false},
    {19, false, 18, true, "Shoot 8 Light Bulbs", 4, 3, 2, false},
    {20, false, 19, true, "Shoot 6 Light Bulbs", 4, 3, 2, false},
    {21, false, 20, true, "Shoot 5 Targets", 0, 0, 0, false},
    {22, false, 21, true, "Shoot 4 Targets", 4, 0, 0, false},
    {23, false, 22, true, "Shoot 8 Targets", 4, 0, 0, false},
    {24, false, 23, true, "Shoot 10 Targets", 4, 0, 0, false},
};

// Bow levels 1..5 show the guide from the start step, not from their row.
constexpr Row kBowRows[] = {
    {1, true, 0, false, "Shoot 3 Targets", 0, 2, 1, false},
    {2, true, 1, false, "Shoot 6 Targets", 1, 2, 1, false},
    {3, true, 2, false, "Shoot 8 Targets", 2, 2, 1, false},
    {4, true, 3, false, "Shoot 6 Targets", 3, 2, 1, false},
    {5, true, 4, false, "Shoot 6 Targets", 4, 2, 1, false},
    {6, true, 5, false, "Shoot 6 Targets", 3, 1, 1, true},
    {7, true, 6, false, "Shoot 8 Targets", 3, 1, 1, true},
    {8, true, 7, false, "Shoot 5 Targets", 3, 1, 1, true},
    {9, true, 8, false, "Shoot 8 Targets", 3, 1, 1, true},
    {10, true, 9, false, "Shoot 12 Targets", 3, 1, 1, true},
    {11, true, 10, false, "Shoot 8 Targets", 0, 2, 1, true},
    {12, true, 11, false, "Shoot 8 Targets", 1, 2, 1, true},
    {13, true, 12, false, "Shoot 5 Targets", 2, 2, 1, true},
    {14, true, 13, false, "Shoot 4 Targets", 3, 2, 1, true},
    {15, true, 14, false, "Shoot 8 Targets", 4, 2, 1, true},
    {16, true, 15, false, "Find and Shoot 5 Birds", 2, 0, 0, true},
    {17, true, 16, false, "Find and Shoot 6 Birds", 2, 0, 0, true},
    {18, true, 17, false, "Find and Shoot 10 Birds", 2, 0, 0, true},
    {19, true, 18, false, "Find and Shoot 8 Birds", 2, 0, 0, true},
    {20, true, 19, false, "Find and Shoot 6 Birds", 2, 0, 0, true},
    {21, true, 20, false, "Shoot 5 Targets", 0, 0, 0, true},
    {22, true, 21, false, "Shoot 4 Targets", 1, 0, 0, false},
    {23, true, 22, true, "Shoot 8 Targets", 2, 0, 0, false},
    {24, true, 23, true, "Shoot 10 Targets", 3, 0, 0, false},
};

// Entry `i` of a designer list, or null with a line naming what the scene lacks.
template <class T>
const T* Entry(const std::vector<T>& list, int i, const char* what) {
  if (i >= 0 && i < static_cast<int>(list.size())) return &list[i];
  eng::LogWarning("LevelManger: no {}[{}] in the scene", what, i);
  return nullptr;
}

void ShowEntry(const std::vector<eng::Ref<eng::SceneObject>>& list, int i, const char* what) {
  if (auto* ref = Entry(list, i, what)) eng::SetActive(*ref, true);
}

}  // namespace

const Row* LevelManager::FindRow(bool bow, int level) {
  const Row* rows = bow ? kBowRows : kGunRows;
  size_t count = bow ? std::size(kBowRows) : std::size(kGunRows);
  for (size_t i = 0; i < count; ++i)
    if (rows[i].level == level) return &rows[i];
  return nullptr;
}

int LevelManager::EnvironmentFor(bool bow, int level) {
  if (level >= 1 && level <= 5) return bow ? 2 : 0;
  if (level >= 6 && level <= 10) return bow ? 5 : 1;
  if (level >= 11 && level <= 15) return 2;
  if (level >= 16 && level <= 20) return bow ? 6 : 3;
  if (level >= 21 && level <= 24) return bow ? 4 : -1;
  return -1;
}

void LevelManager::OnCreate() {
  // The player chooses its weapon as it is created, after this first root of the scene.
  weapon_hooks::HandOver(world());
  totalcheck = true;
  Guns();
  Bows();
}

void LevelManager::OnDestroy() {
  if (session.scene.levelManager == this) session.scene.levelManager = nullptr;
}

void LevelManager::Guns() {
  int v = app().store().GetInt(keys::kGun, 0);
  if (v >= 0 && v <= 3) ShowEntry(gun, v, "gun");
}

void LevelManager::Bows() {
  int v = app().store().GetInt(keys::kBow, 0);
  if (v >= 0 && v <= 3) ShowEntry(bows, v, "bows");
}

void LevelManager::OnStart() {
  totalcheck = true;
  eng::Store& store = app().store();
  int mode = store.GetInt(keys::kMode, 0);
  if (mode != keys::kGunMode) {
    ShowEntry(crosshair, 1, "crosshair");
    Mode_2();
    Active_Levels();
    ShowEntry(gameplayBtns, 0, "gameplayBtns");
    ShowEntry(gameplayBtns, 2, "gameplayBtns");
  } else {
    ShowEntry(crosshair, 0, "crosshair");
    Mode_1();
    Active_Levels1();
    for (int i : {3, 4, 5}) ShowEntry(gameplayBtns, i, "gameplayBtns");
  }
  int bowLevel = store.GetInt(keys::kCurrentLevel, 0);
  if (mode == keys::kBowMode && bowLevel >= 1 && bowLevel <= 5) eng::SetActive(GuidePanel, true);
  if (eng::SceneObject* t = world().FindByTag("Targett"); t && t->parent()) player = t->parent();
  session.scene.levelManager = this;
  change = false;
}

void LevelManager::SpawnEnvironment(bool bow, int level) {
  int env = EnvironmentFor(bow, level);
  if (env < 0) return;
  static constexpr const char* kBands[] = {"Env1", "Env2", "Env3", "Env4", "Env5"};
  eng::Log("{}", kBands[level <= 20 ? (level - 1) / 5 : 4]);
  if (auto* tpl = Entry(Environments, env, "Environments"); tpl && *tpl)
    Spawn(**tpl, glm::vec3(0), glm::quat(1, 0, 0, 0));
}

void LevelManager::Mode_1() { SpawnEnvironment(false, app().store().GetInt(keys::kCurrentLevel1, 0)); }
void LevelManager::Mode_2() { SpawnEnvironment(true, app().store().GetInt(keys::kCurrentLevel, 0)); }

void LevelManager::Active_Levels1() {
  if (const Row* row = FindRow(false, app().store().GetInt(keys::kCurrentLevel1, 0))) Build(*row);
}

void LevelManager::Active_Levels() {
  if (const Row* row = FindRow(true, app().store().GetInt(keys::kCurrentLevel, 0))) Build(*row);
}

void LevelManager::Build(const Row& row) {
  const eng::Ref<eng::SceneObject>* anchors[] = {nullptr, &pos1, &pos2, &pos3};
  if (row.anchor > 0)
    if (eng::SceneObject* a = anchors[row.anchor]->get())
      if (eng::SceneObject* c = Celebration.get()) c->transform().SetPosition(a->transform().position());
  if (row.guide) eng::SetActive(GuidePanel, true);
  if (row.position > 0)
    if (eng::SceneObject* p = player.get()) p->transform().SetPosition(row.position == 1 ? kPositionA : kPositionB);
  if (row.bow && row.level <= 5) eng::Log("Level{}", row.level);
  const std::vector<eng::TemplateRef>& groups = row.gunGroup ? ActiveLevels : ActiveLevels1;
  if (auto* tpl = Entry(groups, row.group, row.gunGroup ? "ActiveLevels" : "ActiveLevels1"); tpl && *tpl)
    Spawn(**tpl, glm::vec3(0), glm::quat(1, 0, 0, 0));
  if (eng::Label* t = textStatment.get()) t->SetText(row.text);
  if (Entry(skybox, row.sky, "skybox"))
    for (size_t i = 0; i < skybox.size(); ++i) eng::SetActive(skybox[i], static_cast<int>(i) == row.sky);
}

void LevelManager::OnFrame() {
  if (totalcheck) {
    totalenemies = EnemiesLeft();
    totalcheck = false;
  }
  std::string left = std::to_string(EnemiesLeft());
  if (eng::Label* t = texttarget.get()) t->SetText(left);
  if (eng::Label* t = texttarget1.get()) t->SetText(left);
}

void LevelManager::checkk() {
  eng::Store& store = app().store();
  if (store.GetInt(keys::kCurrentLevel, 0) == 1 && EnemiesLeft() == 2 && store.GetInt(keys::kMode, 0) == 1)
    eng::SetActive(GuidePanel, false);
  if (EnemiesLeft() == 0) eng::SetActive(Celebration, true);
}

void LevelManager::playSound() {
  if (auto* source = object().Get<eng::SoundSource>()) source->PlayOnce(clip);
}

eng::Routine LevelManager::FadeImage(bool fadeAway, SmoothMouseLook* v) {
  eng::Ref<SmoothMouseLook> look = v;  // the look may be gone by the end of the fade
  auto paint = [this](float alpha) {
    if (eng::Image* i = img.get()) i->SetColor({1, 1, 1, alpha});
  };
  if (fadeAway) {
    for (float alpha = 1; alpha >= 0; alpha -= clock().delta) {
      paint(alpha);
      co_await eng::WaitFrame();
    }
  } else {
    for (float alpha = 0; alpha <= 1; alpha += clock().delta) {
      paint(alpha);
      co_await eng::WaitFrame();
    }
  }
  co_await eng::WaitSeconds(0.5f);
  eng::Store& store = app().store();
  for (const char* key : {keys::kCurrentLevel, keys::kCurrentLevel1}) {
    int level = store.GetInt(key, 0);
    int anchor = -1;
    if (level == 6) anchor = 2;
    if (level == 8 || (level == 10 && EnemiesLeft() == 5)) anchor = 3;
    if (level == 9 || (level == 10 && EnemiesLeft() == 2)) anchor = 4;
    if (anchor < 0) continue;
    eng::Log("{}", anchor == 2 ? "pos2" : "pos3");
    if (auto* a = Entry(mode2, anchor, "mode2"))
      if (eng::SceneObject* o = a->get(); o && look) look->runsstartagain(o->transform().rotation());
  }
  if (SmoothMouseLook* l = look.get()) l->SetEnabled(true);
}

void LevelManager::Reflect(eng::ClassBuilder<LevelManager>& c) {
  c.Field("skybox", &LevelManager::skybox);
  c.Field("gun", &LevelManager::gun);
  c.Field("bows", &LevelManager::bows);
  c.Field("gameplayBtns", &LevelManager::gameplayBtns);
  c.Field("GuidePanel", &LevelManager::GuidePanel);
  c.Field("player", &LevelManager::player);
  c.Field("ActiveLevels", &LevelManager::ActiveLevels);
  c.Field("ActiveLevels1", &LevelManager::ActiveLevels1);
  c.Field("mode2", &LevelManager::mode2);
  c.Field("Celebration", &LevelManager::Celebration);
  c.Field("pos1", &LevelManager::pos1);
  c.Field("pos2", &LevelManager::pos2);
  c.Field("pos3", &LevelManager::pos3);
  c.Field("textStatment", &LevelManager::textStatment);
  c.Field("texttarget", &LevelManager::texttarget);
  c.Field("texttarget1", &LevelManager::texttarget1);
  c.Field("clip", &LevelManager::clip);
  c.Field("Environments", &LevelManager::Environments);
  c.Field("crosshair", &LevelManager::crosshair);
  c.Field("img", &LevelManager::img);
  c.Field("totalenemies", &LevelManager::totalenemies).Dumped();
  c.Method("Guns", &LevelManager::Guns);
  c.Method("Bows", &LevelManager::Bows);
  c.Method("Mode_1", &LevelManager::Mode_1);
  c.Method("Mode_2", &LevelManager::Mode_2);
  c.Method("Active_Levels1", &LevelManager::Active_Levels1);
  c.Method("Active_Levels", &LevelManager::Active_Levels);
  c.Method("checkk", &LevelManager::checkk);
  c.Method("playSound", &LevelManager::playSound);
}

}  // namespace game
