// Mesh and sprite components: name resolution with a cache, live lists and their tables.
#include "engine/render/drawables.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/particles/particles.h"

namespace eng {

namespace {
LiveList<MeshRenderer> gMeshRenderers;
LiveList<SpriteRenderer> gSpriteRenderers;
LiveList<ParticleRenderer> gParticleRenderers;
}  // namespace

// --- MeshRenderer ---

void MeshRenderer::Reflect(ClassBuilder<MeshRenderer>& c) {
  c.Field("mesh", &MeshRenderer::mesh);
  c.Field("materials", &MeshRenderer::materials);
  c.Field("color", &MeshRenderer::color);
  c.Field("castShadows", &MeshRenderer::castShadows);
  c.Field("meshData", &MeshRenderer::meshData);
  c.Field("materialData", &MeshRenderer::materialData);
}

const std::vector<MeshRenderer*>& MeshRenderer::Live() { return gMeshRenderers.items(); }
void MeshRenderer::OnEnable() { gMeshRenderers.Add(this, liveSlot_); }
void MeshRenderer::OnDisable() { gMeshRenderers.Remove(liveSlot_); }
// The lists hold plain pointers, so a component that dies while enabled has to leave here. After
// OnDisable this is a second removal, which Remove has to accept.
MeshRenderer::~MeshRenderer() { gMeshRenderers.Remove(liveSlot_); }

// Refills the cache when the asset set, its stamp or one of the names differs from last time. It
// is const because drawing calls it; only the cache changes.
void MeshRenderer::Refresh(RenderAssets& assets) const {
  Cache& c = cache_;
  if (c.assets == &assets && c.stamp == assets.stamp() && c.meshName == mesh.name && c.materialNames == materials)
    return;
  c.assets = &assets;
  c.meshName = mesh.name;
  c.materialNames = materials;
  c.mesh = mesh.empty() ? nullptr : assets.meshes.Find(mesh.name);
  c.materials.clear();
  std::string missing;
  if (!mesh.empty() && !c.mesh) missing = "mesh \"" + mesh.name + "\"";
  // Each name fills one place, with Default for a missing one, so that the materials after it keep
  // their sub-mesh numbers.
  for (auto& m : materials) {
    auto found = assets.materials.Find(m.name);
    if (!found) {
      missing += (missing.empty() ? "material \"" : ", material \"") + m.name + "\"";
      found = assets.materials.Find("Default");
    }
    c.materials.push_back(found);
  }
  // Keeps the list from being empty, which ResolveMaterial relies on when it takes the size minus
  // one.
  if (c.materials.empty()) c.materials.push_back(assets.materials.Find("Default"));
  // Read after the lookups: a lazy file load above moves the stamp on.
  c.stamp = assets.stamp();
  // One warning per component, naming everything missing at once, such as mesh "crate", material
  // "rust". The flag is not cleared on a refill, so later changes of name do not warn again.
  if (!missing.empty() && !c.reported) {
    c.reported = true;
    LogWarning("{}: MeshRenderer has no {}", object().Path(), missing);
  }
}

const Mesh* MeshRenderer::ResolveMesh(RenderAssets& assets) const {
  // A mesh set directly bypasses the cache and the libraries. The pointer returned is borrowed, so
  // callers should not keep it past a change to the component or its assets.
  if (meshData) return meshData.get();
  Refresh(assets);
  return cache_.mesh.get();
}

const Material* MeshRenderer::ResolveMaterial(RenderAssets& assets, size_t subMesh) const {
  // Sub-meshes beyond the list share its last material: with two materials, sub-mesh 3 takes index
  // 1.
  if (!materialData.empty()) return materialData[std::min(subMesh, materialData.size() - 1)].get();
  Refresh(assets);
  return cache_.materials[std::min(subMesh, cache_.materials.size() - 1)].get();
}

Bounds MeshRenderer::WorldBounds(RenderAssets& assets) const {
  const glm::mat4& m = transform().localToWorld();
  const Mesh* me = ResolveMesh(assets);
  // Without a mesh the bounds shrink to a point at the object's position, the matrix's fourth
  // column.
  if (!me) return {glm::vec3(m[3]), glm::vec3(0)};
  // The box of a turned box: each world axis takes the absolute sum of the turned extents.
  glm::vec3 center = glm::vec3(m * glm::vec4(me->bounds.center, 1));
  // Only the turn and scale matter for extents; the move is already in the centre.
  glm::mat3 a(m);
  glm::vec3 e = me->bounds.extents;
  glm::vec3 extents;
  // Extents (1, 2, 3) turned a quarter about y become (3, 2, 1). Without the absolute values, a
  // turn or a mirroring scale could give negative extents.
  for (int i = 0; i < 3; ++i) extents[i] = std::abs(a[0][i]) * e.x + std::abs(a[1][i]) * e.y + std::abs(a[2][i]) * e.z;
  return {center, extents};
}

// --- SpriteRenderer ---

void SpriteRenderer::Reflect(ClassBuilder<SpriteRenderer>& c) {
  c.Field("sprite", &SpriteRenderer::sprite);
  c.Field("color", &SpriteRenderer::color);
  c.Field("mirrorX", &SpriteRenderer::mirrorX);
  c.Field("mirrorY", &SpriteRenderer::mirrorY);
  c.Field("drawOrder", &SpriteRenderer::drawOrder);
  c.Field("spriteData", &SpriteRenderer::spriteData);
}

const std::vector<SpriteRenderer*>& SpriteRenderer::Live() { return gSpriteRenderers.items(); }
void SpriteRenderer::OnEnable() { gSpriteRenderers.Add(this, liveSlot_); }
void SpriteRenderer::OnDisable() { gSpriteRenderers.Remove(liveSlot_); }
SpriteRenderer::~SpriteRenderer() { gSpriteRenderers.Remove(liveSlot_); }

const Sprite* SpriteRenderer::ResolveSprite(RenderAssets& assets) const {
  if (spriteData) return spriteData.get();
  Cache& c = cache_;
  if (c.assets != &assets || c.stamp != assets.stamp() || c.name != sprite.name) {
    c.assets = &assets;
    c.name = sprite.name;
    c.sprite = sprite.empty() ? nullptr : assets.sprites.Find(sprite.name);
    // Taken after the lookup, because Find may add an entry and move the stamp; an earlier value
    // would force another lookup next time. A null result is cached too.
    c.stamp = assets.stamp();
    if (!sprite.empty() && !c.sprite && !c.reported) {
      c.reported = true;
      LogWarning("{}: SpriteRenderer has no sprite \"{}\"", object().Path(), sprite.name);
    }
  }
  return c.sprite.get();
}

// --- ParticleRenderer ---

void ParticleRenderer::Reflect(ClassBuilder<ParticleRenderer>& c) {
  c.Field("sprite", &ParticleRenderer::sprite);
  c.Field("color", &ParticleRenderer::color);
  c.Field("fadeOut", &ParticleRenderer::fadeOut);
  c.Field("endScale", &ParticleRenderer::endScale);
  c.Field("drawOrder", &ParticleRenderer::drawOrder);
  c.Field("spriteData", &ParticleRenderer::spriteData);
}

const std::vector<ParticleRenderer*>& ParticleRenderer::Live() { return gParticleRenderers.items(); }
void ParticleRenderer::OnEnable() {
  looked_ = false;  // the system may have been added since
  gParticleRenderers.Add(this, liveSlot_);
}
void ParticleRenderer::OnDisable() { gParticleRenderers.Remove(liveSlot_); }
ParticleRenderer::~ParticleRenderer() { gParticleRenderers.Remove(liveSlot_); }

const ParticleSystem* ParticleRenderer::system() const {
  // Searches again while no system is held, so one added later is found, and once after each
  // enable even if one is held.
  if (!looked_ || !system_) {
    looked_ = true;
    system_ = Ref<ParticleSystem>(object().Get<ParticleSystem>());
  }
  return system_.get();
}

const Sprite* ParticleRenderer::ResolveSprite(RenderAssets& assets) const {
  if (spriteData) return spriteData.get();
  if (sprite.empty()) return &SoftDotSprite();
  // A name that was not found is looked up on every call, but the library's failure mark keeps
  // that off the disk.
  if (!resolved_ || resolvedName_ != sprite.name || resolvedStamp_ != assets.stamp()) {
    resolved_ = assets.sprites.Find(sprite.name);
    resolvedName_ = sprite.name;
    resolvedStamp_ = assets.stamp();
  }
  // Particles with a missing sprite are still drawn, as soft dots.
  return resolved_ ? resolved_.get() : &SoftDotSprite();
}

const Sprite& SoftDotSprite() {
  // Built on first use and kept until the program ends, so its address can be handed out freely.
  static const Sprite dot = [] {
    constexpr int kSize = 32;
    auto t = std::make_shared<Texture>();
    t->name = "soft dot";
    t->width = t->height = kSize;
    t->rgba.resize(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Distance of the pixel's centre from the middle of the picture, 1 at the middle of an
        // edge. Pixel (16, 16) gives about 0.04 and the corner pixel (0, 0) about 1.37, which the
        // clamp below makes fully clear.
        float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) / float(kSize) * 2.0f - 1.0f);
        float a = std::clamp(1 - d, 0.0f, 1.0f);
        uint8_t* px = &t->rgba[(y * kSize + x) * 4];
        px[0] = px[1] = px[2] = 255;
        // A smooth fade with no hard rim: halfway out a is 0.5 and alpha 127. The colour stays
        // white, so a tint shows unchanged.
        px[3] = static_cast<uint8_t>(a * a * (3 - 2 * a) * 255);
      }
    Sprite s;
    s.name = "soft dot";
    s.texture = t;
    s.rect = {0, 0, float(kSize), float(kSize)};
    // As many pixels per unit as the picture is wide, so the dot measures one metre before any
    // scaling.
    s.pixelsPerUnit = kSize;
    return s;
  }();
  return dot;
}

void RegisterRenderTypes() {
  Types::Register<Camera>();
  Types::Register<Light>();
  Types::Register<SceneLook>();
  Types::Register<MeshRenderer>();
  Types::Register<SpriteRenderer>();
  Types::Register<ParticleRenderer>();
}

}  // namespace eng
