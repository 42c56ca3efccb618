// libFuzzer entry point for the model reader.
#include "engine/core/log.h"
#include "tests/fuzz/model_fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (eng::SetLogQuiet(true), true);
  (void)quiet;
  FuzzModelBytes(data, size);
  return 0;
}
