// Flat 2D drawing handed from the interface to the renderer each frame: textured, coloured triangles
// in top-left interface pixels, in drawing order, each run with its texture and clip rectangle.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace eng {

struct Vertex2D {
  glm::vec2 position;  // pixels, origin top left, y down
  glm::vec2 uv;        // 0..1, v down
  Color color;         // multiplies the texture
};

struct DrawCommand {
  const Texture* texture = nullptr;  // null: plain colour
  Rect clip;                          // pixels; width 0 = no clip
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class DrawList2D {
 public:
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
  // A rectangle with a texture region (uv in 0..1); merges into the last command when texture and clip match.
  void AddQuad(const Rect& rect, const Rect& uv, const Color& color, const Texture* texture, const Rect& clip = {});
  // Four corners in order (top left, top right, bottom right, bottom left), for rotated or filled shapes.
  void AddQuad(const glm::vec2 corners[4], const glm::vec2 uvs[4], const Color& color, const Texture* texture,
               const Rect& clip = {});

  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand> commands;
};

}  // namespace eng
