// Which part of the screen an interface draw list changes against the one drawn before it, so a frame
// whose 3D scene is kept redraws only that part.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace eng {

struct OverlayChange {
  bool everything = false;  // the lists differ in a way no rectangle bounds
  Rect area;                // pixels covering every changed triangle, before and after; empty: no change
};

// The texture versions a list was drawn with, one per command, to notice pictures that changed in place.
std::vector<uint32_t> TextureVersions(const DrawList2D& list);

OverlayChange ChangedArea(const DrawList2D& before, const std::vector<uint32_t>& beforeVersions,
                          const DrawList2D& after);

}  // namespace eng
