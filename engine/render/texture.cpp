// Picture decoding with stb_image, refusing huge or broken pictures before any large allocation.
#include "engine/render/texture.h"

#include <fmt/format.h>

#include <algorithm>

// The library's own code is not held to our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_SIMD
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace eng {

// Decodes PNG or JPEG bytes into RGBA textures and builds single-colour ones. Decoding goes from
// cheap checks to costly ones: the byte count, then the dimensions in the header, and the full
// decode last, with each failure returned as an error that starts with the texture's name. The
// decoded pixels are copied into the Texture and the library's buffer is released.
Result<std::shared_ptr<Texture>> DecodeTexture(std::string_view bytes, std::string name, int maxSide) {
  maxSide = std::min(maxSide, Texture::kMaxSize);
  // The 64 MiB cap also keeps the size within an int for the cast below.
  if (bytes.empty() || bytes.size() > (64u << 20)) return Error{name + ": not a picture"};
  auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &channels)) return Error{name + ": not a PNG or JPEG picture"};
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
    return Error{fmt::format("{}: {}x{} is larger than {}x{}", name, w, h, maxSide, maxSide)};
  // The 4 asks for RGBA whatever the picture holds; channels still reports the picture's own
  // count.
  stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
  if (!pixels) return Error{fmt::format("{}: broken picture ({})", name, stbi_failure_reason())};
  auto t = std::make_shared<Texture>();
  t->name = std::move(name);
  t->width = w;
  t->height = h;
  t->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return t;
}

std::shared_ptr<Texture> SolidTexture(std::string name, int width, int height, uint32_t rgba) {
  auto t = std::make_shared<Texture>();
  t->name = std::move(name);
  t->width = width;
  t->height = height;
  t->rgba.resize(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < t->rgba.size(); i += 4) {
    // Red sits in the top byte: 0xFF8000FF fills each pixel with 255, 128, 0, 255.
    t->rgba[i] = static_cast<uint8_t>(rgba >> 24);
    t->rgba[i + 1] = static_cast<uint8_t>(rgba >> 16);
    t->rgba[i + 2] = static_cast<uint8_t>(rgba >> 8);
    t->rgba[i + 3] = static_cast<uint8_t>(rgba);
  }
  return t;
}

}  // namespace eng
