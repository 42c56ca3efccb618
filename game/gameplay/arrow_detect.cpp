// The notice of a passing arrow.
#include "game/gameplay/arrow_detect.h"

#include "engine/core/log.h"

namespace game {

// Only an object named exactly "Arrow" counts. The routine then shows the notice, waits out
// kShowSeconds and hides it, while the game keeps running.
void ArrowDetect::OnTriggerEntered(eng::SceneObject& other) {
  if (other.name() != "Arrow") return;
  eng::Log("working");
  StartRoutine(ShowText());
}

eng::Routine ArrowDetect::ShowText() {
  eng::SetActive(Text, true);
  co_await eng::WaitSeconds(kShowSeconds);
  eng::SetActive(Text, false);
}

void ArrowDetect::Reflect(eng::ClassBuilder<ArrowDetect>& c) { c.Field("Text", &ArrowDetect::Text); }

}  // namespace game
