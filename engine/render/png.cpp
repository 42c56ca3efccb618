// PNG output with stb_image_write.
#include "engine/render/png.h"

#include <fmt/format.h>

#include "engine/render/texture.h"

// The library's own code is not held to our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_SIMD
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {

// Writes an RGBA picture to a PNG file, checking the arguments first so that a bad size, null
// pixels or an empty path come back as an Error without reaching the library.
Result<void> WritePng(const std::string& path, int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || width > Texture::kMaxSize || height > Texture::kMaxSize || !rgba)
    return Error{fmt::format("{}: cannot write a {}x{} picture", path, width, height)};
  if (path.empty()) return Error{"no file name for the picture"};
  // The last argument is the row stride: rows are packed without padding, so 640 pixels take 2560
  // bytes. The library returns 0 on failure.
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) return Error{path + ": cannot be written"};
  return {};
}

}  // namespace eng
