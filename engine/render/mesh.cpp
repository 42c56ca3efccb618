// Mesh bookkeeping: bounds, normals, flattening, merging and checks.
#include "engine/render/mesh.h"

#include <atomic>

#include <fmt/format.h>

namespace eng {

namespace {
// Keeps a mesh's derived data in step with its raw arrays and gives every mesh object its own
// number. The number comes from one atomic counter that starts at 1, and edits made through
// RecalculateNormals, SetColor, Append or MarkChanged raise the version, so id and version
// together show when an upload is stale. RecalculateNormals and SetColor leave the bounds alone,
// while Append ends in MarkChanged, which refreshes them. Code that writes the public arrays
// directly must call MarkChanged itself.
uint64_t NextMeshId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

MeshId::MeshId() : value_(NextMeshId()) {}

// The target takes a new number instead of keeping its own: assigning a Mesh also copies the
// version, so old and new contents could otherwise share both id and version.
MeshId& MeshId::operator=(const MeshId&) {
  value_ = NextMeshId();
  return *this;
}

void Mesh::MarkChanged() {
  RecalculateBounds();
  ++version_;
}

SubMesh Mesh::SubMeshAt(size_t index) const {
  // Without sub-meshes any argument gives the whole range. Past the end the result is {0, 0},
  // which RenderQueue skips as empty.
  if (subMeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
  return index < subMeshes.size() ? subMeshes[index] : SubMesh{};
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  // Starting from the first point instead of zero keeps the origin out of the box: x from 2 to 6
  // gives centre 4 and extent 2.
  glm::vec3 lo = positions[0], hi = positions[0];
  for (auto& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds.center = (lo + hi) * 0.5f;
  bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), glm::vec3(0));
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Unnormalised: the length is twice the area, which weights the average.
    glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) {
    float len = glm::length(n);
    // Vertices that no triangle uses, or whose faces cancel out, have no direction to normalise
    // and point straight up.
    n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
  }
  ++version_;
}

Mesh Mesh::Flattened() const {
  Mesh flat;
  flat.name = name;
  bool hasUv = uvs.size() == positions.size(), hasColor = colors.size() == positions.size();
  flat.positions.reserve(indices.size());
  flat.normals.reserve(indices.size());
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const uint32_t tri[3] = {indices[t], indices[t + 1], indices[t + 2]};
    if (tri[0] >= positions.size() || tri[1] >= positions.size() || tri[2] >= positions.size()) continue;
    glm::vec3 n = glm::cross(positions[tri[1]] - positions[tri[0]], positions[tri[2]] - positions[tri[0]]);
    float len = glm::length(n);
    n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    for (uint32_t v : tri) {
      // Read before the push, so it is the new vertex's own index: a quad of 4 vertices and 6
      // indices becomes 6 vertices indexed 0 to 5.
      flat.indices.push_back(static_cast<uint32_t>(flat.positions.size()));
      flat.positions.push_back(positions[v]);
      flat.normals.push_back(n);
      if (hasUv) flat.uvs.push_back(uvs[v]);
      if (hasColor) flat.colors.push_back(colors[v]);
    }
  }
  flat.subMeshes = subMeshes;  // indices keep their order, so the sub-meshes stay valid
  flat.RecalculateBounds();
  return flat;
}

void Mesh::SetColor(Color color) {
  colors.assign(positions.size(), color);
  ++version_;
}

void Mesh::Append(const Mesh& other, const glm::mat4& transform) {
  // Taken before anything is added: with 4 vertices here, the other mesh's index 2 becomes 6.
  auto base = static_cast<uint32_t>(positions.size());
  bool mineFull = uvs.size() == positions.size() && colors.size() == positions.size();
  // Missing arrays are filled so that both halves keep their data.
  if (!mineFull) {
    uvs.resize(positions.size(), glm::vec2(0));
    colors.resize(positions.size(), Color{});
  }
  if (normals.size() != positions.size()) normals.resize(positions.size(), glm::vec3(0, 1, 0));
  // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2 turns
  // (1, 1, 0) into (0.5, 1, 0) before it is normalised.
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  for (size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1)));
    glm::vec3 n = i < other.normals.size() ? normalMatrix * other.normals[i] : glm::vec3(0, 1, 0);
    normals.push_back(glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0));
    uvs.push_back(i < other.uvs.size() ? other.uvs[i] : glm::vec2(0));
    colors.push_back(i < other.colors.size() ? other.colors[i] : Color{});
  }
  auto first = static_cast<uint32_t>(indices.size());
  // A mirroring transform turns the faces inside out; swapping two corners turns them back.
  bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
  for (size_t t = 0; t + 2 < other.indices.size(); t += 3) {
    indices.push_back(base + other.indices[t]);
    indices.push_back(base + other.indices[t + (mirrored ? 2 : 1)]);
    indices.push_back(base + other.indices[t + (mirrored ? 1 : 2)]);
  }
  if (!subMeshes.empty() || !other.subMeshes.empty()) {
    // Triangles already here need an explicit sub-mesh first; otherwise the list would cover only
    // the added ones.
    if (subMeshes.empty()) subMeshes.push_back({0, first});
    if (other.subMeshes.empty())
      subMeshes.push_back({first, static_cast<uint32_t>(indices.size()) - first});
    else
      for (auto& s : other.subMeshes) subMeshes.push_back({first + s.firstIndex, s.indexCount});
  }
  MarkChanged();
}

Result<void> Mesh::Validate() const {
  size_t n = positions.size();
  if (!normals.empty() && normals.size() != n) return Error{fmt::format("{} normals for {} positions", normals.size(), n)};
  if (!uvs.empty() && uvs.size() != n) return Error{fmt::format("{} uvs for {} positions", uvs.size(), n)};
  if (!colors.empty() && colors.size() != n) return Error{fmt::format("{} colours for {} positions", colors.size(), n)};
  if (indices.size() % 3) return Error{fmt::format("{} indices is not whole triangles", indices.size())};
  for (uint32_t i : indices)
    if (i >= n) return Error{fmt::format("index {} past {} positions", i, n)};
  // Summed in 64 bits because a 32-bit sum can wrap: 4294967295 + 3 would come out as 2 and pass.
  for (auto& s : subMeshes)
    if (s.firstIndex % 3 || s.indexCount % 3 || uint64_t(s.firstIndex) + s.indexCount > indices.size())
      return Error{fmt::format("sub-mesh {}+{} outside {} indices", s.firstIndex, s.indexCount, indices.size())};
  return {};
}

}  // namespace eng
