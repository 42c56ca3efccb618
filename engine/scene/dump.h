// The live object tree as JSON, for --dump-scene and tests.
#pragma once
#include <string>

#include "engine/core/world.h"

namespace eng {

// {"scene": name, "frame": n, "objects": [{"path", "active", "tag", "layer", "position", "components", ...}]}
// in tree order; each component adds the fields its table marks as dumped.
Json DumpScene(const World& world, const std::string& sceneName);

}  // namespace eng
