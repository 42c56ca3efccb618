// The renderer: draws a world's cameras by depth, then the interface's 2D draw list on top. One
// implementation draws with OpenGL (gl_renderer.h); NullRenderer draws nothing for headless runs but
// keeps the output size, so camera maths still work.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/result.h"
#include "engine/render/assets.h"
#include "engine/render/draw_list.h"
#include "engine/render/quality.h"
#include "engine/render/texture.h"

namespace eng {

class World;

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int instances = 0;      // meshes drawn, over all cameras
  int sprites = 0;
  int triangles = 0;
  int culled = 0;         // meshes and sprites outside a camera's view or draw distance
  int shadowCasters = 0;
  int glErrors = 0;       // errors the graphics library reported this frame (checked per frame in debug builds)
  // From queries read a few frames late, so they never stall the frame: -1 when the driver has none.
  double gpuMs = -1;      // GPU time of a whole frame
  int64_t pixels = 0;     // fragments shaded in the 3D scene and the overlay
  bool pixelsMeasured = false;  // counted by an occlusion query; else estimated from the areas drawn
};

class Renderer {
 public:
  explicit Renderer(const std::string& assetsDir);
  virtual ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  virtual bool headless() const = 0;

  // Gathers the world for this frame's drawing and returns a fingerprint of what it would show, so an
  // unchanged frame can be skipped. NullRenderer gathers nothing and returns 0.
  virtual uint64_t Prepare(const World& /*world*/) { return 0; }

  // Draws one frame into the window (no presenting). `overlay` may be null; its coordinates are output pixels.
  virtual void Render(const World& world, const DrawList2D* overlay) = 0;
  // Draws the same into an offscreen picture of the output size and reads it back (rows from the top,
  // opaque). Refused by NullRenderer.
  virtual Result<Texture> Capture(const World& world, const DrawList2D* overlay) = 0;
  Result<void> Screenshot(const World& world, const DrawList2D* overlay, const std::string& path);
  // The world and overlay of the last Render again; both must still be alive.
  Result<void> Screenshot(const std::string& path);

  // Output pixels (the window's drawable size); also what camera maths measure screens in.
  void SetOutputSize(glm::ivec2 pixels);
  glm::ivec2 outputSize() const { return outputSize_; }

  void SetQuality(int index);  // clamped to the levels
  int quality() const { return quality_; }
  const QualityLevel& qualityLevel() const;

  // A 3D scene that stands still is drawn once and its picture shown again under the interface. Off while
  // timing what drawing costs.
  bool keepStillScene = true;

  RenderAssets& assets() { return assets_; }
  const RenderStats& stats() const { return stats_; }

 protected:
  void Remember(const World& world, const DrawList2D* overlay);

  RenderAssets assets_;
  RenderStats stats_;
  glm::ivec2 outputSize_{1280, 720};
  int quality_ = kDefaultQuality;
  const World* lastWorld_ = nullptr;
  const DrawList2D* lastOverlay_ = nullptr;
};

class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(const std::string& assetsDir = {}, glm::ivec2 size = {1280, 720});
  bool headless() const override { return true; }
  void Render(const World& world, const DrawList2D* overlay) override;
  Result<Texture> Capture(const World& world, const DrawList2D* overlay) override;
};

}  // namespace eng
