// Components that put meshes and sprites in the world. Names come from the renderer's asset libraries;
// code may hand over a mesh, material or sprite directly instead, which wins over the name.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/render/assets.h"
#include "engine/render/live_list.h"

namespace eng {

// Assets handed over by code: copied with the component, never read from or written to scene files.
template <class T>
  requires(std::is_same_v<T, Mesh> || std::is_same_v<T, Material> || std::is_same_v<T, Sprite>)
struct Codec<std::shared_ptr<const T>> {
  static Result<void> Load(const Json&, std::shared_ptr<const T>&, LoadContext&) {
    return Error{"only code sets this; scene files name the asset instead"};
  }
  static Json Dump(const std::shared_ptr<const T>& v) { return v ? Json(v->name) : Json(nullptr); }
  static void Copy(std::shared_ptr<const T>& dst, const std::shared_ptr<const T>& src, CloneContext&) { dst = src; }
};

class MeshRenderer final : public Behaviour {
  ENG_CLASS(MeshRenderer)
  MeshName mesh;                         // a name in the mesh library ("box", "sphere", ...)
  std::vector<MaterialName> materials;  // one per sub-mesh, the last one repeats; empty: "Default"
  Color color;                           // tint on top of the material's colour
  bool castShadows = true;
  std::shared_ptr<const Mesh> meshData;                       // set by code
  std::vector<std::shared_ptr<const Material>> materialData;  // set by code, per sub-mesh like `materials`

  void SetMesh(std::shared_ptr<const Mesh> m) { meshData = std::move(m); }
  void SetMaterial(std::shared_ptr<const Material> m) { materialData = {std::move(m)}; }

  // The mesh and per-sub-mesh materials to draw with, found once and again when a name or a library changes.
  // Unknown names are logged once; the mesh is then null and nothing is drawn.
  const Mesh* ResolveMesh(RenderAssets& assets) const;
  const Material* ResolveMaterial(RenderAssets& assets, size_t subMesh) const;
  // World-space box around the mesh (empty at the object's position without one).
  Bounds WorldBounds(RenderAssets& assets) const;

  static const std::vector<MeshRenderer*>& Live();  // every live one, of every world
  void OnEnable() override;
  void OnDisable() override;
  ~MeshRenderer() override;
  static void Reflect(ClassBuilder<MeshRenderer>& c);

 private:
  friend class LiveList<MeshRenderer>;
  void Refresh(RenderAssets& assets) const;
  uint32_t liveSlot_ = LiveList<MeshRenderer>::kAbsent;
  struct Cache {
    const RenderAssets* assets = nullptr;
    uint64_t stamp = 0;
    std::string meshName;
    std::vector<MaterialName> materialNames;
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<const Material>> materials;
    bool reported = false;
  };
  mutable Cache cache_;
};

// A sprite drawn in the object's XY plane, facing -Z, sized by the sprite's pixels per unit.
class SpriteRenderer final : public Behaviour {
  ENG_CLASS(SpriteRenderer)
  SpriteName sprite;
  Color color;
  bool mirrorX = false;
  bool mirrorY = false;
  int drawOrder = 0;  // among see-through things: lower draws first, then farther first
  std::shared_ptr<const Sprite> spriteData;  // set by code

  void SetSprite(std::shared_ptr<const Sprite> s) { spriteData = std::move(s); }
  const Sprite* ResolveSprite(RenderAssets& assets) const;

  static const std::vector<SpriteRenderer*>& Live();
  void OnEnable() override;
  void OnDisable() override;
  ~SpriteRenderer() override;
  static void Reflect(ClassBuilder<SpriteRenderer>& c);

 private:
  friend class LiveList<SpriteRenderer>;
  uint32_t liveSlot_ = LiveList<SpriteRenderer>::kAbsent;
  struct Cache {
    const RenderAssets* assets = nullptr;
    uint64_t stamp = 0;
    std::string name;
    std::shared_ptr<const Sprite> sprite;
    bool reported = false;
  };
  mutable Cache cache_;
};

class ParticleSystem;

// Draws the particles of the ParticleSystem on the same object as squares that face the camera, with
// the particle's size (metres) and colour times `color`.
class ParticleRenderer final : public Behaviour {
  ENG_CLASS(ParticleRenderer)
  SpriteName sprite;  // the picture of one particle; empty: a soft round dot
  Color color;
  bool fadeOut = true;  // see-through towards the end of each particle's life
  float endScale = 1;   // size at the end of life, times the start size
  int drawOrder = 0;
  std::shared_ptr<const Sprite> spriteData;  // set by code

  const Sprite* ResolveSprite(RenderAssets& assets) const;
  const ParticleSystem* system() const;  // null when the object has none

  static const std::vector<ParticleRenderer*>& Live();
  void OnEnable() override;
  void OnDisable() override;
  ~ParticleRenderer() override;
  static void Reflect(ClassBuilder<ParticleRenderer>& c);

 private:
  friend class LiveList<ParticleRenderer>;
  uint32_t liveSlot_ = LiveList<ParticleRenderer>::kAbsent;
  mutable Ref<ParticleSystem> system_;
  mutable bool looked_ = false;
  mutable std::string resolvedName_;
  mutable uint64_t resolvedStamp_ = 0;
  mutable std::shared_ptr<const Sprite> resolved_;
};

// A white round dot that fades to its edge, one metre across: particles without a sprite.
const Sprite& SoftDotSprite();

// Lets scene files name Camera, Light, SceneLook, MeshRenderer, SpriteRenderer and ParticleRenderer.
void RegisterRenderTypes();

}  // namespace eng
