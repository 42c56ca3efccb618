// The picture decoder's code. Built with wrapping signed arithmetic (CMakeLists.txt): its JPEG transform
// overflows on hostile pictures, which then only garbles pixels instead of being undefined.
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
