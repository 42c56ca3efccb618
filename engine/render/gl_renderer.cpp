// The OpenGL renderer: per camera a shadow pass for the sun, the sky, opaque batches front to back,
// then see-through meshes and sprites back to front; the 2D overlay last, at full resolution.
#include "engine/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_resources.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/lighting.h"
#include "engine/render/overlay_change.h"
#include "engine/render/render_queue.h"
#include "engine/render/scene_signature.h"

namespace eng {

namespace {

// PointInstances writes the offsets out by hand: four matrix columns of 16 bytes from 0 to 63,
// then the tint at 64, which makes 80. The stride follows sizeof, but the offsets do not, so a new
// field must be matched there.
static_assert(sizeof(InstanceData) == 80, "the instance layout below assumes 80 bytes");
// DrawCamera copies the struct byte for byte into the uniform buffer, so padding and order have to
// agree with the block the shaders declare.
static_assert(sizeof(FrameBlock) == 592, "the block must match its std140 layout");
// Position takes 8 bytes, uv 8 and colour 16. The offsets 8 and 16 that Init passes for the
// overlay rest on this.
static_assert(sizeof(Vertex2D) == 32, "the overlay layout below assumes 32 bytes");
// Position takes 12 bytes, uv 8 and colour 16. The offsets 12 and 20 that Init passes for sprites
// rest on this.
static_assert(sizeof(SpriteVertex) == 36, "the sprite layout below assumes 36 bytes");

constexpr uint64_t kUnusedFramesBeforeFree = 600;
constexpr float kShadowCasterReach = 100;  // metres towards the sun that casters may stand
// A kept frame redrawn in parts is drawn whole again this often, in case a picture changed unseen.
constexpr int kPartialFramesBeforeWhole = 60;

// The values index samplers_, and Init works out wrapping and filtering from them, so a new kind
// needs its case there and must stand before kSamplerCount, which sizes the array.
enum Sampler { kRepeatSmooth, kRepeatPixel, kClampSmooth, kClampPixel, kSamplerCount };

// Drops the colour's alpha. The fourth component is free for an unrelated number, which
// FillFrameBlock uses for the sun's shadow darkness and for the fog mode.
glm::vec4 Rgb(Color c, float scale = 1, float w = 0) { return {c.r * scale, c.g * scale, c.b * scale, w}; }

// With a buffer bound, GL reads its pointer arguments as byte offsets into that buffer; this makes
// the cast in one place.
void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

// A vertex array over its own vertex and index buffers, holding interleaved position, uv and colour.
void MakeVertexArrays(GLuint& vao, GLuint& vbo, GLuint& ibo, GLint positionSize, GLsizei stride, size_t uvOffset,
                      size_t colorOffset) {
  // The vertex array remembers the index buffer bound while it is bound, and each attribute
  // remembers the vertex buffer bound at its glVertexAttribPointer call. Both buffers must
  // therefore be bound after the array and before the attributes. Unbinding the array at the end
  // keeps later index buffer bindings from changing it.
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glEnableVertexAttribArray(kAttribPosition);
  glVertexAttribPointer(kAttribPosition, positionSize, GL_FLOAT, GL_FALSE, stride, Offset(0));
  glEnableVertexAttribArray(kAttribUv);
  glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, stride, Offset(uvOffset));
  glEnableVertexAttribArray(kAttribColor);
  glVertexAttribPointer(kAttribColor, 4, GL_FLOAT, GL_FALSE, stride, Offset(colorOffset));
  glBindVertexArray(0);
}

// A ring of queries read back a few frames late, so reading a result never waits for the GPU.
class LateQueries {
 public:
  // A target of 0 stands for "not started": without Init, Begin, End, Read and Release do nothing,
  // so callers need no check of their own.
  void Init(GLenum target) {
    target_ = target;
    glGenQueries(kRing, ids_);
  }
  void Release() {
    if (target_) glDeleteQueries(kRing, ids_);
    target_ = 0;
  }
  bool enabled() const { return target_ != 0; }
  // Reuses the slot End will mark next. If that slot still held an unread result, the new query
  // replaces it. Read must not run between Begin and End, since the running slot may still carry
  // its old pending mark; DrawFrame reads first for this reason.
  void Begin() {
    if (target_) glBeginQuery(target_, ids_[next_]);
  }
  void End() {
    if (!target_) return;
    glEndQuery(target_);
    pending_[next_] = true;
    next_ = (next_ + 1) % kRing;
  }
  // The newest finished result; false while none has finished since the last call.
  bool Read(uint64_t& result) {
    // Starts at next_, the slot written longest ago: with next_ at 2 the order is 2, 3, 0, 1. Each
    // finished result overwrites the one before, so the newest wins. The walk stops at the first
    // unfinished query because those after it were issued later, and asking for a result that is
    // not available would make the CPU wait.
    bool got = false;
    for (int i = 0; i < kRing && target_; ++i) {
      int k = (next_ + i) % kRing;  // oldest first
      if (!pending_[k]) continue;
      GLuint available = 0;
      glGetQueryObjectuiv(ids_[k], GL_QUERY_RESULT_AVAILABLE, &available);
      if (!available) break;
#ifdef GL_TIME_ELAPSED
      GLuint64 value = 0;
      glGetQueryObjectui64v(ids_[k], GL_QUERY_RESULT, &value);
#else  // GLES headers (the browser) have no 64-bit results; the queries are never started there
      GLuint value = 0;
      glGetQueryObjectuiv(ids_[k], GL_QUERY_RESULT, &value);
#endif
      pending_[k] = false;
      result = value;
      got = true;
    }
    return got;
  }

 private:
  static constexpr int kRing = 4;
  GLenum target_ = 0;
  GLuint ids_[kRing] = {};
  bool pending_[kRing] = {};
  int next_ = 0;
};

// Estimates the pixels the interface fills, for contexts without a sample counter. Overlapping
// triangles count more than once and clip rectangles are not considered.
int64_t OverlayPixels(const DrawList2D& list) {
  double area = 0;
  for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    glm::vec2 a = list.vertices[list.indices[i]].position, b = list.vertices[list.indices[i + 1]].position,
              c = list.vertices[list.indices[i + 2]].position;
    // Half the cross product of two edges is the triangle's area; the absolute value makes winding
    // irrelevant. Corners (0,0), (10,0) and (0,4) give |10 * 4 - 0 * 0| / 2 = 20 pixels.
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return static_cast<int64_t>(area);
}

// Owns the GL objects of one context, which must be current for Init, drawing and destruction.
// DrawFrame decides where the scene goes and what can be reused, DrawCamera draws one camera's
// view into it, and the batch methods issue the draws. They hand GL state to one another, so a
// method that changes winding, masks or blending puts them back before it returns.
class GlRenderer final : public Renderer {
 public:
  GlRenderer(const std::string& assetsDir, bool es) : Renderer(assetsDir), es_(es) {}
  ~GlRenderer() override;
  Result<void> Init();

  bool headless() const override { return false; }
  uint64_t Prepare(const World& world) override;
  void Render(const World& world, const DrawList2D* overlay) override;
  Result<Texture> Capture(const World& world, const DrawList2D* overlay) override;

 private:
  void DrawFrame(const World& world, const DrawList2D* overlay, GLuint target, glm::ivec2 size);
  void DrawCamera(const Camera& camera, glm::ivec2 sceneSize, GLuint sceneFbo);
  bool DrawShadows(const Camera& camera, float aspect, FrameBlock& block);
  void FillFrameBlock(FrameBlock& block, const Camera& camera, const glm::mat4& viewProjection) const;
  void DrawMeshBatch(const DrawBatch& batch, bool blended);
  void DrawSpriteBatch(const DrawBatch& batch);
  void DrawOverlay(const DrawList2D& list, glm::ivec2 size, const std::optional<Rect>& limit);
  void DrawSmoothedEdges(GLuint target, glm::ivec2 size, glm::ivec2 sceneSize);
  void DrawDepth(const glm::mat4& viewProjection);
  void UploadInstances(const std::vector<InstanceData>& instances);
  void PointInstances(uint32_t first);
  void UseProgram(GlProgramKind kind);
  void BindTexture(const Texture* texture, Sampler smooth, Sampler pixel);
  void CountErrors();
  void ReadQueries();

  bool es_;
  LateQueries gpuTime_, samplesPassed_;  // desktop GL only: ES 3.0 has neither
  // Stays -1 until the first timer result arrives, and for good where there are no timer queries.
  double gpuMs_ = -1;
  // The last measured count is kept here because stats_ is wiped at the start of each frame and a
  // new result may not be ready by then.
  int64_t samples_ = 0;
  GlProgram programs_[int(GlProgramKind::kCount)];
  // Mirrors the program bound in GL so UseProgram can skip repeats. A glUseProgram call made
  // elsewhere would leave this stale.
  GLuint currentProgram_ = 0;
  GLuint frameUbo_ = 0, instanceVbo_ = 0, emptyVao_ = 0;
  GLuint spriteVao_ = 0, spriteVbo_ = 0, spriteIbo_ = 0;
  GLuint overlayVao_ = 0, overlayVbo_ = 0, overlayIbo_ = 0;
  GLuint samplers_[kSamplerCount] = {};
  // How many quads the sprite index buffer covers so far. It grows and does not shrink.
  size_t spriteQuadCapacity_ = 0;
  GLint maxSamples_ = 0;
  GlMeshCache meshes_;
  GlTextureCache textures_;
  GlTarget scene_, resolve_, capture_;
  GlShadowMap shadow_, litShadow_;  // litShadow_: a 1x1 map that shadows nothing, bound when shadows are off
  FrameScene frameScene_;
  const World* preparedWorld_ = nullptr;  // frameScene_ holds this world at preparedFrame_
  uint64_t preparedFrame_ = 0;
  // lastSignature_ is the signature the previous DrawFrame drew with, or 0 if that frame was not
  // prepared. Two equal signatures in a row mark a still scene.
  uint64_t preparedSignature_ = 0, lastSignature_ = 0;
  struct SceneCache {
    uint64_t signature;
    glm::ivec2 size;
    int samples, quality;
    bool operator==(const SceneCache&) const = default;
  };
  std::optional<SceneCache> cached_;  // what the offscreen picture in scene_ (resolve_ when multisampled) shows
  // A frame over a kept scene is finished in screen_ and copied to the window, so the next one can redraw
  // only the part its interface changed.
  GlTarget screen_;
  struct ScreenCache {
    SceneCache scene;
    glm::ivec2 size;
    bool operator==(const ScreenCache&) const = default;
  };
  // Describes the scene and size behind the picture in screen_. Empty means screen_ cannot be
  // redrawn in parts.
  std::optional<ScreenCache> screenShows_;
  DrawList2D screenOverlay_;  // the interface drawn into screen_
  // Texture versions belonging to screenOverlay_, so a picture whose contents changed can be told
  // apart even when the draw list is the same.
  std::vector<uint32_t> screenVersions_;
  // Stands in for a null overlay, so DrawFrame can work with a reference throughout.
  const DrawList2D noOverlay_;
  int partialFrames_ = 0;
  RenderQueue queue_, shadowQueue_;
  uint64_t frame_ = 0;
  int errorLogs_ = 0;
  bool reportedOverlay_ = false;
};

// Also runs when Init stopped half way: GL ignores the name 0 in its delete calls, so objects that
// were not made yet do no harm.
GlRenderer::~GlRenderer() {
  meshes_.Clear();
  textures_.Clear();
  scene_.Release();
  resolve_.Release();
  screen_.Release();
  capture_.Release();
  shadow_.Release();
  litShadow_.Release();
  DeletePrograms(programs_);
  GLuint buffers[] = {frameUbo_, instanceVbo_, spriteVbo_, spriteIbo_, overlayVbo_, overlayIbo_};
  glDeleteBuffers(std::size(buffers), buffers);
  GLuint arrays[] = {emptyVao_, spriteVao_, overlayVao_};
  glDeleteVertexArrays(std::size(arrays), arrays);
  glDeleteSamplers(kSamplerCount, samplers_);
  gpuTime_.Release();
  samplesPassed_.Release();
}

Result<void> GlRenderer::Init() {
  // Epoxy reports major * 10 + minor: OpenGL 3.2 comes back as 32, falls below 33 and is named
  // "3.2" in the error through the division and remainder.
  int version = epoxy_gl_version();
  if (version < (es_ ? 30 : 33))
    return Error{fmt::format("OpenGL{} {}.{} is too old", es_ ? " ES" : "", version / 10, version % 10)};
  if (auto r = BuildPrograms(es_, programs_); !r) return r;

  // Allocated once at its full size; DrawCamera then overwrites the contents for each camera
  // instead of making a new buffer.
  glGenBuffers(1, &frameUbo_);
  glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
  glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
  glGenBuffers(1, &instanceVbo_);
  // The sky and the edge smoothing draw three vertices without any attributes, yet a core profile
  // still refuses to draw without a vertex array bound.
  glGenVertexArrays(1, &emptyVao_);

  MakeVertexArrays(spriteVao_, spriteVbo_, spriteIbo_, 3, sizeof(SpriteVertex), 12, 20);
  MakeVertexArrays(overlayVao_, overlayVbo_, overlayIbo_, 2, sizeof(Vertex2D), 8, 16);
  glBindVertexArray(0);

  glGenSamplers(kSamplerCount, samplers_);
  // A bound sampler overrides the texture's own wrap and filter settings, so one texture can tile
  // on a mesh and clamp on a sprite. For instance, kRepeatPixel gets GL_REPEAT with GL_NEAREST.
  for (int i = 0; i < kSamplerCount; ++i) {
    bool repeat = i == kRepeatSmooth || i == kRepeatPixel, smooth = i == kRepeatSmooth || i == kClampSmooth;
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, wrap);
    // Mipmaps for the scene's tiled textures; the interface draws near one texel per pixel.
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER,
                        smooth ? (repeat ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  }
  // DrawFrame takes the smaller of this and the quality level's sample count. Forcing it to 0
  // below therefore turns multisampling off and lets the edge-smoothing pass take over where the
  // quality level asks for it.
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  // A rasteriser on the CPU pays for every sample: its edges are not worth the frame time.
  if (auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
    if (std::string_view n(name); n.find("llvmpipe") != n.npos || n.find("softpipe") != n.npos ||
                                  n.find("SwiftShader") != n.npos)
      maxSamples_ = 0;
#ifdef GL_TIME_ELAPSED
  if (!es_) {
    gpuTime_.Init(GL_TIME_ELAPSED);
    samplesPassed_.Init(GL_SAMPLES_PASSED);
  }
#endif

  // Depth 1 is the farthest value, so nothing compares as lying behind it. The map is cleared here
  // once and not drawn into afterwards; binding it lets the lit programs sample a valid texture
  // when a camera has no shadows.
  if (!litShadow_.Ensure(1)) return Error{"no depth textures for shadows"};
  glBindFramebuffer(GL_FRAMEBUFFER, litShadow_.fbo());
  glClearDepthf(1);
  glClear(GL_DEPTH_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  CountErrors();
  // CountErrors has just added up what setup left behind. Failing here gives the caller an error
  // in place of a renderer that draws wrongly.
  if (stats_.glErrors) return Error{"OpenGL reported errors while setting up"};
  return {};
}

// --- Frames ---

void GlRenderer::Render(const World& world, const DrawList2D* overlay) {
  // Target 0 is the window's framebuffer. DrawFrame keeps and reuses still pictures for that
  // target alone.
  Remember(world, overlay);
  DrawFrame(world, overlay, 0, outputSize_);
}

Result<Texture> GlRenderer::Capture(const World& world, const DrawList2D* overlay) {
  SetSurfaceSize(outputSize_);
  glm::ivec2 size = outputSize_;
  // A capture has its own target, so it is drawn anew rather than taken from a kept picture. If it
  // goes through scene_, DrawFrame also forgets the kept scene, which the capture has overwritten.
  if (!capture_.Ensure(size, 0, true)) return Error{"cannot make an offscreen picture"};
  DrawFrame(world, overlay, capture_.fbo(), size);
  Texture t;
  t.name = "screenshot";
  t.width = size.x;
  t.height = size.y;
  std::vector<uint8_t> upsideDown(static_cast<size_t>(size.x) * size.y * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, capture_.fbo());
  // Rows are width * 4 bytes, a multiple of 4 at any width, so this alignment adds no padding and
  // the buffer size above is exact.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, upsideDown.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  CountErrors();
  // GL rows run from the bottom; pictures from the top. Screenshots are opaque.
  t.rgba.resize(upsideDown.size());
  size_t row = static_cast<size_t>(size.x) * 4;
  // With 3 rows, row 0 of the result comes from row 2 of the GL picture, row 1 from row 1 and row
  // 2 from row 0.
  for (int y = 0; y < size.y; ++y)
    std::copy_n(upsideDown.data() + (size.y - 1 - y) * row, row, t.rgba.data() + y * row);
  for (size_t i = 3; i < t.rgba.size(); i += 4) t.rgba[i] = 255;
  return t;
}

void GlRenderer::DrawFrame(const World& world, const DrawList2D* overlay, GLuint target, glm::ivec2 size) {
  ++frame_;
  // Order matters here: ReadQueries fills stats_, so it follows the reset, and it must come before
  // the queries begin again.
  stats_ = {};
  ReadQueries();
  gpuTime_.Begin();
  samplesPassed_.Begin();
  // A scene gathered by Prepare counts only for the same world at the same clock frame. Otherwise
  // the scene is gathered now, and the frame can be neither still nor reused.
  bool prepared = preparedWorld_ == &world && preparedFrame_ == world.clock.frame;
  if (!prepared) frameScene_.Gather(world, assets_);
  const QualityLevel& q = qualityLevel();
  // Adding 0.5 before the cut to whole numbers rounds to nearest: a width of 1365 at scale 0.5
  // gives 682.5, then 683. The lower bound of 1 keeps tiny windows from asking for an empty
  // target.
  glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::vec2(size) * q.resolutionScale + 0.5f), glm::ivec2(1));
  int samples = std::min(q.msaaSamples, static_cast<int>(maxSamples_));
  // A 3D scene that stood still for a frame is kept as a picture, and its next still frames only show that
  // picture again under the interface: a menu's animated text then costs no 3D drawing.
  bool still = keepStillScene && prepared && target == 0 && preparedSignature_ == lastSignature_;
  // Remembered for the next frame, after `still` has compared against the old value. Take three
  // prepared frames with equal signatures after a change: the first draws normally, the second is
  // still and draws into scene_ to be kept, and the third finds cached_ equal and reuses it.
  lastSignature_ = prepared ? preparedSignature_ : 0;
  // Size, samples and quality belong to the key besides the signature, since changing any of them
  // makes a different picture of the same scene.
  SceneCache want{preparedSignature_, sceneSize, samples, quality_};
  bool reuse = still && cached_ && *cached_ == want;
  // Where the driver gives no multisampling, edges are softened from the finished picture instead.
  bool smoothEdges = q.edgeSmoothing && samples == 0;
  bool offscreen = samples > 0 || sceneSize != size || still || smoothEdges;
  GLuint sceneFbo = target;
  if (offscreen) {
    // A reused frame comes through here too, with the same size and sample count the kept picture
    // was made with.
    if (scene_.Ensure(sceneSize, samples, true)) {
      sceneFbo = scene_.fbo();
    } else {
      // Without an offscreen target the scene is drawn straight to the target at full size; reuse
      // and composing are both switched off below as a result.
      offscreen = false;
      sceneSize = size;
    }
  }
  reuse = reuse && offscreen;
  const DrawList2D& shown = overlay ? *overlay : noOverlay_;
  ScreenCache screenWant{want, size};
  // Composing in screen_ costs an extra copy, so it is done only for still scenes, where later
  // frames can save work by it.
  bool compose = offscreen && still && target == 0 && screen_.Ensure(size, 0, false);
  std::optional<Rect> limit;  // the part of the screen redrawn; none: all of it
  bool unchanged = false;
  // A partial redraw needs screen_ to hold this very scene at this size. The changed area then
  // becomes the limit for the scene copy and the interface alike; an empty area means screen_ is
  // already right and only needs copying to the window.
  if (compose && reuse && screenShows_ == screenWant && partialFrames_ < kPartialFramesBeforeWhole) {
    OverlayChange change = ChangedArea(screenOverlay_, screenVersions_, shown);
    if (!change.everything) {
      ++partialFrames_;
      unchanged = change.area.width <= 0 || change.area.height <= 0;
      limit = change.area;
    }
  }
  // A whole redraw restarts the count toward the next forced one.
  if (!limit) partialFrames_ = 0;
  if (!reuse) {
    // glClear obeys the scissor box, the colour mask and the depth mask, so they are opened first;
    // a leftover setting would leave parts of the old picture standing.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, sceneSize.x, sceneSize.y);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* c : Camera::AllLive(world)) DrawCamera(*c, sceneSize, sceneFbo);
  } else if (!samplesPassed_.enabled()) {
    stats_.pixels += limit ? static_cast<int64_t>(limit->width * limit->height) : int64_t{size.x} * size.y;
  }
  // Set after the cameras have drawn, so the key describes what scene_ now holds.
  if (offscreen && still) cached_ = want;
  else if (target == 0 || offscreen) cached_.reset();  // the picture in scene_ is another one now

  GLuint frameFbo = compose ? screen_.fbo() : target;
  glDisable(GL_SCISSOR_TEST);
  if (limit && !unchanged) {
    // The limit counts from the top left and is clamped to the screen; the scissor box counts from
    // the bottom. On a screen 720 high, a strip from y 100 to 140 becomes a box at 720 - 140 = 580
    // with height 40. An area that clamps to nothing is treated as unchanged.
    int x0 = std::clamp(static_cast<int>(limit->x), 0, size.x), x1 = std::clamp(static_cast<int>(limit->x + limit->width), 0, size.x);
    int y0 = std::clamp(static_cast<int>(limit->y), 0, size.y), y1 = std::clamp(static_cast<int>(limit->y + limit->height), 0, size.y);
    unchanged = x1 <= x0 || y1 <= y0;
    glEnable(GL_SCISSOR_TEST);  // the blits and the edge pass below keep to it
    glScissor(x0, size.y - y1, x1 - x0, y1 - y0);
  }
  if (offscreen && !unchanged) {
    GLuint source = scene_.fbo();
    // A multisampled picture is resolved at its own size first: scaling while resolving is not allowed.
    if (samples > 0 && reuse) {
      source = resolve_.fbo();
    } else if (samples > 0 && resolve_.Ensure(sceneSize, 0, false)) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo());
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo());
      glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, sceneSize.x, sceneSize.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      source = resolve_.fbo();
    }
    // smoothEdges implies no multisampling, so scene_ can be sampled directly as a texture.
    if (smoothEdges && source == scene_.fbo() && scene_.texture()) {
      DrawSmoothedEdges(frameFbo, size, sceneSize);
      if (!samplesPassed_.enabled())
        stats_.pixels += limit ? static_cast<int64_t>(limit->width * limit->height) : int64_t{size.x} * size.y;
    } else {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
      // Whole multiples scale up sharp, each pixel a block; other sizes need the smoothing.
      bool whole = size.x % sceneSize.x == 0 && size.y % sceneSize.y == 0;
      glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                        whole ? GL_NEAREST : GL_LINEAR);
    }
  }
  glDisable(GL_SCISSOR_TEST);
  // DrawOverlay does not bind a framebuffer itself; it draws into the one bound here.
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
  if (!shown.commands.empty() && !unchanged) DrawOverlay(shown, size, limit);
  // The copy covers the whole window even if nothing changed, because the contents of a window's
  // back buffer are undefined after a swap. The draw list and its texture versions are then stored
  // as the baseline the next frame is compared with.
  if (compose) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_.fbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    screenShows_ = screenWant;
    screenOverlay_ = shown;
    screenVersions_ = TextureVersions(shown);
  } else {
    // This frame did not go through screen_, so the next composed one has to start from a whole
    // redraw.
    screenShows_.reset();
  }
  samplesPassed_.End();
  gpuTime_.End();
  if (!samplesPassed_.enabled() && !unchanged) stats_.pixels += OverlayPixels(shown);
  // Leaves no vertex array bound, so an index buffer bound later, such as while a mesh is
  // uploaded, cannot replace the one in the array used last.
  glBindVertexArray(0);
  if (frame_ % 60 == 0) {
    meshes_.Evict(frame_, kUnusedFramesBeforeFree);
    textures_.Evict(frame_, kUnusedFramesBeforeFree);
  }
#ifndef NDEBUG
  CountErrors();  // glGetError may wait for the driver: release builds check at start and on capture only
#endif
}

// Gathers the scene ahead of Render and returns a signature for it. Render reuses that work if it
// is given the same world before the clock's frame number moves on. Keeping still pictures depends
// on this call: an unprepared frame is not considered still. The world is remembered by address,
// purely for comparison.
uint64_t GlRenderer::Prepare(const World& world) {
  frameScene_.Gather(world, assets_);
  preparedWorld_ = &world;
  preparedFrame_ = world.clock.frame;
  preparedSignature_ = SceneSignature(frameScene_, world, world.clock.frame);
  return preparedSignature_;
}

// Results come from earlier frames. When none has finished, the previous numbers are shown again
// rather than dropping to zero. The timer counts nanoseconds, so 4,200,000 becomes 4.2 ms.
void GlRenderer::ReadQueries() {
  uint64_t value = 0;
  if (gpuTime_.Read(value)) gpuMs_ = static_cast<double>(value) / 1e6;
  if (samplesPassed_.Read(value)) samples_ = static_cast<int64_t>(value);
  stats_.gpuMs = gpuMs_;
  stats_.pixelsMeasured = samplesPassed_.enabled();
  if (stats_.pixelsMeasured) stats_.pixels = samples_;
}

// Needs frameScene_.look to be set, while the sun may be null. The shadow fields are filled in as
// "no shadows", and DrawShadows overwrites them if it draws a map, so this has to run first.
void GlRenderer::FillFrameBlock(FrameBlock& b, const Camera& camera, const glm::mat4& viewProjection) const {
  const SceneLook& look = *frameScene_.look;
  const Light* sun = frameScene_.sun;
  glm::vec3 eye = camera.transform().position();
  b.viewProjection = viewProjection;
  b.shadowMatrix = glm::mat4(1);
  // The fourth component tells the shaders whether the view is orthographic (1) or perspective
  // (0).
  b.cameraPosition = glm::vec4(eye, camera.projection == Projection::Orthographic ? 1 : 0);
  if (sun) {
    // Negated, so the vector points from the scene to the sun. Its fourth component stays 0 until
    // DrawShadows sets it to 1.
    b.sunDirection = glm::vec4(-sun->transform().forward(), 0);
    b.sunColor = Rgb(sun->color, sun->intensity, std::clamp(sun->shadowDarkness, 0.0f, 1.0f));
  } else {
    // Without a sun the direction is still a unit vector, and the black colour makes its light
    // zero.
    b.sunDirection = glm::vec4(0, 1, 0, 0);
    b.sunColor = glm::vec4(0);
  }
  b.ambientSky = Rgb(look.ambientColor);
  b.ambientGround = Rgb(look.ambientGroundColor);
  b.fogColor = Rgb(look.EffectiveFogColor(), 1, static_cast<float>(static_cast<int>(look.fog)));
  b.fogParams = glm::vec4(look.fogDensity, look.fogStart, look.fogEnd, 0);
  b.horizon = Rgb(look.horizonColor);
  b.zenith = Rgb(look.zenithColor);
  b.ground = Rgb(look.groundColor);
  // The first value is the cosine of half the sun's angular size: a size of 2 degrees gives cos(1
  // degree), about 0.99985. The floor of 0.01 degrees keeps the disc from shrinking to nothing.
  b.skyParams = glm::vec4(std::cos(glm::radians(std::max(look.sunSize, 0.01f) / 2)), std::clamp(look.starDensity, 0.0f, 1.0f),
                          look.sunDisc && sun ? 1 : 0, look.stars ? 1 : 0);
  b.shadowParams = glm::vec4(0);
  // The point lights nearest the camera (by how close their reach comes) light the scene.
  std::vector<const Light*> points = frameScene_.pointLights;
  // A light 12 m away with range 10 has a gap of 2 and comes before one 8 m away with range 3,
  // whose gap is 5. Inside a light's range the gap is negative.
  auto reachGap = [&eye](const Light* l) { return glm::distance(l->transform().position(), eye) - l->range; };
  std::sort(points.begin(), points.end(), [&](const Light* a, const Light* c) { return reachGap(a) < reachGap(c); });
  // Lights past the limit are left out for this camera. Entries after the count keep the zeros
  // DrawCamera started the block with.
  int count = std::min(static_cast<int>(points.size()), kMaxPointLights);
  for (int i = 0; i < count; ++i) {
    b.pointPosition[i] = glm::vec4(points[i]->transform().position(), points[i]->range);
    b.pointColor[i] = Rgb(points[i]->color, points[i]->intensity);
  }
  b.pointCount = glm::vec4(static_cast<float>(count), 0, 0, 0);
}

// Draws the sun's shadow map for one camera and, on success, completes the block's shadow fields.
// On false the block is untouched and the caller binds litShadow_. It changes the framebuffer,
// viewport, culling and instance buffer, all of which DrawCamera sets again afterwards.
bool GlRenderer::DrawShadows(const Camera& camera, float aspect, FrameBlock& block) {
  const QualityLevel& q = qualityLevel();
  const Light* sun = frameScene_.sun;
  if (!q.shadows || !sun || !sun->shadows || sun->shadowDarkness <= 0 || !shadow_.Ensure(q.shadowMapSize)) return false;
  // A sphere around the stretch of the view that shadows cover keeps the map's size steady as the camera turns.
  const Transform& ct = camera.transform();
  // The inner max keeps the clamp's upper bound from falling below its lower one, which std::clamp
  // does not allow. With near 0.3, shadow distance 50 and far 1000, farD is 50; with far 0.2 both
  // bounds are 0.4 and so is farD.
  float nearD = std::max(camera.nearClip, 0.01f), farD = std::clamp(q.shadowDistance, nearD + 0.1f, std::max(camera.farClip, nearD + 0.1f));
  glm::vec3 corners[8];
  // The index is read as bits: the first four corners are near and the rest far, bit 0 picks right
  // over left and bit 1 up over down. Corner 5 is thus far, right and down.
  for (int i = 0; i < 8; ++i) {
    float d = i < 4 ? nearD : farD;
    glm::vec2 half = camera.projection == Projection::Orthographic
                         ? glm::vec2(camera.orthographicSize * aspect, camera.orthographicSize)
                         : glm::vec2(aspect, 1) * std::tan(glm::radians(camera.fieldOfView) / 2) * d;
    glm::vec3 local((i & 1 ? 1 : -1) * half.x, (i & 2 ? 1 : -1) * half.y, d);
    corners[i] = ct.position() + ct.rotation() * local;
  }
  glm::vec3 center(0);
  for (auto& c : corners) center += c / 8.0f;
  float radius = 0;
  for (auto& c : corners) radius = std::max(radius, glm::distance(c, center));
  // Rounded up to a quarter metre, 12.3 becoming 12.5, so tiny float differences between frames do
  // not change the texel size that the snapping below relies on.
  radius = std::ceil(radius * 4) / 4;
  glm::quat rot = LookRotation(sun->transform().forward());
  // Moving the centre in whole texels keeps shadow edges still while the camera moves.
  float texel = 2 * radius / shadow_.size();
  // Snapping is done along the light's own axes, since those are the map's rows and columns. With
  // radius 32 and a 2048 map a texel is 0.03125 m, and x = 1.05 becomes 33 * 0.03125 = 1.03125.
  // Depth is left as it is because it does not move texels.
  glm::vec3 inLight = glm::inverse(rot) * center;
  inLight.x = std::floor(inLight.x / texel) * texel;
  inLight.y = std::floor(inLight.y / texel) * texel;
  center = rot * inLight;
  glm::mat4 lightView = glm::inverse(glm::translate(glm::mat4(1), center) * glm::mat4_cast(rot));
  // The box reaches further on the near side, toward the sun, so objects outside the covered
  // sphere can still throw shadows into it.
  glm::mat4 lightProj = glm::orthoLH_NO(-radius, radius, -radius, radius, -radius - kShadowCasterReach, radius);
  glm::mat4 lightViewProj = lightProj * lightView;

  shadowQueue_.BuildShadowCasters(frameScene_, lightViewProj);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo());
  glViewport(0, 0, shadow_.size(), shadow_.size());
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // Clears to the depth of 1 that DrawFrame set before drawing the cameras.
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // open meshes (single quads) cast from either side
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, more on steep slopes, so that a lit
  // surface does not shadow itself through rounding.
  glPolygonOffset(1.5f, 2.0f);
  UseProgram(GlProgramKind::Shadow);
  glUniformMatrix4fv(programs_[int(GlProgramKind::Shadow)].matrix, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  // Goes into the same buffer the camera's own instances use, so DrawCamera has to upload those
  // after this pass.
  UploadInstances(shadowQueue_.instances);
  for (const DrawBatch& b : shadowQueue_.opaque) {
    const GpuMesh* g = meshes_.Get(*b.mesh, frame_);
    if (!g) continue;
    SubMesh range = b.mesh->SubMeshAt(b.subMesh);
    glBindVertexArray(g->vao);
    PointInstances(b.first);
    // Indices are 32 bits wide, so a range starting at index 36 begins at byte 144.
    glDrawElementsInstanced(GL_TRIANGLES, range.indexCount, GL_UNSIGNED_INT, Offset(range.firstIndex * 4u), b.count);
    ++stats_.drawCalls;
    stats_.shadowCasters += b.count;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Written after the map is drawn, replacing the "no shadows" values from FillFrameBlock. The
  // parameters are one texel in texture coordinates, one and a half texels in metres, and the
  // soft-shadow switch.
  block.shadowMatrix = lightViewProj;
  block.sunDirection.w = 1;
  block.shadowParams = glm::vec4(1.0f / shadow_.size(), texel * 1.5f, q.softShadows ? 1 : 0, 0);
  return true;
}

void GlRenderer::DrawCamera(const Camera& camera, glm::ivec2 sceneSize, GLuint sceneFbo) {
  Rect r = camera.ScreenRect(sceneSize);
  int x = static_cast<int>(std::lround(r.x)), w = static_cast<int>(std::lround(r.width));
  int h = static_cast<int>(std::lround(r.height));
  // Turns a distance from the top into GL's distance from the bottom: the upper half of a 720-high
  // scene has r.y 0 and h 360, giving y 360. An empty rectangle returns before it is counted as a
  // camera.
  int y = sceneSize.y - static_cast<int>(std::lround(r.y)) - h;
  if (w <= 0 || h <= 0) return;
  ++stats_.cameras;
  if (!samplesPassed_.enabled()) stats_.pixels += int64_t{w} * h;  // every pixel once: geometry or sky
  float aspect = static_cast<float>(w) / h;
  glm::mat4 viewProj = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
  const Transform& ct = camera.transform();
  ViewSetup view{viewProj, ct.position(), ct.forward(), ct.right(), ct.up(),
                 std::min(qualityLevel().drawDistance, camera.farClip), static_cast<uint32_t>(camera.visibleLayers)};
  queue_.Build(frameScene_, view);
  stats_.culled += queue_.culled;

  FrameBlock block{};
  // The block is filled, then completed by the shadow pass, and only then uploaded.
  FillFrameBlock(block, camera, viewProj);
  bool shadows = DrawShadows(camera, aspect, block);

  // The shadow pass may have left its own framebuffer and viewport bound.
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glViewport(x, y, w, h);
  // The viewport does not limit glClear; the scissor box does, and so keeps one camera's clear out
  // of another's part of the picture.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof block, &block);
  glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBlockBinding, frameUbo_);
  glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadow_.texture() : litShadow_.texture());
  // Sampler 0 means none, so the shadow texture's own filter and compare settings apply on this
  // unit.
  glBindSampler(kShadowTextureUnit, 0);
  glActiveTexture(GL_TEXTURE0 + kMainTextureUnit);

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  switch (camera.clear) {
    case ClearMode::Sky: glClear(GL_DEPTH_BUFFER_BIT); break;  // the sky fills what opaque things leave
    case ClearMode::Color:
      glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    // Keeps the colours drawn by earlier cameras but draws in front of them. ClearMode::Nothing
    // keeps their depth as well.
    case ClearMode::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case ClearMode::Nothing: break;
  }

  glEnable(GL_DEPTH_TEST);
  // Equality has to pass: after the depth-only pass the lit draws arrive at exactly the stored
  // depth, and the sky lies on the far plane at the cleared value of 1. GL_LESS would reject both.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the engine's triangles wind clockwise seen from the front
  // Must follow DrawShadows, which filled the shared buffer with the casters' instances.
  UploadInstances(queue_.instances);
  // Lighting per pixel costs enough that laying down depth first, so each pixel is lit once, pays.
  if (!qualityLevel().vertexLighting) DrawDepth(viewProj);
  for (const DrawBatch& b : queue_.opaque) DrawMeshBatch(b, false);

  if (camera.clear == ClearMode::Sky) {
    // On the far plane with the depth test on: only pixels nothing opaque covered are shaded.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    UseProgram(GlProgramKind::Sky);
    glUniformMatrix4fv(programs_[int(GlProgramKind::Sky)].matrix, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
  }

  if (!queue_.transparent.empty()) {
    glEnable(GL_BLEND);
    // Alpha uses its own factors so the picture's coverage comes out right: 0.5 over an opaque 1
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so opaque things still hide see-through ones, but see-through
    // things do not block those drawn after them.
    glDepthMask(GL_FALSE);
    if (!queue_.spriteVertices.empty()) {
      size_t quads = queue_.spriteVertices.size() / 4;
      // Bound before the uploads because the index upload below goes to whichever index buffer the
      // bound vertex array holds.
      glBindVertexArray(spriteVao_);
      glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(queue_.spriteVertices.size() * sizeof(SpriteVertex)),
                   queue_.spriteVertices.data(), GL_STREAM_DRAW);
      // The index pattern is the same for any sprites, so it is uploaded again only when more
      // quads are needed than before, at least doubling: capacity 100 and 120 quads give 200. Quad
      // 1 gets the indices 4, 5, 6, 4, 6, 7.
      if (quads > spriteQuadCapacity_) {
        spriteQuadCapacity_ = std::max(quads, spriteQuadCapacity_ * 2);
        std::vector<uint32_t> indices;
        indices.reserve(spriteQuadCapacity_ * 6);
        for (uint32_t q = 0; q < spriteQuadCapacity_; ++q)
          for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
      }
    }
    // Meshes and sprites share one list and are drawn in its order, since blending depends on it;
    // grouping them by kind would break the back-to-front sorting. A batch without a mesh is a
    // sprite batch.
    for (const DrawBatch& b : queue_.transparent) {
      if (b.mesh) {
        glEnable(GL_CULL_FACE);
        DrawMeshBatch(b, true);
      } else {
        glDisable(GL_CULL_FACE);  // sprites show from both sides
        DrawSpriteBatch(b);
      }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_SCISSOR_TEST);
}

// Lays down the depth of the opaque batches with colour writes off. It relies on the culling,
// winding and instances DrawCamera has just set up. Batches with the sky shader are left out here
// and write their depth when they are drawn in colour.
void GlRenderer::DrawDepth(const glm::mat4& viewProjection) {
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  UseProgram(GlProgramKind::Shadow);  // positions only, computed as the lit programs compute them
  glUniformMatrix4fv(programs_[int(GlProgramKind::Shadow)].matrix, 1, GL_FALSE, glm::value_ptr(viewProjection));
  for (const DrawBatch& b : queue_.opaque) {
    const GpuMesh* g = b.material->shader == ShaderKind::Sky ? nullptr : meshes_.Get(*b.mesh, frame_);
    if (!g) continue;
    SubMesh range = b.mesh->SubMeshAt(b.subMesh);
    glBindVertexArray(g->vao);
    PointInstances(b.first);
    // A mirroring transform reverses the winding on screen. Swapping the front face keeps the
    // right sides culled, and it is swapped back at once because the setting is global.
    if (b.mirrored) glFrontFace(GL_CCW);
    glDrawElementsInstanced(GL_TRIANGLES, range.indexCount, GL_UNSIGNED_INT, Offset(range.firstIndex * 4u), b.count);
    if (b.mirrored) glFrontFace(GL_CW);
    ++stats_.drawCalls;
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Replacing the whole store lets the driver give fresh memory while earlier draws still read the
// old contents. An empty list leaves the buffer alone, as there is no instance to draw from it.
void GlRenderer::UploadInstances(const std::vector<InstanceData>& instances) {
  if (instances.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)), instances.data(),
               GL_STREAM_DRAW);
}

// Points the instance attributes at a batch's first instance. OpenGL 3.3 and ES 3.0 have no draw
// call that takes a starting instance, so the offsets move instead: first = 10 puts the matrix
// columns at 800, 816, 832 and 848 and the tint at 864. The mesh's vertex array must already be
// bound, since it stores these pointers.
void GlRenderer::PointInstances(uint32_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(kAttribModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), Offset(base + 16 * i));
  glVertexAttribPointer(kAttribTint, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), Offset(base + 64));
}

void GlRenderer::UseProgram(GlProgramKind kind) {
  GLuint id = programs_[int(kind)].id;
  if (id == currentProgram_) return;
  glUseProgram(id);
  currentProgram_ = id;
}

// Picks the filtering from the texture itself; without a texture the smooth sampler is used. The
// frame number passed along goes with the eviction at the end of DrawFrame.
void GlRenderer::BindTexture(const Texture* texture, Sampler smooth, Sampler pixel) {
  glActiveTexture(GL_TEXTURE0 + kMainTextureUnit);
  glBindTexture(GL_TEXTURE_2D, textures_.Get(texture, frame_));
  glBindSampler(kMainTextureUnit, samplers_[!texture || texture->smooth ? smooth : pixel]);
}

void GlRenderer::DrawMeshBatch(const DrawBatch& b, bool blended) {
  const GpuMesh* g = meshes_.Get(*b.mesh, frame_);
  if (!g) return;
  const Material& m = *b.material;
  const QualityLevel& q = qualityLevel();
  // The cheapest lighting wins: per-vertex lighting is chosen even if soft shadows are on.
  GlProgramKind lit = q.vertexLighting ? GlProgramKind::MeshVertexLit
                      : q.softShadows  ? GlProgramKind::MeshLitSoftShadows
                                       : GlProgramKind::MeshLit;
  // Transparent materials are lit with the same programs as opaque ones; the `blend` uniform tells
  // them apart.
  GlProgramKind kind = m.shader == ShaderKind::Lit || m.shader == ShaderKind::Transparent ? lit
                       : m.shader == ShaderKind::Sky                                      ? GlProgramKind::MeshSky
                                                                                           : GlProgramKind::MeshUnlit;
  UseProgram(kind);
  const GlProgram& p = programs_[int(kind)];
  glUniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
  glUniform4f(p.texST, m.tiling.x, m.tiling.y, m.offset.x, m.offset.y);
  glUniform1f(p.blend, blended ? 1.0f : 0.0f);
  glUniform1f(p.textured, m.mainTexture ? 1.0f : 0.0f);
  BindTexture(m.mainTexture.get(), kRepeatSmooth, kRepeatPixel);
  glBindVertexArray(g->vao);
  PointInstances(b.first);
  SubMesh range = b.mesh->SubMeshAt(b.subMesh);
  if (b.mirrored) glFrontFace(GL_CCW);
  glDrawElementsInstanced(GL_TRIANGLES, range.indexCount, GL_UNSIGNED_INT, Offset(range.firstIndex * 4u), b.count);
  if (b.mirrored) glFrontFace(GL_CW);
  ++stats_.drawCalls;
  stats_.instances += b.count;
  // Ten instances of a range with 36 indices count as 10 * 36 / 3 = 120 triangles.
  stats_.triangles += b.count * range.indexCount / 3;
}

void GlRenderer::DrawSpriteBatch(const DrawBatch& b) {
  UseProgram(GlProgramKind::Sprite);
  BindTexture(b.texture, kClampSmooth, kClampPixel);
  glBindVertexArray(spriteVao_);
  // Batches count quads from their first vertex; six indices per quad.
  glDrawElements(GL_TRIANGLES, b.count * 6, GL_UNSIGNED_INT, Offset(b.first / 4 * 6 * 4u));
  ++stats_.drawCalls;
  stats_.sprites += b.count;
  stats_.triangles += b.count * 2;
}

// The offscreen picture drawn onto the target through the edge-smoothing pass.
void GlRenderer::DrawSmoothedEdges(GLuint target, glm::ivec2 size, glm::ivec2 sceneSize) {
  // Leaves the scissor test as DrawFrame set it, so a partial redraw smooths the changed part
  // alone. The uniform is the size of one scene pixel in texture coordinates, taken from the
  // scene's size and not the target's.
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  UseProgram(GlProgramKind::EdgeSmoothing);
  glUniform2f(programs_[int(GlProgramKind::EdgeSmoothing)].screen, 1.0f / sceneSize.x, 1.0f / sceneSize.y);
  glActiveTexture(GL_TEXTURE0 + kMainTextureUnit);
  glBindTexture(GL_TEXTURE_2D, scene_.texture());
  glBindSampler(kMainTextureUnit, samplers_[kClampSmooth]);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void GlRenderer::DrawOverlay(const DrawList2D& list, glm::ivec2 size, const std::optional<Rect>& limit) {
  size_t vertexCount = list.vertices.size();
  // Bad indices would make GL read outside the buffers, so the list is checked first and dropped
  // whole if one entry fails. The warning appears once per renderer.
  bool valid = std::all_of(list.indices.begin(), list.indices.end(), [&](uint32_t i) { return i < vertexCount; }) &&
               std::all_of(list.commands.begin(), list.commands.end(), [&](const DrawCommand& c) {
                 // The sum is made in 64 bits: in 32 bits, 4294967290 + 10 would wrap to 4 and
                 // pass the check.
                 return uint64_t(c.firstIndex) + c.indexCount <= list.indices.size();
               });
  if (!valid) {
    if (!reportedOverlay_) LogWarning("the interface's draw list points past its vertices; it is not drawn");
    reportedOverlay_ = true;
    return;
  }
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  UseProgram(GlProgramKind::Overlay);
  glUniform2f(programs_[int(GlProgramKind::Overlay)].screen, static_cast<float>(size.x), static_cast<float>(size.y));
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex2D)), list.vertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * 4), list.indices.data(), GL_STREAM_DRAW);
  for (const DrawCommand& c : list.commands) {
    if (c.indexCount == 0) continue;
    // A clip width of 0 or less means the command is not clipped; it then covers the whole screen,
    // or the limit during a partial redraw.
    if (c.clip.width > 0 || limit) {
      // Clip rectangles are top-left pixels; scissor boxes count from the bottom.
      Rect clip = c.clip.width > 0 ? c.clip : *limit;
      // Edges are rounded outward so a partly covered pixel is kept: x 10.4 with width 5 spans 10
      // to 16.
      int x0 = std::clamp(static_cast<int>(std::floor(clip.x)), 0, size.x);
      int x1 = std::clamp(static_cast<int>(std::ceil(clip.x + clip.width)), 0, size.x);
      int y0 = std::clamp(static_cast<int>(std::floor(clip.y)), 0, size.y);
      int y1 = std::clamp(static_cast<int>(std::ceil(clip.y + std::max(clip.height, 0.0f))), 0, size.y);
      // Drawing outside the limit would blend see-through parts a second time over the kept
      // picture, so the clip is cut down to it. Commands that fall wholly outside are skipped.
      if (limit) {
        x0 = std::max(x0, static_cast<int>(limit->x));
        x1 = std::min(x1, static_cast<int>(limit->x + limit->width));
        y0 = std::max(y0, static_cast<int>(limit->y));
        y1 = std::min(y1, static_cast<int>(limit->y + limit->height));
        if (x1 <= x0 || y1 <= y0) continue;
      }
      glEnable(GL_SCISSOR_TEST);
      glScissor(x0, size.y - y1, x1 - x0, y1 - y0);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    BindTexture(c.texture, kClampSmooth, kClampPixel);
    glDrawElements(GL_TRIANGLES, c.indexCount, GL_UNSIGNED_INT, Offset(c.firstIndex * 4u));
    ++stats_.drawCalls;
    stats_.triangles += c.indexCount / 3;
  }
  // Puts back scissor, blending and depth writes; with depth writes left off, a later depth clear
  // would have no effect.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// GL can hold several error flags and returns one per call, so this asks until none is left. The
// count goes on, but logging stops after ten messages over the renderer's life so a repeating
// error does not flood the log.
void GlRenderer::CountErrors() {
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    ++stats_.glErrors;
    if (errorLogs_ < 10) {
      ++errorLogs_;
      LogWarning("OpenGL error 0x{:x} in frame {}", e, frame_);
    }
  }
}

}  // namespace

// Needs a current GL context, which also decides between desktop GL and ES. If Init fails, the
// renderer is destroyed on return and frees what it had made.
Result<std::unique_ptr<Renderer>> CreateGlRenderer(const std::string& assetsDir, glm::ivec2 outputSize) {
  auto r = std::make_unique<GlRenderer>(assetsDir, !epoxy_is_desktop_gl());
  if (auto ok = r->Init(); !ok) return Error{ok.error()};
  r->SetOutputSize(outputSize);
  return std::unique_ptr<Renderer>(std::move(r));
}

}  // namespace eng
