// The browser host: frames on the page's animation frames, and the data folder (on the browser's
// persistent file system, mounted by the page's start-up script) copied out after each store commit.
#include <emscripten.h>

#include "engine/platform/host.h"

namespace eng {

namespace {

void Step(void* arg) {
  auto* frame = static_cast<std::function<bool()>*>(arg);
  if (!(*frame)()) {
    emscripten_cancel_main_loop();
    EM_ASM(if (Module.onGameQuit) Module.onGameQuit(););
  }
}

}  // namespace

void RunFrameLoop(const std::function<bool()>& frame) {
  // Kept for the page's lifetime. No simulated endless loop: unwinding main's frames would destroy what
  // the frames use.
  static std::function<bool()> kept;
  kept = frame;
  emscripten_set_main_loop_arg(&Step, &kept, 0, 0);
}

bool HostPacesFrames() { return true; }

void AfterStoreCommit() {
  // One copy at a time; a commit during a copy asks for one more when it ends, so none is lost.
  EM_ASM({
    if (typeof Module.syncData === "function") Module.syncData();
  });
}

bool HostIsBrowser() { return true; }

bool HostIsTouchFirst() {
  return EM_ASM_INT({
    return (typeof matchMedia === "function" && matchMedia("(pointer: coarse)").matches) ? 1 : 0;
  }) != 0;
}

}  // namespace eng
