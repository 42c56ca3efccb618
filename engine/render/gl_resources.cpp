// Mesh and texture uploads, eviction, and framebuffer setup.
#include "engine/render/gl_resources.h"

#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl_shaders.h"

namespace eng {

namespace {

// The interleaved vertex: position, normal, uv (floats) and colour (bytes 0..255).
struct PackedVertex {
  // The fields are packed with no padding: position at byte 0, normal at 12, uv at 24, colour at
  // 32, 36 bytes in all. GlMeshCache::Get repeats these offsets as literals, so a change here must
  // be made there too.
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};
// Catches padding or an added field, but not two fields swapped, since the total would stay 36.
static_assert(sizeof(PackedVertex) == 36);

// Adding 0.5 before the cast rounds to nearest instead of truncating: 0.5 becomes 127.5, then 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(glm::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// --- Meshes ---

GlMeshCache::~GlMeshCache() { Clear(); }

// The destructor ends up here, so the GL context must still be current when a filled cache goes
// away.
void GlMeshCache::Clear() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
  }
  meshes_.clear();
}

// The returned pointer refers to the map's own element. Inserting other meshes leaves it valid,
// but Evict or Clear can end it, so don't keep it across frames.
const GpuMesh* GlMeshCache::Get(const Mesh& mesh, uint64_t frame) {
  GpuMesh& g = meshes_[mesh.id()];
  g.lastFrame = frame;
  // The vao test is needed because a new entry starts at version 0, which a mesh's own version may
  // equal. A broken mesh also leaves here, so it is not checked again until its version moves.
  if (g.version == mesh.version() && g.vao) return g.broken ? nullptr : &g;
  g.version = mesh.version();
  if (auto r = mesh.Validate(); !r) {
    // Reads the flag left by the previous version, so a mesh that stays broken through several
    // changes is reported once.
    if (!g.broken) LogWarning("mesh \"{}\" is not drawn: {}", mesh.name, r.error());
    g.broken = true;
  } else {
    g.broken = false;
  }
  // Runs for broken meshes too: without a vao the early return above would never apply to them,
  // and each call would validate again.
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vertices);
    glGenBuffers(1, &g.indices);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    // The vertex array object remembers this index buffer binding, which is why later uploads
    // don't repeat it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    const GLsizei stride = sizeof(PackedVertex);
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(kAttribNormal);
    glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(kAttribUv);
    glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(kAttribColor);
    // GL_TRUE scales the bytes to 0..1 for the shader, so 255 arrives as 1.0.
    glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(32));
    // The per-instance columns are pointed at the frame's instance buffer before each draw.
    for (GLuint i = 0; i < 5; ++i) {
      // Five consecutive attributes match the four model matrix columns and the tint in the mesh
      // vertex shader. Divisor 1 advances them once per instance instead of once per vertex.
      glEnableVertexAttribArray(kAttribModel + i);
      glVertexAttribDivisor(kAttribModel + i, 1);
    }
  } else {
    glBindVertexArray(g.vao);
    // The GL_ARRAY_BUFFER binding is not part of the vertex array object, so it has to be set
    // again before glBufferData.
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
  }
  if (g.broken) {
    glBindVertexArray(0);
    return nullptr;
  }
  std::vector<glm::vec3> computed;
  const std::vector<glm::vec3>* normals = &mesh.normals;
  // Missing or miscounted normals are worked out on a temporary mesh, leaving the const source
  // untouched. The result moves to `computed`, declared outside this block because `normals`
  // points at it during packing.
  if (mesh.normals.size() != mesh.positions.size()) {
    Mesh copy;
    copy.positions = mesh.positions;
    copy.indices = mesh.indices;
    copy.RecalculateNormals();
    computed = std::move(copy.normals);
    normals = &computed;
  }
  std::vector<PackedVertex> packed(mesh.positions.size());
  for (size_t i = 0; i < packed.size(); ++i) {
    PackedVertex& v = packed[i];
    std::memcpy(v.position, &mesh.positions[i], sizeof v.position);
    std::memcpy(v.normal, &(*normals)[i], sizeof v.normal);
    // Uvs and colours may be shorter than the positions: the remaining vertices get uv (0, 0) and
    // a default Color.
    glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0);
    v.uv[0] = uv.x;
    v.uv[1] = uv.y;
    Color c = i < mesh.colors.size() ? mesh.colors[i] : Color{};
    v.color[0] = Byte(c.r), v.color[1] = Byte(c.g), v.color[2] = Byte(c.b), v.color[3] = Byte(c.a);
  }
  // Replaces the whole store, so a changed mesh may have a different vertex count while the buffer
  // names and attribute pointers stay valid.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)), packed.data(), GL_STATIC_DRAW);
  // Indices are uploaded as 32-bit values, so draws must use GL_UNSIGNED_INT.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  // Unbound so that a later index buffer binding elsewhere doesn't get recorded in this mesh's
  // vertex array.
  glBindVertexArray(0);
  return &g;
}

void GlMeshCache::Evict(uint64_t frame, uint64_t unusedFrames) {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // With frame 100 and unusedFrames 60, an entry last used in frame 39 goes (99 < 100) and one
    // from frame 40 stays. Adding avoids the unsigned wrap that frame - unusedFrames would give in
    // the first frames.
    if (it->second.lastFrame + unusedFrames < frame) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vertices);
      glDeleteBuffers(1, &it->second.indices);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

// --- Textures ---

GlTextureCache::~GlTextureCache() { Clear(); }

void GlTextureCache::Clear() {
  for (auto& [t, e] : textures_) glDeleteTextures(1, &e.handle);
  textures_.clear();
  if (white_) glDeleteTextures(1, &white_);
  // Zero makes the next Get that needs the white texture create it again.
  white_ = 0;
}

GLuint GlTextureCache::Upload(const Texture& t, GLuint handle) {
  glBindTexture(GL_TEXTURE_2D, handle);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
  // No filter is set here, and GL's default minifying filter reads mipmaps; a texture lacking them
  // would be incomplete under it.
  glGenerateMipmap(GL_TEXTURE_2D);
  // These two stamps on the Texture are what Get compares to decide whether the pixels on the GPU
  // are current.
  t.gpuHandle = handle;
  t.gpuVersion = t.version;
  return handle;
}

GLuint GlTextureCache::Get(const Texture* t, uint64_t frame) {
  // The width is widened to size_t before multiplying, so the byte count isn't computed in int. At
  // four bytes per texel, 256x256 needs 262144 bytes.
  bool usable = t && t->width > 0 && t->height > 0 && t->width <= Texture::kMaxSize && t->height <= Texture::kMaxSize &&
                t->rgba.size() >= static_cast<size_t>(t->width) * t->height * 4;
  if (!usable) {
    // Made on first need and kept outside the map, so Evict doesn't free it. Shaders multiply by
    // the texel, so white leaves the other colours unchanged.
    if (!white_) {
      glGenTextures(1, &white_);
      const uint8_t px[4] = {255, 255, 255, 255};
      glBindTexture(GL_TEXTURE_2D, white_);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
      glGenerateMipmap(GL_TEXTURE_2D);
    }
    return white_;
  }
  auto [it, fresh] = textures_.try_emplace(t);
  Entry& e = it->second;
  e.lastFrame = frame;
  // A new entry uploads whatever the stamps say, since a Texture evicted earlier still carries its
  // old handle and version.
  if (fresh) {
    glGenTextures(1, &e.handle);
    return Upload(*t, e.handle);
  }
  // Another texture now at a freed one's address carries a different handle; a changed one a new version.
  if (t->gpuHandle != e.handle || t->gpuVersion != t->version) return Upload(*t, e.handle);
  return e.handle;
}

void GlTextureCache::Evict(uint64_t frame, uint64_t unusedFrames) {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.lastFrame + unusedFrames < frame) {
      glDeleteTextures(1, &it->second.handle);  // the Texture itself may be gone: never touch it here
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// --- Framebuffers ---

bool GlTarget::Ensure(glm::ivec2 size, int samples, bool depth) {
  // This path binds nothing, while a successful rebuild leaves the new framebuffer bound, so
  // callers should bind it themselves.
  if (fbo_ && size == size_ && samples == samples_ && depth == hasDepth_) return true;
  // Must come before the assignments below, because Release resets size_ and samples_.
  Release();
  size_ = size;
  samples_ = samples;
  hasDepth_ = depth;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (samples > 0) {
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  } else {
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, so the default mipmapped filter would make it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
  }
  if (depth) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Zero samples gives ordinary single-sampled storage, so one call serves both cases and the
    // depth sample count follows the colour's.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!ok) {
    LogWarning("offscreen {}x{} buffer with {} samples is not usable", size.x, size.y, samples);
    // Clearing fbo_ makes the next Ensure try again, even at the same size.
    Release();
  }
  return ok;
}

void GlTarget::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (colorTexture_) glDeleteTextures(1, &colorTexture_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = colorTexture_ = depth_ = 0;
  size_ = glm::ivec2(0);
  samples_ = -1;
}

bool GlShadowMap::Ensure(int size) {
  if (fbo_ && size == size_) return true;
  Release();
  size_ = size;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a sampler2DShadow lookup returns the result of "reference <= stored depth"
  // rather than the depth itself: 1 is lit, 0 is shadowed, and filtering can give values between.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  GLenum none = GL_NONE;
  // There is no colour attachment, and desktop GL 3.3 reports the framebuffer incomplete if a draw
  // or read buffer names a missing one.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!ok) {
    LogWarning("a {}x{} shadow map is not usable", size, size);
    Release();
  }
  return ok;
}

void GlShadowMap::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
  // Ensure tests fbo_ first, so zeroing it forces a rebuild, and a second Release deletes nothing.
  fbo_ = texture_ = 0;
  size_ = 0;
}

}  // namespace eng
