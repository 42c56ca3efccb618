// Gathering, culling, sorting and batching of the frame's drawables.
#include "engine/render/render_queue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/render/drawables.h"
#include "engine/render/lighting.h"
#include "engine/particles/particles.h"

namespace eng {

namespace {

// The longest of the three axis columns, compared squared so that one root is enough. A pose
// scaled by 1, 2 and 3 gives 3, so a bounding sphere grown by it still covers the object on its
// most stretched axis.
float MaxScale(const glm::mat4& m) {
  return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                             glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

// Masking keeps the shift within 32 bits; layer 33 therefore shares its bit with layer 1.
uint32_t LayerBit(const SceneObject& o) { return 1u << (o.layer() & 31); }

}  // namespace

// --- Frustum ---

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  // Rows of the matrix combined (left, right, bottom, top, near, far), for depth -1..1.
  auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Each half of that
  // is a sum or difference of two matrix rows: x + w >= 0 gives the left plane, w - x >= 0 the
  // right.
  Frustum f;
  f.planes[0] = row(3) + row(0);
  f.planes[1] = row(3) - row(0);
  f.planes[2] = row(3) + row(1);
  f.planes[3] = row(3) - row(1);
  f.planes[4] = row(3) + row(2);
  f.planes[5] = row(3) - row(2);
  for (auto& p : f.planes) {
    // Unit normals turn the plane value into a distance in world units, which Touches compares
    // with a radius. A plane without a direction is left as it is, to avoid dividing by zero.
    float len = glm::length(glm::vec3(p));
    if (len > 0) p /= len;
  }
  return f;
}

// Rejects a sphere only when it lies wholly behind one plane: at radius 2, a distance of -3 is out
// and -1 still touches. A sphere near a frustum corner may pass although it is outside, which
// costs a draw but loses nothing.
bool Frustum::Touches(glm::vec3 c, float r) const {
  for (auto& p : planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  return true;
}

// --- Gathering ---

void FrameScene::Gather(const World& world, RenderAssets& assets) {
  // The entries gathered here hold plain pointers to meshes, sprites and components, so they must
  // not outlive those objects.
  meshes.clear();
  materials.clear();
  sprites.clear();
  pointLights.clear();
  for (const MeshRenderer* r : MeshRenderer::Live()) {
    if (&r->world() != &world) continue;
    const Mesh* mesh = r->ResolveMesh(assets);
    if (!mesh || mesh->indices.empty()) continue;
    const glm::mat4& model = r->transform().localToWorld();
    MeshEntry e;
    e.mesh = mesh;
    e.firstMaterial = static_cast<uint32_t>(materials.size());
    // Null results are stored too, keeping one slot per sub-mesh; Build skips them later. If five
    // materials are already listed, a mesh with three sub-meshes owns slots 5 to 7.
    for (size_t p = 0; p < mesh->SubMeshCount(); ++p) materials.push_back(r->ResolveMaterial(assets, p));
    e.model = model;
    e.center = glm::vec3(model * glm::vec4(mesh->bounds.center, 1));
    e.radius = glm::length(mesh->bounds.extents) * MaxScale(model);
    e.tint = r->color;
    e.layerBit = LayerBit(r->object());
    e.castShadows = r->castShadows;
    // A negative determinant means an odd number of flipped axes: scale (-1, 1, 1) reverses the
    // winding, (-1, -1, 1) does not.
    e.mirrored = glm::determinant(glm::mat3(model)) < 0;
    meshes.push_back(e);
  }
  for (const SpriteRenderer* r : SpriteRenderer::Live()) {
    if (&r->world() != &world) continue;
    const Sprite* s = r->ResolveSprite(assets);
    if (!s || !s->texture || s->pixelsPerUnit <= 0) continue;
    const glm::mat4& model = r->transform().localToWorld();
    glm::vec2 size = s->WorldSize();
    // The pivot sits at the local origin, so the quad's middle is offset from it: pivot (0, 0) and
    // size (2, 4) put the middle at (1, 2).
    glm::vec2 mid = (glm::vec2(0.5f) - s->pivot) * size;
    SpriteEntry e{s, model, r->color, r->mirrorX, r->mirrorY, r->drawOrder,
                  glm::vec3(model * glm::vec4(mid, 0, 1)), glm::length(size) * 0.5f * MaxScale(model),
                  LayerBit(r->object())};
    sprites.push_back(e);
  }
  particles.clear();
  for (const ParticleRenderer* r : ParticleRenderer::Live()) {
    if (&r->world() != &world) continue;
    const ParticleSystem* ps = r->system();
    const Sprite* s = r->ResolveSprite(assets);
    if (!ps || ps->particles().empty() || !s || !s->texture) continue;
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    float biggest = 0;
    for (const Particle& p : ps->particles()) {
      glm::vec3 w = ps->WorldPosition(p);
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
      biggest = std::max(biggest, p.size);
    }
    // A square's corner lies about 0.707 of its size from the centre, so 0.75 covers it at any
    // roll. An endScale below 1 counts as 1, since particles start at full size. With size 2 and
    // endScale 1.5 this gives 2.25, against a corner at about 2.12.
    float half = biggest * std::max(r->endScale, 1.0f) * 0.75f;  // past a square's corner
    particles.push_back({ps, r, s, r->drawOrder, (lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f + half,
                         LayerBit(r->object())});
  }
  sun = Light::Sun(world);
  for (const Light* l : Light::AllLive(world))
    if (l->kind == LightKind::Point) pointLights.push_back(l);
  look = SceneLook::Find(world);
  if (!look) look = &SceneLook::Defaults();
}

// --- Batching ---

void RenderQueue::Clear() {
  instances.clear();
  spriteVertices.clear();
  opaque.clear();
  transparent.clear();
  opaqueItems_.clear();
  transparentItems_.clear();
  culled = 0;
}

// Items point into the scene's entries, so the scene must stay unchanged during the call.
void RenderQueue::Build(const FrameScene& scene, const ViewSetup& view) {
  Clear();
  Frustum frustum = Frustum::FromMatrix(view.viewProjection);
  for (auto& e : scene.meshes) {
    float depth = glm::dot(e.center - view.position, view.forward);
    // Depth is measured along the view direction, and the sphere's nearest point decides: at draw
    // distance 300, an object at depth 304 with radius 5 is kept.
    if (!(e.layerBit & view.visibleLayers) || depth - e.radius > view.drawDistance || !frustum.Touches(e.center, e.radius)) {
      ++culled;
      continue;
    }
    for (uint32_t p = 0; p < e.mesh->SubMeshCount(); ++p) {
      const Material* m = scene.materials[e.firstMaterial + p];
      if (!m || e.mesh->SubMeshAt(p).indexCount == 0) continue;
      // Every sub-mesh takes the depth of its whole mesh, so sub-meshes of one object tie when
      // sorted by depth.
      Item item{&e, nullptr, nullptr, p, m, depth, 0};
      (m->transparent() ? transparentItems_ : opaqueItems_).push_back(item);
    }
  }
  for (auto& s : scene.sprites) {
    float depth = glm::dot(s.center - view.position, view.forward);
    if (!(s.layerBit & view.visibleLayers) || depth - s.radius > view.drawDistance || !frustum.Touches(s.center, s.radius)) {
      ++culled;
      continue;
    }
    transparentItems_.push_back({nullptr, &s, nullptr, 0, nullptr, depth, s.order});
  }
  for (auto& p : scene.particles) {
    float depth = glm::dot(p.center - view.position, view.forward);
    if (!(p.layerBit & view.visibleLayers) || depth - p.radius > view.drawDistance || !frustum.Touches(p.center, p.radius)) {
      ++culled;
      continue;
    }
    transparentItems_.push_back({nullptr, nullptr, &p, 0, nullptr, depth, p.order});
  }
  // Both steps append to the same instances array, and each batch records where its own run starts
  // in it.
  EmitOpaque(opaqueItems_);
  EmitTransparent(transparentItems_, view);
}

void RenderQueue::BuildShadowCasters(const FrameScene& scene, const glm::mat4& lightViewProjection) {
  Clear();
  Frustum frustum = Frustum::FromMatrix(lightViewProjection);
  for (auto& e : scene.meshes) {
    if (!e.castShadows || !frustum.Touches(e.center, e.radius)) continue;
    for (uint32_t p = 0; p < e.mesh->SubMeshCount(); ++p) {
      const Material* m = scene.materials[e.firstMaterial + p];
      if (!m || m->transparent() || m->shader == ShaderKind::Sky || e.mesh->SubMeshAt(p).indexCount == 0) continue;
      // Leaving the material null lets sub-meshes that differ only in material fall into one
      // batch. Depth is 0 because nearness to the camera plays no part here.
      opaqueItems_.push_back({&e, nullptr, nullptr, p, nullptr, 0, 0});
    }
  }
  EmitOpaque(opaqueItems_);
}

void RenderQueue::EmitOpaque(std::vector<Item>& items) {
  // Group by material, mesh and sub-mesh, nearest first inside a group; then order the groups by their
  // nearest member.
  auto sameGroup = [](const Item& a, const Item& b) {
    // These fields must match the sort keys below, apart from depth; otherwise equal items would
    // not lie side by side and a group would split.
    return a.material == b.material && a.mesh->mesh == b.mesh->mesh && a.subMesh == b.subMesh &&
           a.mesh->mirrored == b.mesh->mirrored;
  };
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    // Address order has no meaning of its own; it only brings equal materials together.
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh->mesh != b.mesh->mesh) return a.mesh->mesh->id() < b.mesh->mesh->id();
    if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
    if (a.mesh->mirrored != b.mesh->mirrored) return b.mesh->mirrored;
    return a.depth < b.depth;
  });
  struct Group {
    size_t begin, end;
    float depth;
  };
  std::vector<Group> groups;
  for (size_t i = 0; i < items.size();) {
    size_t j = i + 1;
    while (j < items.size() && sameGroup(items[i], items[j])) ++j;
    // Depth is the last sort key, so the first item of a group is its nearest.
    groups.push_back({i, j, items[i].depth});
    i = j;
  }
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.depth < b.depth; });
  for (auto& g : groups) {
    const Item& head = items[g.begin];
    // The start is taken before the group's instances are appended, so first and count describe
    // one unbroken run.
    DrawBatch b{head.mesh->mesh, head.subMesh, head.material, nullptr, static_cast<uint32_t>(instances.size()),
                static_cast<uint32_t>(g.end - g.begin), head.mesh->mirrored};
    for (size_t k = g.begin; k < g.end; ++k) instances.push_back({items[k].mesh->model, items[k].mesh->tint});
    opaque.push_back(b);
  }
}

void RenderQueue::AddSprite(const FrameScene::SpriteEntry& s) {
  const Sprite& sp = *s.sprite;
  const Texture& t = *sp.texture;
  glm::vec2 size = sp.WorldSize();
  glm::vec2 lo = -sp.pivot * size, hi = lo + size;
  // At least 1, so a texture without a size does not cause a division by zero.
  float tw = std::max(1, t.width), th = std::max(1, t.height);
  float u0 = sp.rect.x / tw, u1 = (sp.rect.x + sp.rect.width) / tw;
  float vTop = sp.rect.y / th, vBottom = (sp.rect.y + sp.rect.height) / th;
  // Mirroring swaps texture coordinates and leaves the corners alone, so the quad's own winding
  // stays the same.
  if (s.mirrorX) std::swap(u0, u1);
  if (s.mirrorY) std::swap(vTop, vBottom);
  const glm::vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  // Rectangle rows count from the top of the picture, so the bottom corners take the larger v.
  const glm::vec2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
  for (int i = 0; i < 4; ++i)
    spriteVertices.push_back({glm::vec3(s.model * glm::vec4(corners[i], 0, 1)), uvs[i], s.color});
}

void RenderQueue::AddParticles(const FrameScene::ParticleEntry& e, const ViewSetup& view) {
  const Sprite& sp = *e.sprite;
  const Texture& t = *sp.texture;
  float tw = std::max(1, t.width), th = std::max(1, t.height);
  float u0 = sp.rect.x / tw, u1 = (sp.rect.x + sp.rect.width) / tw;
  float vTop = sp.rect.y / th, vBottom = (sp.rect.y + sp.rect.height) / th;
  const ParticleRenderer& r = *e.renderer;
  // Far ones first, so they blend under near ones.
  sortScratch_.clear();
  // This orders particles within one system only; systems are placed among other drawables as a
  // whole, by EmitTransparent.
  for (const Particle& p : e.system->particles()) {
    glm::vec3 w = e.system->WorldPosition(p);
    sortScratch_.push_back({glm::dot(w - view.position, view.forward), &p, w});
  }
  std::sort(sortScratch_.begin(), sortScratch_.end(), [](auto& a, auto& b) { return a.depth > b.depth; });
  for (auto& [depth, p, w] : sortScratch_) {
    float life = p->lifetime > 0 ? std::clamp(p->age / p->lifetime, 0.0f, 1.0f) : 0.0f;
    // Size runs linearly from full at birth to endScale at the end of life: size 2, endScale 0.5
    // and half a life give a half-width of 0.75.
    float half = p->size * 0.5f * (1 + (r.endScale - 1) * life);
    Color c{p->color.r * r.color.r, p->color.g * r.color.g, p->color.b * r.color.b,
            p->color.a * r.color.a * (r.fadeOut ? 1 - life : 1)};
    glm::vec3 x = view.right * half, y = view.up * half;
    spriteVertices.push_back({w - x - y, {u0, vBottom}, c});
    spriteVertices.push_back({w + x - y, {u1, vBottom}, c});
    spriteVertices.push_back({w + x + y, {u1, vTop}, c});
    spriteVertices.push_back({w - x + y, {u0, vTop}, c});
  }
}

void RenderQueue::EmitTransparent(std::vector<Item>& items, const ViewSetup& view) {
  // The draw order outranks depth, so a higher order is drawn later even when it is farther away.
  // The stable sort keeps full ties in the order Build added them: meshes, sprites, then
  // particles.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.depth > b.depth;
  });
  for (const Item& it : items) {
    DrawBatch* last = transparent.empty() ? nullptr : &transparent.back();
    if (it.particles) {
      const Texture* tex = it.particles->sprite->texture.get();
      // Sprites and particles can share a batch when their texture matches, as both are quads in
      // spriteVertices. Only the latest batch is considered, since joining an earlier one would
      // break the blending order.
      if (!last || last->mesh || last->texture != tex)
        transparent.push_back({nullptr, 0, nullptr, tex, static_cast<uint32_t>(spriteVertices.size()), 0});
      size_t before = spriteVertices.size();
      AddParticles(*it.particles, view);
      // Read through back() again, because the push above may have moved the batches and left
      // `last` dangling.
      transparent.back().count += static_cast<uint32_t>((spriteVertices.size() - before) / 4);
    } else if (it.sprite) {
      const Texture* tex = it.sprite->sprite->texture.get();
      if (!last || last->mesh || last->texture != tex)
        transparent.push_back({nullptr, 0, nullptr, tex, static_cast<uint32_t>(spriteVertices.size()), 0});
      AddSprite(*it.sprite);
      ++transparent.back().count;
    } else {
      // Two equal meshes with a sprite sorted between them make three batches. The last test
      // requires the batch's run to end exactly where the next instance goes.
      if (!last || last->mesh != it.mesh->mesh || last->subMesh != it.subMesh || last->material != it.material ||
          last->mirrored != it.mesh->mirrored || last->first + last->count != instances.size())
        transparent.push_back({it.mesh->mesh, it.subMesh, it.material, nullptr, static_cast<uint32_t>(instances.size()), 0,
                               it.mesh->mirrored});
      instances.push_back({it.mesh->model, it.mesh->tint});
      ++transparent.back().count;
    }
  }
}

}  // namespace eng
