// Writing RGBA pictures as PNG files (screenshots).
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/result.h"

namespace eng {

// `rgba` holds width * height * 4 bytes, rows from the top. Sizes past Texture::kMaxSize are refused.
Result<void> WritePng(const std::string& path, int width, int height, const uint8_t* rgba);

}  // namespace eng
