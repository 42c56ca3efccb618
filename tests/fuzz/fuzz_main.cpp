// libFuzzer entry point.
#include "engine/core/log.h"
#include "tests/fuzz/scene_fuzz_target.h"

// Silences the engine log on the first call, then hands each input to the shared scene target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (eng::SetLogQuiet(true), true);
  (void)quiet;
  FuzzSceneBytes(data, size);
  return 0;
}
