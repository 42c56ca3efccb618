// Objective counting, the fade between objectives, the intro that starts counting, the player's zone.
#include "game/level/objective_handler.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "game/level/game_manager.h"
#include "game/level/level_manager.h"
#include "game/progress/mode.h"

namespace game {

// Runs a level as a list of objectives: reports lower Enemies, and at zero the next objective
// fades in or the success dialog is asked for. The handler puts itself in session.scene, where
// LevelIntro and ReachZone find it. LevelIntro waits out its delay and calls InitObjectiveMech,
// which opens counting; reports that come sooner are held and replayed. EnemyKilled and Progressed
// both end in Complete, which moves Progress on; OnFrame then drives the fade and swaps the
// objects at its peak. Progress therefore names the next objective while the old one's objects are
// still out.
void AssociatedObject::Reflect(eng::StructBuilder<AssociatedObject>& b) {
  b.Field("DisableOnNext", &AssociatedObject::DisableOnNext);
  b.Field("AObject", &AssociatedObject::AObject);
}

void Objective::Reflect(eng::StructBuilder<Objective>& b) {
  b.Field("type", &Objective::type);
  b.Field("AsociatedObjects", &Objective::associatedObjects);
}

void Level::Reflect(eng::StructBuilder<Level>& b) { b.Field("All", &Level::All); }

// --- ObjectiveHandler ---

void ObjectiveHandler::OnCreate() { session.scene.objectiveHandler = this; }

void ObjectiveHandler::OnDestroy() {
  // Cleared only if it is still this handler, so a newer one that has already registered keeps its
  // place.
  if (session.scene.objectiveHandler == this) session.scene.objectiveHandler = nullptr;
}

void ObjectiveHandler::OnStart() {
  session.level.melonsHit = 0;
  session.level.targetHits = 0;
  session.level.hitGateOpen = true;  // a gate closed by the last level's hit must not stay shut after leaving within 3 s
  started_ = false;
  // The stored level counts from 1 and the table from 0: level 1 reads AllObjectives[0].
  currentLevel = CurrentLevel(app().store()) - 1;
  if (currentLevel < 0 || currentLevel >= static_cast<int32_t>(AllObjectives.size()))
    eng::LogWarning("ObjectiveHandler: no objectives for level index {}; the level runs to its end by time", currentLevel);
  // The targets-left labels show the goal from the first frame; counting still begins after the intro.
  Progress = 0;
  if (const Objective* o = Current(); o && o->type == ObjectiveTypes::Kill)
    Enemies = static_cast<int32_t>(o->associatedObjects.size());
}

const Objective* ObjectiveHandler::Current() const {
  if (currentLevel < 0 || currentLevel >= static_cast<int32_t>(AllObjectives.size())) return nullptr;
  const auto& all = AllObjectives[currentLevel].All;
  // Progress one past the last objective is the normal state once the level is won, so null here
  // also means "all done".
  if (Progress < 0 || Progress >= static_cast<int32_t>(all.size())) return nullptr;
  return &all[Progress];
}

void ObjectiveHandler::InitObjectiveMech() {
  // Set before the replay below, or EnemyKilled would put each report back into pendingReports_.
  started_ = true;
  Progress = 0;
  if (const Objective* o = Current(); o && o->type == ObjectiveTypes::Kill)
    Enemies = static_cast<int32_t>(o->associatedObjects.size());
  // Reports that came before counting began count now, against the first objective.
  for (int pending = std::exchange(pendingReports_, 0); pending > 0; --pending) EnemyKilled();
}

// Takes one report of a target down. With two targets and three early reports, the replay takes
// Enemies from 2 to 0 and completes the objective; the third report then meets the fade and is
// dropped, or finds no objective left if that was the last.
void ObjectiveHandler::EnemyKilled() {
  // Comes before the early returns, so a held, dropped or ignored report also reopens the hit gate
  // 3 seconds later.
  CallLater(kSetCheck, 3);
  if (!started_) {
    ++pendingReports_;
    eng::Log("ObjectiveHandler: a report before counting began; it counts once counting does");
    return;
  }
  if (fade_ == Fade::In) {
    // Before the switch the next objective's targets are not out yet: this is a late target of the
    // objective just done, and it must not shorten the next one. From the switch on, reports count.
    eng::Log("ObjectiveHandler: a report during the fade between objectives; dropped");
    return;
  }
  const Objective* o = Current();
  if (!o) {
    eng::Log("ObjectiveHandler: a report with no objective left to count; ignored");
    return;
  }
  // Other objective types take no count from reports; they are finished through Progressed.
  if (o->type != ObjectiveTypes::Kill) return;
  --Enemies;
  if (LevelManager* setup = session.scene.levelManager ? session.scene.levelManager : world().FindFirst<LevelManager>())
    setup->CheckLevel();
  // An objective with an empty list starts at 0, so its first report brings Enemies to -1 and
  // completes it.
  if (Enemies > 0) return;
  Complete();
}

void ObjectiveHandler::Progressed() {
  if (!Current()) {
    eng::LogWarning("ObjectiveHandler: no objective to complete");
    return;
  }
  Complete();
}

// Callers check Current() first, which is what makes indexing AllObjectives by currentLevel valid
// here. With two objectives, the first call leaves Progress at 1 and starts the fade; the second
// leaves it at 2 and goes to the success dialog.
void ObjectiveHandler::Complete() {
  ++Progress;
  if (currentLevel == 0) eng::Log("Current {}", Progress);
  int32_t count = static_cast<int32_t>(AllObjectives[currentLevel].All.size());
  if (Progress < count) {
    if (eng::Image* img = toFade.get()) img->object().SetActive(true);
    // If the previous fade is still going out, it turns round from the alpha it has reached.
    fade_ = Fade::In;
    return;
  }
  if (GameManager* gm = session.scene.gameManager)
    gm->OnSuccessAfter();
  else
    eng::LogWarning("ObjectiveHandler: no play controller to show the success dialog");
}

// Alpha moves by the frame time, so a full fade takes about one second each way. Without an image
// each half lasts a single frame, and the objectives still switch.
void ObjectiveHandler::OnFrame() {
  if (!started_ || fade_ == Fade::None) return;
  eng::Image* img = toFade.get();
  float dt = clock().delta;
  if (fade_ == Fade::In) {
    if (img && img->color.a < 1) img->color.a += dt;
    if (!img || img->color.a >= 1) {
      fade_ = Fade::Out;
      SwitchObjective();
    }
  } else {
    if (img && img->color.a > 0) img->color.a -= dt;
    if (!img || img->color.a <= 0) {
      fade_ = Fade::None;
      if (img) img->object().SetActive(false);
    }
  }
}

// Complete has already advanced Progress, so the finished objective is at Progress - 1 and the new
// one at Progress. Old objects are hidden before new ones are shown; an object listed in both
// therefore ends up visible.
void ObjectiveHandler::SwitchObjective() {
  if (currentLevel < 0 || currentLevel >= static_cast<int32_t>(AllObjectives.size())) return;
  const auto& all = AllObjectives[currentLevel].All;
  if (Progress >= 1 && Progress - 1 < static_cast<int32_t>(all.size()))
    for (const AssociatedObject& a : all[Progress - 1].associatedObjects)
      if (a.DisableOnNext)
        if (eng::SceneObject* o = a.AObject.get()) o->SetActive(false);
  const Objective* o = Current();
  if (!o) return;
  for (const AssociatedObject& a : o->associatedObjects)
    if (eng::SceneObject* obj = a.AObject.get()) obj->SetActive(true);
  // The count is the length of the list, so an entry with an empty reference is a target too.
  if (o->type == ObjectiveTypes::Kill) Enemies = static_cast<int32_t>(o->associatedObjects.size());
}

// Sets the text at once but opens its box after 3 seconds and closes it at 15, so it stays up for
// 12.
void ObjectiveHandler::checklastobjective(std::string text) {
  if (eng::Label* l = lastCheckpointText.get()) l->SetText(std::move(text));
  CallLater(kShowHighlightedText, 3);
  CallLater(kHideHighlightedText, 15);
}

void ObjectiveHandler::settextontext(std::optional<std::string> settext) {
  // No text clears the label; the box is still opened and closed on the same schedule.
  if (eng::Label* l = lastCheckpointText.get()) l->SetText(settext.value_or(""));
  CallLater(kShowHighlightedText, 0.1f);
  CallLater(kHideHighlightedText, 5);
}

void ObjectiveHandler::ShowHighlightedText() {
  if (eng::Label* l = lastCheckpointText.get())
    if (eng::SceneObject* box = l->object().parent()) box->SetActive(true);
}

void ObjectiveHandler::HideHighlightedText() {
  if (eng::Label* l = lastCheckpointText.get())
    if (eng::SceneObject* box = l->object().parent()) box->SetActive(false);
}

// The bullet camera's hit gate opens again here once the weapon kits exist; the call keeps its timing.
void ObjectiveHandler::SetCheck() { session.level.hitGateOpen = true; }

// The text keys are separate from the C++ names and some differ, such as "InitObjeiveMech";
// renaming a method does not change its key. The delayed calls use the same constants here and in
// CallLater, which keeps the two in step.
void ObjectiveHandler::Reflect(eng::ClassBuilder<ObjectiveHandler>& c) {
  c.Field("AllObjectives", &ObjectiveHandler::AllObjectives);
  c.Field("toFade", &ObjectiveHandler::toFade);
  c.Field("lastcheckpointtext", &ObjectiveHandler::lastCheckpointText);
  c.Field("currentLevel", &ObjectiveHandler::currentLevel).Dumped();
  c.Field("Progress", &ObjectiveHandler::Progress).Dumped();
  c.Field("Enemies", &ObjectiveHandler::Enemies).Dumped();
  c.Method("EnemyKilled", &ObjectiveHandler::EnemyKilled);
  c.Method("InitObjeiveMech", &ObjectiveHandler::InitObjectiveMech);
  c.Method("Progressed", &ObjectiveHandler::Progressed);
  c.Method("checklastobjective", &ObjectiveHandler::checklastobjective);
  c.Method("settextontext", &ObjectiveHandler::settextontext);
  c.Method(kShowHighlightedText, &ObjectiveHandler::ShowHighlightedText);
  c.Method(kHideHighlightedText, &ObjectiveHandler::HideHighlightedText);
  c.Method(kSetCheck, &ObjectiveHandler::SetCheck);
}

// --- LevelIntro ---

void LevelIntro::OnEnable() {
  // With DontRotate set, the camera takes the dummy's rotation once, as the intro begins;
  // otherwise its rotation is left alone.
  if (eng::SceneObject* dummy = camDummy.get(); dummy && DontRotate)
    if (eng::Camera* cam = Cam.get()) cam->transform().SetRotation(dummy->transform().rotation());
  for (auto& o : ToEnable)
    if (o) o->SetActive(true);
  CallLater(kEndIt, delay);
}

void LevelIntro::EndIt() {
  for (auto& o : ToEnable)
    if (o) o->SetActive(false);
  if (ObjectiveHandler* h = session.scene.objectiveHandler)
    h->InitObjectiveMech();
  else
    eng::LogWarning("LevelIntro: no objective counter to start");
  // Last, because the component must not be used after its removal. It also means that this intro
  // does not run again when the object is re-enabled.
  object().RemoveComponent(*this);
}

void LevelIntro::Reflect(eng::ClassBuilder<LevelIntro>& c) {
  c.Field("Cam", &LevelIntro::Cam);
  c.Field("ToEnable", &LevelIntro::ToEnable);
  c.Field("CamDummie", &LevelIntro::camDummy);
  c.Field("DontRotate", &LevelIntro::DontRotate);
  c.Field("delay", &LevelIntro::delay);
  c.Method(kEndIt, &LevelIntro::EndIt);
}

// --- ReachZone ---

void ReachZone::OnTriggerEntered(eng::SceneObject& other) {
  eng::Log("{}", other.name());
  // Each entry by the player sends a report, so walking out and in again counts twice. It goes the
  // same way as a target hit and lowers the count only during a Kill objective.
  if (other.tag() != "Player") return;
  eng::Log("{}", other.name());
  if (ObjectiveHandler* h = session.scene.objectiveHandler) h->EnemyKilled();
}

}  // namespace game
