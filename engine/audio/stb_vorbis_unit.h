// The stb_vorbis decoder from libstb-dev, compiled into the engine once (ogg_decode.cpp includes it).
// Marked as a system header so its own warnings do not fail the -Werror build.
#pragma once
#pragma GCC system_header

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
