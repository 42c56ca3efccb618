// Makes the weapon kit's behaviours known to scene files.
#pragma once

namespace kit {

void RegisterFpsTypes();

}  // namespace kit
