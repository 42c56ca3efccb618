// The OpenGL renderer (ES 3.0 or desktop 3.3 core). Make it while the window's context is current and
// destroy it before the window.
#pragma once
#include <memory>
#include <string>

#include "engine/render/renderer.h"

namespace eng {

// Fails with the driver's message when the context is too old or a program does not build.
Result<std::unique_ptr<Renderer>> CreateGlRenderer(const std::string& assetsDir, glm::ivec2 outputSize);

}  // namespace eng
