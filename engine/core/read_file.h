// The one way to read a whole file that comes from outside: scenes, templates, input scripts, lists, pictures,
// sounds, fonts. A size cap per kind keeps a huge file or an endless device from exhausting memory.
#pragma once
#include <cstddef>
#include <string>

#include "engine/core/result.h"

namespace eng {

inline constexpr size_t kSceneFileCap = size_t{64} << 20;  // scenes, templates, materials, the build order
inline constexpr size_t kInputScriptCap = size_t{16} << 20;
inline constexpr size_t kListFileCap = size_t{4} << 20;  // the promotion address list
inline constexpr size_t kImageFileCap = size_t{64} << 20;
inline constexpr size_t kSoundFileCap = size_t{64} << 20;
inline constexpr size_t kFontFileCap = size_t{32} << 20;
inline constexpr size_t kDataFileCap = size_t{64} << 20;  // anything read back from the data folder

// The bytes of a regular file of at most maxBytes; an error naming the file when it is missing, a folder,
// a FIFO or device, or larger than the cap. A FIFO is refused without waiting for a writer.
Result<std::string> ReadWholeFile(const std::string& path, size_t maxBytes);

}  // namespace eng
