// The level's objective list: counts reported targets down for each Kill objective, fades between
// objectives, and asks for the success dialog after the last one. LevelIntro starts the counting when the
// intro is over; ReachZone counts the player walking into a zone.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/render/camera.h"
#include "engine/ui/widgets.h"
#include "game/session/session.h"

enum class ObjectiveTypes { Secure = 0, Kill = 1, Rescue = 2 };
ENG_ENUM(ObjectiveTypes, {"Secure", ObjectiveTypes::Secure}, {"Kill", ObjectiveTypes::Kill},
         {"Rescue", ObjectiveTypes::Rescue})

namespace game {

struct AssociatedObject {
  bool DisableOnNext = false;  // hidden when the next objective begins
  eng::Ref<eng::SceneObject> AObject;
  static void Reflect(eng::StructBuilder<AssociatedObject>& b);
};

struct Objective {
  ObjectiveTypes type = ObjectiveTypes::Kill;
  std::vector<AssociatedObject> associatedObjects;
  static void Reflect(eng::StructBuilder<Objective>& b);
};

struct Level {
  std::vector<Objective> All;
  static void Reflect(eng::StructBuilder<Level>& b);
};

class ObjectiveHandler : public eng::Behaviour {
  ENG_CLASS(ObjectiveHandler)
 public:
  // --- Designer fields ---
  std::vector<Level> AllObjectives;
  eng::Ref<eng::Image> toFade;              // full-screen image between objectives
  eng::Ref<eng::Label> lastCheckpointText;  // its parent is the highlight box

  // --- Set by code ---
  int32_t currentLevel = 0;
  int32_t Progress = 0;
  int32_t Enemies = 0;  // targets still to report for the current objective

  // --- Operations ---
  void EnemyKilled();
  void InitObjectiveMech();
  void Progressed();
  void checklastobjective(std::string text);
  void settextontext(std::optional<std::string> settext);
  void ShowHighlightedText();
  void HideHighlightedText();
  void SetCheck();

  // The fade between two objectives: in until the image is opaque, out once the next objective is set.
  enum class Fade { None, In, Out };
  bool started() const { return started_; }  // counting has begun
  Fade fade() const { return fade_; }

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kSetCheck = "setcheck";
  static constexpr const char* kShowHighlightedText = "on_highlightedtext";
  static constexpr const char* kHideHighlightedText = "off_highlightedtext";
  static void Reflect(eng::ClassBuilder<ObjectiveHandler>& c);

 private:
  const Objective* Current() const;  // null past the table (logged by the callers)
  void Complete();                   // the current objective is done
  void SwitchObjective();
  bool started_ = false;
  Fade fade_ = Fade::None;
  int pendingReports_ = 0;  // reports before counting began, applied once it does
};

// Targets the current objective still asks for; 0 without an objective counter in the scene.
inline int32_t EnemiesLeft() { return session.scene.objectiveHandler ? session.scene.objectiveHandler->Enemies : 0; }

class LevelIntro : public eng::Behaviour {
  ENG_CLASS(LevelIntro)
 public:
  eng::Ref<eng::Camera> Cam;
  std::vector<eng::Ref<eng::SceneObject>> ToEnable;
  eng::Ref<eng::SceneObject> camDummy;
  bool DontRotate = false;
  float delay = 1;  // seconds of the intro

  void EndIt();
  void OnEnable() override;
  // Method names called by text (CallLater, buttons, messages), in the scenes' spelling.
  static constexpr const char* kEndIt = "EndIt";
  static void Reflect(eng::ClassBuilder<LevelIntro>& c);
};

// A trigger zone: the player walking in counts as one target.
class ReachZone : public eng::Behaviour {
  ENG_CLASS_NAMED(ReachZone, "successout")
 public:
  void OnTriggerEntered(eng::SceneObject& other) override;
  static void Reflect(eng::ClassBuilder<ReachZone>&) {}
};

}  // namespace game
