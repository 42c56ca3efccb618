// libFuzzer entry point; TR_FUZZ_ENTRY names the target this binary fuzzes.
#include "engine/core/log.h"
#include "tests/fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (eng::SetLogQuiet(true), true);
  (void)quiet;
  TR_FUZZ_ENTRY(data, size);
  return 0;
}
