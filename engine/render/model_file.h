// Models from binary glTF 2.0 files (.glb), the format artists' tools open and export: every node that holds a
// mesh becomes one part, in the engine's space (glTF's +Z forward is mirrored to -Z, windings follow), with one
// sub-mesh and one material per primitive (base colour, alpha mode, base colour picture).
// The reader takes bytes, so it can be fuzzed; nothing outside the file is ever read (external buffers and
// pictures are refused), and pictures above a size are refused before they are decoded.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/result.h"
#include "engine/render/assets.h"
#include "engine/render/mesh.h"

namespace eng {

inline constexpr size_t kModelFileCap = size_t{32} << 20;
inline constexpr size_t kModelPictureCap = size_t{4} << 20;  // encoded bytes of one embedded picture
inline constexpr int kModelPictureSide = 2048;               // pixels on either side
inline constexpr size_t kModelVertexCap = size_t{1} << 20;  // vertices of one model, all parts together

struct ModelPart {
  std::string name;  // the node's name
  Mesh mesh;         // node transforms applied; colours are COLOR_0 (white without), not yet times the material
  std::vector<std::shared_ptr<const Material>> materials;  // one per sub-mesh
  nlohmann::json extras;                                    // the node's extra values, null without
};

struct Model {
  std::string name;
  std::vector<ModelPart> parts;
  nlohmann::json extras;  // the scene's extra values, null without

  // Every part in one mesh, each material's colour multiplied into the vertex colours; one sub-mesh for the
  // opaque primitives and, when there are any, one after it for the see-through ones. Vertices a primitive shares
  // through its indices stay shared.
  Mesh Merged() const;
  const ModelPart* FindPart(std::string_view partName) const;
};

// The bytes of a .glb file; errors start with `label`.
Result<Model> ParseModel(std::string_view bytes, const std::string& label);
// Reads a .glb file of at most kModelFileCap bytes; the model is named after the file.
Result<Model> LoadModel(const std::string& path);

}  // namespace eng
