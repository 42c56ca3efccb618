// A fingerprint of what a frame would show, so a frame that shows the same as the last one can be skipped.
#pragma once
#include <cstddef>
#include <cstdint>

namespace eng {

class World;
class FrameScene;
class DrawList2D;

// An FNV-style hash over raw bytes, chained through `hash`.
uint64_t HashBytes(const void* data, size_t size, uint64_t hash = 14695981039346656037ull);

// The gathered drawables, their materials, the cameras and the lights. Live particles always count as a change.
uint64_t SceneSignature(const FrameScene& scene, const World& world, uint64_t frame);
uint64_t OverlaySignature(const DrawList2D& list);

}  // namespace eng
