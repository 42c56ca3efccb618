// Triangle meshes on the CPU: positions, normals, uvs, vertex colours and indices, in object space.
// Triangles wind clockwise seen from their front, so cross(b - a, c - a) points out of the face.
// Uv (0, 0) is the picture's top left.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/math.h"
#include "engine/core/result.h"

namespace eng {

struct Bounds {
  glm::vec3 center{0};
  glm::vec3 extents{0};  // half the size on each axis
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
};

// A run of indices drawn with one material (a renderer's materials go one per sub-mesh).
struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// A number unique to one mesh's contents; copies take a fresh one so GPU copies never mix them up.
class MeshId {
 public:
  MeshId();
  MeshId(const MeshId&) : MeshId() {}
  MeshId& operator=(const MeshId&);
  uint64_t value() const { return value_; }

 private:
  uint64_t value_;
};

class Mesh {
 public:
  std::string name;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;  // one per position; empty means RecalculateNormals before drawing
  std::vector<glm::vec2> uvs;      // empty or one per position
  std::vector<Color> colors;       // empty (white) or one per position
  std::vector<uint32_t> indices;   // three per triangle
  std::vector<SubMesh> subMeshes;  // empty: one sub-mesh holding every index
  Bounds bounds;

  uint64_t id() const { return id_.value(); }
  uint32_t version() const { return version_; }
  // Call after editing the arrays: recomputes the bounds and makes the renderer upload again.
  void MarkChanged();

  size_t TriangleCount() const { return indices.size() / 3; }
  size_t SubMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
  SubMesh SubMeshAt(size_t index) const;

  void RecalculateBounds();
  void RecalculateNormals();  // smooth: each vertex takes the area-weighted normals of its faces
  Mesh Flattened() const;     // every triangle gets its own vertices and its face normal
  void SetColor(Color color);
  // Adds another mesh's triangles moved by `transform` (normals follow), as new sub-meshes when it has them.
  void Append(const Mesh& other, const glm::mat4& transform = glm::mat4(1));
  // Array sizes agree, the index count is a multiple of three, every index and sub-mesh is in range.
  Result<void> Validate() const;

 private:
  MeshId id_;
  uint32_t version_ = 1;
};

}  // namespace eng
