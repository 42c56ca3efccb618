// Whole-file reads, atomic writes and deletes of plain-named files inside the data folder; where the assets are.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/read_file.h"
#include "engine/core/result.h"

namespace eng {

class Files {
 public:
  explicit Files(std::string dataDir);

  // A plain file name: 1..255 chars of letters, digits, '.', '_', '-'; not starting with '.'.
  // This rules out "/", "\\", ".", ".." and hidden files, so a name can never leave the folder.
  static bool IsSafeName(std::string_view name);

  // True for an existing regular file; false for unsafe names.
  bool Exists(std::string_view name) const;
  // Raw bytes (at most kDataFileCap); an error naming the file for unsafe names, missing files or read failures.
  Result<std::string> Read(std::string_view name) const;
  // Atomic: a temp file in the same folder is written, fsynced and renamed over the target,
  // so readers see either the old or the new bytes, never a mix.
  Result<void> Write(std::string_view name, std::string_view bytes);
  // Removes the file; an error naming it for unsafe names, a missing file or a refusal.
  Result<void> Delete(std::string_view name);

  const std::string& dir() const { return dir_; }

 private:
  std::string PathOf(std::string_view name) const;

  std::string dir_;
};

// Makes the folder (and parents) if missing; an error with the path when impossible.
Result<void> MakeDirectories(const std::string& path);

// The game's assets, the first folder of these that holds a build order (scenes/build.json): "assets" beside
// the binary, the installed one reached from the binary through the install prefix (so an unpacked package
// works wherever it lies), the source tree's. None: the source tree's, whose loading then names what is missing.
std::string FindAssetsFolder(const std::string& binaryDir);

}  // namespace eng
