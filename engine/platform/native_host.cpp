// The native host: a plain loop, and files that are on disk once written.
#include "engine/platform/host.h"

namespace eng {

void RunFrameLoop(const std::function<bool()>& frame) {
  while (frame()) {
  }
}

bool HostPacesFrames() { return false; }
void AfterStoreCommit() {}
bool HostIsBrowser() { return false; }
bool HostIsTouchFirst() { return false; }

}  // namespace eng
