// Natively the model reader links Debian's tinygltf library; the browser has none, so it is compiled here.
// Its picture reading and writing use the engine's stb units (engine/render/stb_image_unit.cpp, png.cpp).
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
