// Feeds bytes to the picture decoder, at the engine's size limit and at the promotion icon's.
#include <string_view>

#include "engine/render/texture.h"
#include "tests/fuzz/targets.h"

void FuzzImage(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (int side : {eng::Texture::kMaxSize, 64}) {
    auto texture = eng::DecodeTexture(bytes, "fuzz.png", side);
    if (!texture) continue;
    const eng::Texture& t = **texture;
    // A decoded picture must be as large as it says, within the limit asked for.
    if (t.width < 1 || t.height < 1 || t.width > side || t.height > side ||
        t.rgba.size() != static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4)
      __builtin_trap();
  }
}
