// Pictures: decoded RGBA pixels on the CPU, uploaded by the renderer on first use.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace eng {

class Texture {
 public:
  static constexpr int kMaxSize = 4096;  // pictures larger than this on either side are refused

  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows from the top
  bool smooth = true;         // linear filtering; false for pixel art and glyph-free masks
  uint32_t version = 1;       // bumped when the pixels change, so the renderer uploads again

  // The renderer's handle for this texture (0 = not uploaded yet); only the renderer touches it.
  mutable uint32_t gpuHandle = 0;
  mutable uint32_t gpuVersion = 0;
};

// PNG or JPEG bytes; corrupt data or a picture over maxSide (never more than kMaxSize) on either side
// is an error, never a crash. The size comes from the header, so a refused picture is never decoded.
Result<std::shared_ptr<Texture>> DecodeTexture(std::string_view bytes, std::string name,
                                               int maxSide = Texture::kMaxSize);
// A solid colour, for placeholders and tests.
std::shared_ptr<Texture> SolidTexture(std::string name, int width, int height, uint32_t rgba);

}  // namespace eng
