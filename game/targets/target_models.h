// The breakable targets' low-poly models, read from assets/models/<name>.glb (written by tools/models/targets.py,
// open to any glTF tool), and the convex chunks they shatter into, cut from the loaded model.
// Models are in metres, stand on y = 0 and face -Z (the plate lies flat, top up; the bulb's screw is at the
// bottom); every triangle has its own flat normal and vertex colours.
// Glass models have two sub-meshes: 0 opaque (labels, metal, filament), 1 glass (give it a see-through
// material). Chunks are in the intact model's object space: placed at the target's transform they rebuild it.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/result.h"
#include "engine/render/assets.h"
#include "engine/render/mesh.h"

namespace game {

struct TargetChunk {
  std::shared_ptr<const eng::Mesh> mesh;
  std::vector<glm::vec3> hull;  // the chunk's corners, for a convex MeshCollider
  glm::vec3 centre{0};          // centre of mass
  float volume = 0;             // cubic metres
};

struct TargetModel {
  std::string name;  // "bottle_green", "bottle_brown", "bottle_clear", "plate", "bulb", "paper_target", "watermelon"
  std::shared_ptr<const eng::Mesh> mesh;
  std::vector<TargetChunk> chunks;
  float volume = 0;  // of the solid the chunks fill
  eng::Color burstColor;
  bool glass = false;  // two sub-meshes, as above
};

inline constexpr const char* kTargetModelNames[] = {"bottle_green", "bottle_brown", "bottle_clear", "plate",
                                                   "bulb", "paper_target", "watermelon"};

// One model from its file, chunks cut; the same every time for the same file.
eng::Result<TargetModel> LoadTargetModel(const std::string& path, const std::string& name);
// Every model in <assetsDir>/models afresh; one that fails to load is logged and left out.
std::vector<TargetModel> BuildTargetModels(const std::string& assetsDir = TR_ASSETS_DIR);
// The shared table of a folder, built on first use.
const std::vector<TargetModel>& TargetModels(const std::string& assetsDir = TR_ASSETS_DIR);
const TargetModel* FindTargetModel(std::string_view model);
int TargetChunkCount(std::string_view model);  // 0 for an unknown model
// Null for an unknown model or index.
const std::vector<glm::vec3>* TargetChunkHull(std::string_view model, int index);
std::string TargetChunkName(std::string_view model, int index);  // "<model>_chunk_<index>"

// Adds every intact model by its name and every chunk by TargetChunkName.
void RegisterTargetModels(eng::RenderAssets& assets, const std::string& assetsDir = TR_ASSETS_DIR);

}  // namespace game
