// Comparing two interface draw lists triangle by triangle.
#include "engine/render/overlay_change.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace eng {

// A command without a texture records 0, so the result keeps one entry per command and ChangedArea
// can pair entries with commands by index.
std::vector<uint32_t> TextureVersions(const DrawList2D& list) {
  std::vector<uint32_t> versions;
  versions.reserve(list.commands.size());
  for (const DrawCommand& c : list.commands) versions.push_back(c.texture ? c.texture->version : 0);
  return versions;
}

OverlayChange ChangedArea(const DrawList2D& before, const std::vector<uint32_t>& beforeVersions,
                          const DrawList2D& after) {
  OverlayChange change;
  // Equal sizes must be settled first, because everything below uses one index for both lists and
  // for beforeVersions.
  bool sameShape = before.vertices.size() == after.vertices.size() && before.indices.size() == after.indices.size() &&
                   before.commands.size() == after.commands.size() && beforeVersions.size() == before.commands.size();
  for (size_t i = 0; sameShape && i < after.commands.size(); ++i) {
    const DrawCommand &a = before.commands[i], &b = after.commands[i];
    // The old version comes from the saved numbers, not from a.texture: both commands may point to
    // the same live texture, which only knows its present version.
    sameShape = a.texture == b.texture && a.clip == b.clip && a.firstIndex == b.firstIndex &&
                a.indexCount == b.indexCount && beforeVersions[i] == (b.texture ? b.texture->version : 0);
  }
  if (!sameShape) {
    change.everything = true;
    return change;
  }
  auto same = [](const Vertex2D& a, const Vertex2D& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  // The range starts inverted and stays so when no triangle changed, which is how the empty result
  // is recognised after the loop.
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  size_t vertexCount = after.vertices.size();
  for (size_t t = 0; t + 2 < after.indices.size(); t += 3) {
    bool changed = false;
    for (size_t k = t; k < t + 3; ++k) {
      uint32_t ia = before.indices[k], ib = after.indices[k];
      if (ia >= vertexCount || ib >= vertexCount) {  // a broken list is redrawn whole, which refuses it
        change.everything = true;
        return change;
      }
      changed = changed || ia != ib || !same(before.vertices[ia], after.vertices[ib]);
    }
    if (!changed) continue;
    // The old corners count as well as the new, so the place a moved triangle left is redrawn
    // along with the place it reached.
    for (size_t k = t; k < t + 3; ++k)
      for (const Vertex2D* v : {&before.vertices[before.indices[k]], &after.vertices[after.indices[k]]}) {
        lo = glm::min(lo, v->position);
        hi = glm::max(hi, v->position);
      }
  }
  if (lo.x > hi.x) return change;
  if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) {
    change.everything = true;
    return change;
  }
  // Whole pixels, one more on each side for filtered edges; far-off corners kept to what an int holds.
  constexpr float kFar = 1 << 24;
  // Edges running from 10.2 to 20.7 become 9 to 22, an area 13 pixels wide.
  lo = glm::clamp(glm::floor(lo) - 1.0f, -kFar, kFar);
  hi = glm::clamp(glm::ceil(hi) + 1.0f, -kFar, kFar);
  change.area = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return change;
}

}  // namespace eng
