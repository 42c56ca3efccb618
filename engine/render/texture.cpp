// Picture decoding with stb_image, refusing huge or broken pictures before any large allocation.
#include "engine/render/texture.h"

#include <fmt/format.h>

#include <algorithm>

#include <stb/stb_image.h>  // its code is compiled in stb_image_unit.cpp

namespace eng {

namespace {
// The decoder grows its buffer by what each PNG chunk claims before reading it, so a few bytes claiming a
// gigabyte would allocate one: every chunk up to the end one must lie inside the file.
bool PngChunksFit(std::string_view bytes) {
  if (bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return true;  // not a PNG
  for (size_t at = 8; at < bytes.size();) {
    if (bytes.size() - at < 12) return false;
    uint32_t length = 0;
    for (size_t i = 0; i < 4; ++i) length = length << 8 | static_cast<uint8_t>(bytes[at + i]);
    if (length > bytes.size() - at - 12) return false;
    if (bytes.substr(at + 4, 4) == "IEND") return true;
    at += 12 + length;
  }
  return false;
}

// The decoder trusts a Huffman table's code counts, and more than 256 codes overrun its tables. It reads the
// tables after every 0xFF 0xC4 it meets (zeros past the end of the file, and on past a short segment), so
// every such place is read the same way here.
bool JpegTablesFit(std::string_view bytes) {
  auto at = [&bytes](size_t i) -> size_t { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0; };
  size_t start = 0;
  while (at(start) == 0xFF) ++start;  // fill bytes may come before the start marker too
  if (start == 0 || at(start) != 0xD8) return true;  // not a JPEG
  for (size_t i = start + 1; i + 1 < bytes.size(); ++i) {
    if (at(i) != 0xFF || at(i + 1) != 0xC4) continue;
    long left = static_cast<long>(at(i + 2) << 8 | at(i + 3)) - 2;
    for (size_t t = i + 4; left > 0 && t < bytes.size();) {
      size_t codes = 0;
      for (size_t k = 1; k <= 16; ++k) codes += at(t + k);
      if (codes > 256) return false;
      left -= static_cast<long>(17 + codes);
      t += 17 + codes;
    }
  }
  return true;
}
}  // namespace

Result<std::shared_ptr<Texture>> DecodeTexture(std::string_view bytes, std::string name, int maxSide) {
  maxSide = std::min(maxSide, Texture::kMaxSize);
  if (bytes.empty() || bytes.size() > (64u << 20)) return Error{name + ": not a picture"};
  auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // Before the header is read too: reading it may build the code tables.
  if (!PngChunksFit(bytes)) return Error{name + ": broken picture (a PNG chunk runs past the end of the file)"};
  if (!JpegTablesFit(bytes)) return Error{name + ": broken picture (a JPEG code table of more than 256 codes)"};
  if (!stbi_info_from_memory(data, len, &w, &h, &channels)) return Error{name + ": not a PNG or JPEG picture"};
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
    return Error{fmt::format("{}: {}x{} is larger than {}x{}", name, w, h, maxSide, maxSide)};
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
