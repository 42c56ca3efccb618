// Natively the model reader links Debian's tinygltf library; the browser has none, so it is compiled here.
// Pictures decode through the engine's stb_image (engine/render/texture.cpp); models are never written.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>
