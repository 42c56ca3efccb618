// What the renderer draws with, found by name: meshes, materials, textures and sprites.
// Generated shapes and built-in materials are always there; the rest is added by code or read on first
// use from the assets folder (models/<name>.glb, textures/<name>.png|.jpg, materials/<name>.json,
// sprites/<name>.json).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace eng {

// The shaders materials can name.
enum class ShaderKind { Lit, Unlit, Transparent, Sky, Sprite };
std::optional<ShaderKind> ShaderByName(std::string_view name);  // "lit", "unlit", "transparent", "sky", "Sprites/Default"
const char* ShaderName(ShaderKind kind);
bool IsBlended(ShaderKind kind);  // drawn back to front after the opaque pass

class Material {
 public:
  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  Color color;                                // multiplies the texture and the vertex colours
  std::shared_ptr<const Texture> mainTexture;  // null: white
  glm::vec2 tiling{1, 1};                      // uv scale, then offset
  glm::vec2 offset{0, 0};
  bool transparent() const { return IsBlended(shader); }
};

// A picture region placed in the world: `rect` in texture pixels from the top left, `pivot` 0..1 from
// the rect's bottom left (0.5, 0.5 is the centre), `pixelsPerUnit` texture pixels per metre.
struct Sprite {
  std::string name;
  std::shared_ptr<const Texture> texture;
  Rect rect;
  glm::vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  glm::vec2 WorldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

template <class T>
class Library {
 public:
  void Add(const std::string& name, std::shared_ptr<const T> item) {
    items_[name] = std::move(item);
    ++version_;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& [name, item] : items_) names.push_back(name);
    return names;
  }
  uint64_t version() const { return version_; }

 protected:
  std::shared_ptr<const T> Registered(std::string_view name) const {
    auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
  }
  // A name whose file failed to load is logged once and not read again.
  bool Failed(std::string_view name) const { return failed_.count(std::string(name)) > 0; }
  void MarkFailed(std::string_view name) const { failed_.insert(std::string(name)); }

  std::map<std::string, std::shared_ptr<const T>, std::less<>> items_;
  mutable std::set<std::string> failed_;
  uint64_t version_ = 1;
};

// "box", "sphere", "cylinder", "cone", "plane", "quad" (flat-shaded), "sphere smooth", "cylinder smooth"; any other
// name is read on first use from models/<name>.glb, its parts merged into one mesh (see model_file.h).
class MeshLibrary : public Library<Mesh> {
 public:
  explicit MeshLibrary(std::string assetsDir = {});
  std::shared_ptr<const Mesh> Find(std::string_view name);

 private:
  std::string assetsDir_;
};

class TextureLibrary : public Library<Texture> {
 public:
  explicit TextureLibrary(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}
  std::shared_ptr<const Texture> Find(std::string_view name);
  // A white 1x1 texture, for "no texture".
  static std::shared_ptr<const Texture> White();

 private:
  std::string assetsDir_;
};

// Built in: "Default" (lit white), "Unlit", "Transparent" (half see-through), "Sky", "Sprites/Default".
class MaterialLibrary : public Library<Material> {
 public:
  MaterialLibrary(std::string assetsDir, TextureLibrary& textures);
  std::shared_ptr<const Material> Find(std::string_view name);
  // Reads a material from JSON text: {"shader": "lit", "color": "#ff8040", "texture": "crate",
  // "tiling": [1, 1], "offset": [0, 0]}; every key is optional.
  Result<std::shared_ptr<Material>> Parse(const std::string& name, std::string_view json);

 private:
  std::string assetsDir_;
  TextureLibrary& textures_;
};

// A sprite by name: one added by code, sprites/<name>.json ({"texture": "sheet", "rect": [x, y, w, h],
// "pivot": [0.5, 0.5], "pixelsPerUnit": 100}), else the whole texture of that name.
class SpriteLibrary : public Library<Sprite> {
 public:
  SpriteLibrary(std::string assetsDir, TextureLibrary& textures);
  std::shared_ptr<const Sprite> Find(std::string_view name);
  Result<std::shared_ptr<Sprite>> Parse(const std::string& name, std::string_view json);

 private:
  std::string assetsDir_;
  TextureLibrary& textures_;
};

struct RenderAssets {
  explicit RenderAssets(const std::string& assetsDir = {});
  RenderAssets(const RenderAssets&) = delete;
  RenderAssets& operator=(const RenderAssets&) = delete;

  // Changes whenever any library gains an entry; components re-resolve their names when it does.
  uint64_t stamp() const { return meshes.version() + textures.version() + materials.version() + sprites.version(); }

  MeshLibrary meshes;
  TextureLibrary textures;
  MaterialLibrary materials;
  SpriteLibrary sprites;
};

}  // namespace eng
