// Makes the weapon kit's behaviours known to scene files.
#pragma once

namespace kit {

void RegisterFpsTypes();
void ResetFpsState();  // no player instance, as at process start

}  // namespace kit
