// What every renderer shares, and the renderer that draws nothing.
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/png.h"

namespace eng {

// Keeps the state that renderers share: the output size, the quality index, and the world and
// overlay last given to Remember. The path-only Screenshot passes those two to the virtual Capture
// and writes the resulting picture as a PNG. NullRenderer does the same bookkeeping but refuses
// Capture, so its screenshots end in an error.
Renderer::Renderer(const std::string& assetsDir) : assets_(assetsDir) {}
Renderer::~Renderer() = default;

void Renderer::SetOutputSize(glm::ivec2 pixels) {
  // Both sides end up in 1..kMaxSize: 0x0 becomes 1x1, and 5000x300 becomes 4096x300.
  outputSize_ = glm::clamp(pixels, glm::ivec2(1), glm::ivec2(Texture::kMaxSize));
  SetSurfaceSize(outputSize_);
}

// Clamped on the way in because qualityLevel() uses quality_ as an index without a check.
void Renderer::SetQuality(int index) { quality_ = std::clamp(index, 0, static_cast<int>(QualityLevels().size()) - 1); }

const QualityLevel& Renderer::qualityLevel() const { return QualityLevels()[quality_]; }

void Renderer::Remember(const World& world, const DrawList2D* overlay) {
  lastWorld_ = &world;
  lastOverlay_ = overlay;
  SetSurfaceSize(outputSize_);
}

Result<void> Renderer::Screenshot(const World& world, const DrawList2D* overlay, const std::string& path) {
  auto picture = Capture(world, overlay);
  if (!picture) return Error{picture.error()};
  return WritePng(path, picture->width, picture->height, picture->rgba.data());
}

Result<void> Renderer::Screenshot(const std::string& path) {
  if (!lastWorld_) return Error{"nothing has been rendered yet"};
  return Screenshot(*lastWorld_, lastOverlay_, path);
}

NullRenderer::NullRenderer(const std::string& assetsDir, glm::ivec2 size) : Renderer(assetsDir) { SetOutputSize(size); }

void NullRenderer::Render(const World& world, const DrawList2D* overlay) {
  Remember(world, overlay);
  stats_ = {};
}

Result<Texture> NullRenderer::Capture(const World&, const DrawList2D*) {
  return Error{"no screenshots without a window (headless)"};
}

}  // namespace eng
