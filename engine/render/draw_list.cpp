// Quads into the 2D draw list, merged into runs that share a texture and a clip.
#include "engine/render/draw_list.h"

namespace eng {

// Appends quads to shared vertex and index arrays, where each command covers one run of indices;
// only the last command can grow, so textures A, B, A make three commands and drawing order is
// kept.
void DrawList2D::AddQuad(const glm::vec2 corners[4], const glm::vec2 uvs[4], const Color& color,
                         const Texture* texture, const Rect& clip) {
  if (commands.empty() || commands.back().texture != texture || !(commands.back().clip == clip))
    commands.push_back({texture, clip, static_cast<uint32_t>(indices.size()), 0});
  auto base = static_cast<uint32_t>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
  // Two triangles share the diagonal from corner 0 to 2: base 8 gives 8, 9, 10 and 8, 10, 11.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  commands.back().indexCount += 6;
}

void DrawList2D::AddQuad(const Rect& r, const Rect& uv, const Color& color, const Texture* texture, const Rect& clip) {
  const glm::vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height}, {uv.x, uv.y + uv.height}};
  AddQuad(corners, uvs, color, texture, clip);
}

}  // namespace eng
