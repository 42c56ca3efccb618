// Level setup from the level table, the targets-left labels and the celebration.
#include "game/level/level_manager.h"

#include <iterator>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "game/level/level_rows.h"
#include "game/level/objective_handler.h"
#include "game/input/smooth_mouse_look.h"
#include "game/progress/mode.h"
#include "game/weapons/weapon_hooks.h"

namespace game {

namespace {

using Row = LevelManager::Row;

// Entry `i` of a designer list, or null with a line naming what the scene lacks.
template <class T>
const T* Entry(const std::vector<T>& list, int i, const char* what) {
  // The pointer refers to the list's own element, so it holds only until that list is resized. A
  // negative index is caught as well as one past the end.
  if (i >= 0 && i < static_cast<int>(list.size())) return &list[i];
  eng::LogWarning("LevelManger: no {}[{}] in the scene", what, i);
  return nullptr;
}

// A missing entry costs only the warning from Entry, and the rest of the setup goes on.
void ShowEntry(const std::vector<eng::Ref<eng::SceneObject>>& list, int i, const char* what) {
  if (auto* ref = Entry(list, i, what)) eng::SetActive(*ref, true);
}

}  // namespace

// The returned row lives in a constant table for the whole run, so callers may keep the pointer
// and never free it.
const Row* LevelManager::FindRow(bool bow, int level) {
  const Row* rows = bow ? level_rows::kBow : level_rows::kGun;
  size_t count = bow ? std::size(level_rows::kBow) : std::size(level_rows::kGun);
  for (size_t i = 0; i < count; ++i)
    if (rows[i].level == level) return &rows[i];
  return nullptr;
}

// Gives -1 both when the level has no row and when its row names no environment, as with gun
// levels 21 to 24.
int LevelManager::EnvironmentFor(bool bow, int level) {
  const Row* row = FindRow(bow, level);
  return row ? row->environment : -1;
}

void LevelManager::OnCreate() {
  // The player chooses its weapon as it is created, after this first root of the scene.
  weapon_hooks::HandOver(world());
  // OnFrame does the counting, because the level's targets are not spawned until OnStart.
  totalcheck_ = true;
  Guns();
  Bows();
}

void LevelManager::OnDestroy() {
  // Clears the session pointer only while it still names this object, so a manager that has
  // registered since keeps its place.
  if (session.scene.levelManager == this) session.scene.levelManager = nullptr;
}

// With nothing saved the index is 0, the first gun. A saved value outside 0..3 shows no gun and
// logs no warning.
void LevelManager::Guns() {
  int v = app().store().GetInt(KeysOf(Mode::Gun).weapon, 0);
  if (v >= 0 && v <= 3) ShowEntry(gun, v, "gun");
}

void LevelManager::Bows() {
  int v = app().store().GetInt(KeysOf(Mode::Bow).weapon, 0);
  if (v >= 0 && v <= 3) ShowEntry(bows, v, "bows");
}

// Environment first, then the level's row, and the session pointer last, so whoever finds this
// manager through the session finds the level already built.
void LevelManager::OnStart() {
  totalcheck_ = true;
  eng::Store& store = app().store();
  if (PlayedMode(store) == Mode::Bow) {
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
  int level = CurrentLevel(store);
  // The rows of bow levels 1 to 5 leave their guide flag off, so the panel is opened here; from
  // level 6 on Build does it from the row.
  if (StoredMode(store) == Mode::Bow && level >= 1 && level <= 5) eng::SetActive(GuidePanel, true);
  // If no object has the tag, or it has no parent, the designer's player stays in use.
  if (eng::SceneObject* t = world().FindByTag("Targett"); t && t->parent()) player = t->parent();
  session.scene.levelManager = this;
}

void LevelManager::SpawnEnvironment(bool bow, int level) {
  int env = EnvironmentFor(bow, level);
  if (env < 0) return;
  static constexpr const char* kBands[] = {"Env1", "Env2", "Env3", "Env4", "Env5"};
  // The logged band comes from the level, not from the environment index: level 7 gives (7 - 1) /
  // 5 = 1, "Env2", and everything above 20 gives "Env5". Bow level 1 logs "Env1" yet spawns
  // Environments[2].
  eng::Log("{}", kBands[level <= 20 ? (level - 1) / 5 : 4]);
  if (auto* tpl = Entry(Environments, env, "Environments"); tpl && *tpl)
    Spawn(**tpl, glm::vec3(0), glm::quat(1, 0, 0, 0));
}

void LevelManager::Mode_1() { SpawnEnvironment(false, LevelOf(app().store(), Mode::Gun)); }
void LevelManager::Mode_2() { SpawnEnvironment(true, LevelOf(app().store(), Mode::Bow)); }

// The names cross here: this gun method builds from the ActiveLevels list, while Active_Levels
// serves the bow and draws on ActiveLevels1 up to level 22.
void LevelManager::Active_Levels1() {
  if (const Row* row = FindRow(false, LevelOf(app().store(), Mode::Gun))) Build(*row);
}

void LevelManager::Active_Levels() {
  if (const Row* row = FindRow(true, LevelOf(app().store(), Mode::Bow))) Build(*row);
}

void LevelManager::Build(const Row& row) {
  // Slot 0 is a null filler so that row.anchor indexes directly; the test for anchor > 0 keeps it
  // from being dereferenced.
  const eng::Ref<eng::SceneObject>* anchors[] = {nullptr, &pos1, &pos2, &pos3};
  if (row.anchor > 0)
    if (eng::SceneObject* a = anchors[row.anchor]->get())
      if (eng::SceneObject* c = Celebration.get()) c->transform().SetPosition(a->transform().position());
  if (row.guide) eng::SetActive(GuidePanel, true);
  if (row.position > 0)
    if (eng::SceneObject* p = player.get()) p->transform().SetPosition(row.position == 1 ? kPositionA : kPositionB);
  if (row.bow && row.level <= 5) eng::Log("Level{}", row.level);
  // The list is chosen by gunGroup and not by bow, since bow levels 23 and 24 take
  // ActiveLevels[22] and ActiveLevels[23].
  const std::vector<eng::TemplateRef>& groups = row.gunGroup ? ActiveLevels : ActiveLevels1;
  if (auto* tpl = Entry(groups, row.group, row.gunGroup ? "ActiveLevels" : "ActiveLevels1"); tpl && *tpl)
    Spawn(**tpl, glm::vec3(0), glm::quat(1, 0, 0, 0));
  if (eng::Label* t = statementText.get()) t->SetText(row.text);
  // Entry serves only as a range check. If the wanted sky is missing, the loop is skipped and the
  // scene keeps the sky it has, instead of having them all switched off.
  if (Entry(skybox, row.sky, "skybox"))
    for (size_t i = 0; i < skybox.size(); ++i) eng::SetActive(skybox[i], static_cast<int>(i) == row.sky);
}

void LevelManager::OnFrame() {
  // Taken once, on the first frame after OnStart, so totalenemies keeps the starting count while
  // the labels below follow the live one.
  if (totalcheck_) {
    totalenemies = EnemiesLeft();
    totalcheck_ = false;
  }
  std::string left = std::to_string(EnemiesLeft());
  if (eng::Label* t = texttarget.get()) t->SetText(left);
  if (eng::Label* t = texttarget1.get()) t->SetText(left);
}

void LevelManager::CheckLevel() {
  eng::Store& store = app().store();
  // Bow level 1 asks for 3 targets, so 2 left means the first one has been hit and the guide can
  // go.
  if (StoredMode(store) == Mode::Bow && CurrentLevel(store) == 1 && EnemiesLeft() == 2)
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
    // Alpha changes by the frame's delta, so the fade lasts about one second of clock time at any
    // frame rate.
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
  // Both modes' stored levels are looked at, not just the one being played, with Gun last. Bow at
  // 9 and gun at 6 would turn the look to mode2[4] and then to mode2[2].
  for (Mode mode : {Mode::Bow, Mode::Gun}) {
    int level = LevelOf(store, mode);
    int anchor = -1;
    if (level == 6) anchor = 2;
    // Level 10 moves twice, told apart by the targets left: with 5 left it uses mode2[3], with 2
    // left mode2[4]. At other counts it has no anchor and the look is not turned.
    if (level == 8 || (level == 10 && EnemiesLeft() == 5)) anchor = 3;
    if (level == 9 || (level == 10 && EnemiesLeft() == 2)) anchor = 4;
    if (anchor < 0) continue;
    eng::Log("{}", anchor == 2 ? "pos2" : "pos3");
    if (auto* a = Entry(mode2, anchor, "mode2"))
      if (eng::SceneObject* o = a->get(); o && look) look->runsstartagain(o->transform().rotation());
  }
  // Reached even when no anchor matched, so a look that was switched off for the fade comes back
  // on in every case where it still exists.
  if (SmoothMouseLook* l = look.get()) l->SetEnabled(true);
}

// The quoted names are what text lookups see, and some differ from the members, such as
// "textStatment" and "checkk". Renaming a member is harmless as long as its string stays the same.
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
  c.Field("textStatment", &LevelManager::statementText);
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
  c.Method("checkk", &LevelManager::CheckLevel);
  c.Method("playSound", &LevelManager::playSound);
}

}  // namespace game
