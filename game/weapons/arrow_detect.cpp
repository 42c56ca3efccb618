// The notice of a passing arrow.
#include "game/weapons/arrow_detect.h"

#include "engine/core/log.h"
#include "kits/fps/fps_arrow.h"
#include "kits/fps/fps_weapon.h"  // the arrow header uses the weapon it names

namespace game {

void ArrowDetect::OnTriggerEntered(eng::SceneObject& other) {
  if (other.name() != "Arrow") return;
  // An arrow already stuck in something that moves (a bird, a falling piece) is not passing by.
  if (auto* arrow = other.Get<kit::FpsArrow>(); arrow && !arrow->flying) return;
  eng::Log("working");
  StartRoutine(ShowText());
}

// A second arrow within the two seconds keeps the notice up for two more.
eng::Routine ArrowDetect::ShowText() {
  ++showing_;
  eng::SetActive(Text, true);
  co_await eng::WaitSeconds(kShowSeconds);
  if (--showing_ == 0) eng::SetActive(Text, false);
}

// The notice goes with its gate.
void ArrowDetect::OnDisable() {
  StopAllRoutines();
  showing_ = 0;
  eng::SetActive(Text, false);
}

void ArrowDetect::Reflect(eng::ClassBuilder<ArrowDetect>& c) { c.Field("Text", &ArrowDetect::Text); }

}  // namespace game
