// Level setup: reads the mode, level and weapons once and turns the generic gameplay scene into the chosen
// level (weapon model, crosshair, buttons, environment, target group, sky, objective text), keeps the
// targets-left labels, and shows the celebration when the goal is reached.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/sound_source.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/ui/widgets.h"
#include "game/session/session.h"

namespace game {

class SmoothMouseLook;

class LevelManager : public eng::Behaviour {
  ENG_CLASS_NAMED(LevelManager, "LevelManger")
 public:
  // Player positions of the level table (world coordinates).
  static constexpr glm::vec3 kPositionA{-0.0491643f, 1.557539f, 7.299759f};
  static constexpr glm::vec3 kPositionB{3.05f, 1.56f, 7.299759f};

  // --- Designer fields ---
  std::vector<eng::Ref<eng::SceneObject>> skybox;  // 0..4: sky objects (a SceneLook each); one is shown
  std::vector<eng::Ref<eng::SceneObject>> gun, bows;
  std::vector<eng::Ref<eng::SceneObject>> gameplayBtns;
  eng::Ref<eng::SceneObject> GuidePanel;
  eng::Ref<eng::SceneObject> player;
  std::vector<eng::TemplateRef> ActiveLevels;   // gun target groups, 24
  std::vector<eng::TemplateRef> ActiveLevels1;  // bow target groups, 0..21 used
  std::vector<eng::Ref<eng::SceneObject>> mode2;
  eng::Ref<eng::SceneObject> Celebration, pos1, pos2, pos3;
  eng::Ref<eng::Label> statementText, texttarget, texttarget1;
  eng::SoundName clip;
  std::vector<eng::TemplateRef> Environments;  // 0..6
  std::vector<eng::Ref<eng::SceneObject>> crosshair;
  eng::Ref<eng::Image> img;

  // --- Set by code ---
  int32_t totalenemies = 0;

  // --- Operations ---
  void Guns();
  void Bows();
  void Mode_1();
  void Mode_2();
  void Active_Levels1();
  void Active_Levels();
  void CheckLevel();
  void playSound();
  // Fades `img` in or out, then turns the look `v` to the anchor of the level's new shooting position.
  eng::Routine FadeImage(bool fadeAway, SmoothMouseLook* v);

  // One row of the level table.
  struct Row {
    int level = 0;
    bool bow = false;
    int group = -1;         // index into the mode's template list (bow 23, 24 use the gun list)
    bool gunGroup = false;  // the group comes from ActiveLevels
    const char* text = "";
    int sky = 0;
    int anchor = 0;     // 0 none, 1..3 pos1..pos3
    int position = 0;   // 0 none, 1 A, 2 B
    bool guide = false; // shown by the row (bow 6..21)
    int environment = -1;  // index into Environments; -1 none
  };
  static const Row* FindRow(bool bow, int level);  // null outside 1..24
  static int EnvironmentFor(bool bow, int level);  // -1 when none

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  static void Reflect(eng::ClassBuilder<LevelManager>& c);

 private:
  void Build(const Row& row);
  void SpawnEnvironment(bool bow, int level);
  bool totalcheck_ = false;  // the targets-left count is taken again on the next frame
};

}  // namespace game
