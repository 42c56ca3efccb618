// GPU copies of meshes and textures, kept while used and freed after a while unused, and the offscreen
// framebuffers. Only the GL renderer includes this.
#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace eng {

struct GpuMesh {
  GLuint vao = 0, vertices = 0, indices = 0;
  uint32_t version = 0;
  uint64_t lastFrame = 0;
  bool broken = false;  // failed its checks; drawn as nothing
};

class GlMeshCache {
 public:
  ~GlMeshCache();
  // The buffers of `mesh`, uploaded on first use and again after MarkChanged. Null when the mesh is broken.
  const GpuMesh* Get(const Mesh& mesh, uint64_t frame);
  void Evict(uint64_t frame, uint64_t unusedFrames);
  void Clear();
  size_t size() const { return meshes_.size(); }

 private:
  std::unordered_map<uint64_t, GpuMesh> meshes_;  // by mesh id
};

class GlTextureCache {
 public:
  ~GlTextureCache();
  // The texture object of `texture` (white for null), uploaded on first use and again when its version moves.
  GLuint Get(const Texture* texture, uint64_t frame);
  void Evict(uint64_t frame, uint64_t unusedFrames);
  void Clear();

 private:
  struct Entry {
    GLuint handle = 0;
    uint64_t lastFrame = 0;
  };
  GLuint Upload(const Texture& t, GLuint handle);
  std::unordered_map<const Texture*, Entry> textures_;
  GLuint white_ = 0;
};

// A framebuffer with a colour buffer and, optionally, a depth renderbuffer. Without multisampling the
// colour is a texture, so a full-screen pass can read it.
class GlTarget {
 public:
  ~GlTarget() { Release(); }
  // (Re)makes the buffers when the size or sample count changed. False when the framebuffer is incomplete.
  bool Ensure(glm::ivec2 size, int samples, bool depth);
  void Release();
  GLuint fbo() const { return fbo_; }
  GLuint texture() const { return colorTexture_; }  // 0 when multisampled
  glm::ivec2 size() const { return size_; }

 private:
  GLuint fbo_ = 0, color_ = 0, colorTexture_ = 0, depth_ = 0;
  glm::ivec2 size_{0};
  int samples_ = -1;
  bool hasDepth_ = false;
};

// A depth texture for the sun's shadows, compared in the shader.
class GlShadowMap {
 public:
  ~GlShadowMap() { Release(); }
  bool Ensure(int size);
  void Release();
  GLuint fbo() const { return fbo_; }
  GLuint texture() const { return texture_; }
  int size() const { return size_; }

 private:
  GLuint fbo_ = 0, texture_ = 0;
  int size_ = 0;
};

}  // namespace eng
