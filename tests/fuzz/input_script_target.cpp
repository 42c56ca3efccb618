// Feeds bytes to the input script reader and, when they parse, replays them into an input.
#include <string_view>

#include "engine/input/input_script.h"
#include "tests/fuzz/targets.h"

void FuzzInputScript(const uint8_t* data, size_t size) {
  auto script = eng::ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!script) return;
  eng::Input input;
  // Only the frames that have events: a script may name frame 2^64 - 1.
  uint64_t last = 0;
  for (const eng::ScriptEvent& e : script->events) {
    if (e.frame == last) continue;
    last = e.frame;
    script->Apply(input, e.frame);
    input.BeginFrame(1.0f / 60);
  }
}
