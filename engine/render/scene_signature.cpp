// Frame fingerprints.
#include "engine/render/scene_signature.h"

#include <cstring>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/lighting.h"
#include "engine/render/render_queue.h"

namespace eng {

namespace {
// Feeds a value's raw bytes into the running hash, so a pointer counts by its address, not by what
// it points to. Equal values hash alike only if T has no padding bytes.
template <typename T>
void Mix(uint64_t& hash, const T& value) {
  hash = HashBytes(&value, sizeof value, hash);
}
}  // namespace

// Eight bytes a step: a level's thousands of pieces are hashed every frame.
uint64_t HashBytes(const void* data, size_t size, uint64_t hash) {
  // Twenty bytes, for example, take two eight-byte steps and then four single ones. No bytes at
  // all leave `hash` as it came in.
  auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    // A copy, because the data need not be aligned for a uint64_t.
    std::memcpy(&word, p + i, 8);
    hash = (hash ^ word) * 1099511628211ull;
  }
  for (; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

uint64_t SceneSignature(const FrameScene& scene, const World& world, uint64_t frame) {
  // With nothing to read this returns the default seed, the start of the chain.
  uint64_t h = HashBytes(nullptr, 0);
  for (const auto& m : scene.meshes) {
    Mix(h, m.mesh);
    Mix(h, m.model);
    Mix(h, m.tint);
    Mix(h, m.layerBit);
  }
  for (const Material* m : scene.materials) {
    // The address tells one material from another, and a null slot still counts; colour and offset
    // catch edits made in place.
    Mix(h, m);
    if (m) Mix(h, m->color), Mix(h, m->offset);
  }
  for (const auto& s : scene.sprites) {
    Mix(h, s.sprite);
    Mix(h, s.model);
    Mix(h, s.color);
  }
  // The frame number differs from frame to frame, and so does the hash.
  if (!scene.particles.empty()) Mix(h, frame);
  for (const Camera* c : Camera::AllLive(world)) {
    Mix(h, c->ViewMatrix());
    Mix(h, c->fieldOfView);
    Mix(h, c->clearColor);
    Mix(h, c->depth);
  }
  for (const Light* l : Light::AllLive(world)) {
    Mix(h, l->transform().localToWorld());
    Mix(h, l->color);
    Mix(h, l->intensity);
    Mix(h, l->range);
  }
  Mix(h, scene.look);
  return h;
}

uint64_t OverlaySignature(const DrawList2D& list) {
  uint64_t h = HashBytes(list.vertices.data(), list.vertices.size() * sizeof(Vertex2D));
  h = HashBytes(list.indices.data(), list.indices.size() * sizeof(uint32_t), h);
  return HashBytes(list.commands.data(), list.commands.size() * sizeof(DrawCommand), h);
}

}  // namespace eng
