// Pictures decoded on a thread of the decoder's own, so the frame that asks never pays for the decoding.
// Like downloads, results reach their jobs only inside Poll, in the order asked; the pixels come ready
// for the renderer to upload on the main thread.
#pragma once
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace eng {

struct DecodeJob {
  std::string name;
  bool done = false;
  std::shared_ptr<Texture> texture;  // on success
  std::string error;                 // why not, as DecodeTexture says it

  bool ok() const { return done && texture != nullptr; }
};

class TextureDecoder {
 public:
  TextureDecoder();
  ~TextureDecoder();  // finishes only the picture in hand; the rest end with the error "cancelled"
  TextureDecoder(const TextureDecoder&) = delete;
  TextureDecoder& operator=(const TextureDecoder&) = delete;

  // The same checks and caps as DecodeTexture.
  std::shared_ptr<const DecodeJob> Decode(std::string bytes, std::string name, int maxSide = Texture::kMaxSize);
  // Hands over what is decoded. Never waits for the decoding (without threads it decodes one picture here).
  void Poll();
  int active() const;  // jobs not done yet

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
