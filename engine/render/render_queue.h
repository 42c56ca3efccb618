// What one camera (or the sun's shadow view) draws, without any GPU work: the frame's drawables are
// gathered once, then culled, sorted and merged into batches per view. Opaque batches share a sub-mesh
// and material and are drawn front to back by their nearest member; see-through batches keep strict
// back-to-front order and merge only neighbours that share everything.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/math.h"
#include "engine/render/assets.h"

namespace eng {

class World;
class Light;
class SceneLook;
class Camera;
class ParticleSystem;
class ParticleRenderer;
struct Particle;

struct InstanceData {
  glm::mat4 model;
  Color tint;
};

struct SpriteVertex {
  glm::vec3 position;  // world
  glm::vec2 uv;
  Color color;
};

struct DrawBatch {
  const Mesh* mesh = nullptr;  // null: a run of sprite quads
  uint32_t subMesh = 0;
  const Material* material = nullptr;
  const Texture* texture = nullptr;  // sprites
  uint32_t first = 0;                // first instance, or first sprite vertex
  uint32_t count = 0;                // instances, or sprite quads
  bool mirrored = false;             // a negative-scale pose: the front faces wind the other way
};

struct Frustum {
  glm::vec4 planes[6];  // inside when dot(plane.xyz, p) + plane.w >= 0
  static Frustum FromMatrix(const glm::mat4& viewProjection);
  bool Touches(glm::vec3 center, float radius) const;
};

struct ViewSetup {
  glm::mat4 viewProjection{1};
  glm::vec3 position{0};
  glm::vec3 forward{0, 0, 1};
  glm::vec3 right{1, 0, 0};  // particles face the camera along these
  glm::vec3 up{0, 1, 0};
  float drawDistance = 1e9f;  // metres along forward
  uint32_t visibleLayers = ~0u;
};

// Every live drawable of one world with its assets resolved and its world pose, for one frame.
class FrameScene {
 public:
  struct MeshEntry {
    const Mesh* mesh;
    uint32_t firstMaterial;  // into `materials`, one per sub-mesh
    glm::mat4 model;
    glm::vec3 center;  // of the bounding sphere, world
    float radius;
    Color tint;
    uint32_t layerBit;
    bool castShadows;
    bool mirrored;
  };
  struct SpriteEntry {
    const Sprite* sprite;
    glm::mat4 model;
    Color color;
    bool mirrorX, mirrorY;
    int order;
    glm::vec3 center;
    float radius;
    uint32_t layerBit;
  };

  struct ParticleEntry {
    const ParticleSystem* system;
    const ParticleRenderer* renderer;
    const Sprite* sprite;
    int order;
    glm::vec3 center;
    float radius;
    uint32_t layerBit;
  };

  void Gather(const World& world, RenderAssets& assets);

  std::vector<MeshEntry> meshes;
  std::vector<ParticleEntry> particles;
  std::vector<const Material*> materials;
  std::vector<SpriteEntry> sprites;
  const Light* sun = nullptr;
  std::vector<const Light*> pointLights;
  const SceneLook* look = nullptr;  // never null after Gather
};

class RenderQueue {
 public:
  // The camera's view: opaque and see-through batches.
  void Build(const FrameScene& scene, const ViewSetup& view);
  // The sun's view: opaque shadow casters only, one batch per sub-mesh (materials do not matter).
  void BuildShadowCasters(const FrameScene& scene, const glm::mat4& lightViewProjection);

  std::vector<InstanceData> instances;
  std::vector<SpriteVertex> spriteVertices;  // four per quad: bottom left, bottom right, top right, top left
                                             // (sprites and particles)
  std::vector<DrawBatch> opaque;
  std::vector<DrawBatch> transparent;
  int culled = 0;

 private:
  struct Item {
    const FrameScene::MeshEntry* mesh;
    const FrameScene::SpriteEntry* sprite;
    const FrameScene::ParticleEntry* particles;
    uint32_t subMesh;
    const Material* material;
    float depth;
    int order;
  };
  void Clear();
  void EmitOpaque(std::vector<Item>& items);
  void EmitTransparent(std::vector<Item>& items, const ViewSetup& view);
  void AddSprite(const FrameScene::SpriteEntry& s);
  void AddParticles(const FrameScene::ParticleEntry& p, const ViewSetup& view);
  std::vector<Item> opaqueItems_, transparentItems_;
  struct Placed {
    float depth;
    const Particle* particle;
    glm::vec3 world;
  };
  std::vector<Placed> sortScratch_;
};

}  // namespace eng
