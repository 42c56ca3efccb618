// The process's one set of the game's edits in the weapon kit.
#include "kits/fps/fps_edits.h"

namespace kit {

FpsEdits& FpsEdits::Get() {
  static FpsEdits edits;
  return edits;
}

}  // namespace kit
