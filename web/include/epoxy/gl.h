// In the browser, GL is WebGL2 through the toolchain's OpenGL ES 3.0 headers; nothing needs loading, and
// the two questions the engine asks the loader have fixed answers.
#pragma once
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
