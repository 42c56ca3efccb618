// Tests for data-folder files: name rules, binary round trips, atomic replace and refusals.
#include "engine/platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/common/support.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using TempFolder = testing_support::TempDir;

// Lists one level only, folders included. The order of a directory iterator is unspecified, so
// callers expecting several names sort the result first.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

// The s suffix on the name with an embedded NUL matters: a plain literal would end at the NUL and
// become the valid name "a". The 256 character name is one above the longest accepted length, 255.
const std::vector<std::string> kUnsafeNames = {
    "",          ".",           "..",    ".hidden", "a/b",       "..\\x",       "a\\b",
    "../escape", "/etc/passwd", "a\0b"s, "a b",     "caf\u00e9", "name:stream", std::string(256, 'n'),
};

TEST(FilesTest, IsSafeName) {
  // Dots are refused at the front of a name but accepted inside it and at its end, as "a..b" and
  // "trailing." show.
  for (const std::string& good :
       {"com.example.app.png"s, "a_b-1"s, "x"s, "a..b"s, "trailing."s, "UPPER-lower_09"s, std::string(255, 'n')}) {
    EXPECT_TRUE(Files::IsSafeName(good)) << good;
  }
  for (const std::string& bad : kUnsafeNames) EXPECT_FALSE(Files::IsSafeName(bad)) << bad;
}

TEST(FilesTest, WriteThenReadRoundTripsBinary) {
  TempFolder dir;
  Files files(dir.path());
  std::string binary;
  // Three rounds of all 256 byte values, 768 bytes, include line endings and NULs, so text-mode
  // translation or C string handling would alter them.
  for (int i = 0; i < 3 * 256; ++i) binary.push_back(static_cast<char>(i % 256));  // NULs included
  EXPECT_FALSE(files.Exists("blob.bin"));

  // Both contents go to the same name, so the second pass also checks that nothing of the first
  // remains.
  for (const std::string& bytes : {binary, ""s}) {
    SCOPED_TRACE(bytes.size());
    ASSERT_TRUE(files.Write("blob.bin", bytes).ok());
    EXPECT_TRUE(files.Exists("blob.bin"));
    Result<std::string> read = files.Read("blob.bin");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), bytes);
  }
}

TEST(FilesTest, WriteReplacesAtomicallyWithoutLeftovers) {
  TempFolder dir;
  Files files(dir.path());
  // Longer than its replacement on purpose: writing over it without truncating would leave a tail
  // after "new".
  ASSERT_TRUE(files.Write("save.json", "a much longer old version of the file").ok());
  ASSERT_TRUE(files.Write("other.txt", "untouched").ok());
  ASSERT_TRUE(files.Write("save.json", "new").ok());

  EXPECT_EQ(files.Read("save.json").value(), "new");
  EXPECT_EQ(files.Read("other.txt").value(), "untouched");
  // The whole folder is listed because a temporary file left by the replacement would show up only
  // here.
  auto names = Listing(dir.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"other.txt", "save.json"}));
}

TEST(FilesTest, FailuresNameTheFile) {
  TempFolder dir;
  Files files(dir.path());
  Result<std::string> missing = files.Read("missing.txt");
  ASSERT_FALSE(missing.ok());
  // The full path is expected in the message, not just the name passed in.
  EXPECT_NE(missing.error().find(dir.path() + "/missing.txt"), std::string::npos) << missing.error();
  EXPECT_FALSE(files.Exists("missing.txt"));

  // A folder is not a file to read.
  fs::create_directory(dir.path() + "/sub");
  EXPECT_FALSE(files.Exists("sub"));
  EXPECT_FALSE(files.Read("sub").ok());

  // Constructing Files on a folder that doesn't exist neither fails here nor creates it; the
  // problem appears as the error of Write.
  Files nowhere(dir.path() + "/no-such-folder");
  Result<void> written = nowhere.Write("a.txt", "x");
  ASSERT_FALSE(written.ok());
  EXPECT_NE(written.error().find("no-such-folder/a.txt"), std::string::npos) << written.error();
}

TEST(FilesTest, UnsafeNamesAreRefusedByEveryCall) {
  TempFolder parent;
  std::string inner = parent.path() + "/data";
  fs::create_directory(inner);
  // Seen from the data folder this is "../escape", one of the unsafe names. Since it really
  // exists, an Exists, Read or Delete that let the name through would succeed and be noticed.
  std::ofstream(parent.path() + "/escape") << "outside";
  Files files(inner);

  for (const std::string& name : kUnsafeNames) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(files.Exists(name));
    EXPECT_FALSE(files.Read(name).ok());
    EXPECT_FALSE(files.Write(name, "payload").ok());
    EXPECT_FALSE(files.Delete(name).ok());
  }
  // A refused write must leave nothing behind, neither in the data folder nor, as the next check
  // shows, beside it.
  EXPECT_TRUE(Listing(inner).empty());
  auto outside = Listing(parent.path());
  std::sort(outside.begin(), outside.end());
  EXPECT_EQ(outside, (std::vector<std::string>{"data", "escape"}));
}

TEST(FilesTest, DeleteRemovesOnlyTheNamedFile) {
  TempFolder dir;
  Files files(dir.path());
  ASSERT_TRUE(files.Write("icon.png", "png").ok());
  ASSERT_TRUE(files.Write("keep.png", "png").ok());
  fs::create_directory(dir.path() + "/sub");

  Result<void> deleted = files.Delete("icon.png");
  ASSERT_TRUE(deleted.ok()) << deleted.error();
  EXPECT_FALSE(files.Exists("icon.png"));
  EXPECT_TRUE(files.Exists("keep.png"));

  // Three ways to have no file to delete: already deleted, never written, and a folder. The folder
  // is empty, which std::filesystem::remove would delete, so it has to be turned down explicitly.
  for (const char* name : {"icon.png", "never-there.png", "sub"}) {
    SCOPED_TRACE(name);
    Result<void> again = files.Delete(name);
    ASSERT_FALSE(again.ok());
    EXPECT_NE(again.error().find(dir.path() + "/" + name), std::string::npos) << again.error();
  }
  EXPECT_TRUE(fs::is_directory(dir.path() + "/sub"));
  Result<void> unsafe = files.Delete("../keep.png");
  ASSERT_FALSE(unsafe.ok());
  // For a refused name the message quotes the name as given, unlike the failures above, which
  // carry the full path.
  EXPECT_NE(unsafe.error().find("'../keep.png'"), std::string::npos) << unsafe.error();
}

TEST(MakeDirectoriesTest, MakesNestedFoldersOrExplainsWhyNot) {
  TempFolder dir;
  std::string nested = dir.path() + "/a/b/c";
  ASSERT_TRUE(MakeDirectories(nested).ok());
  EXPECT_TRUE(fs::is_directory(nested));
  // An existing folder counts as success, so callers can ask for it on every start.
  EXPECT_TRUE(MakeDirectories(nested).ok());  // already there

  // The temporary stream closes at the end of this statement, so the file is complete before the
  // loop uses it.
  std::ofstream(dir.path() + "/file") << "x";
  // A file stands where the folder should be in the first case, and where its parent should be in
  // the second.
  for (const std::string& impossible : {dir.path() + "/file", dir.path() + "/file/below"}) {
    Result<void> made = MakeDirectories(impossible);
    ASSERT_FALSE(made.ok()) << impossible;
    EXPECT_NE(made.error().find(impossible), std::string::npos) << made.error();
  }
  EXPECT_FALSE(MakeDirectories("").ok());
}

// A build runs beside its source tree, a copied folder with "assets" beside the binary, an unpacked or installed
// package from the share folder its binary reaches; a folder without a build order does not count.
TEST(FindAssetsFolderTest, BesideTheBinaryThenTheInstalledShareThenTheSourceTree) {
  // The candidates are created from lowest to highest precedence, and each new one must take over
  // from the last. Reordering these steps would hide which rule decided the answer.
  TempFolder root;
  // Creates the build order file, which is what makes a folder count as assets.
  auto makeAssets = [](const fs::path& folder) {
    fs::create_directories(folder / "scenes");
    std::ofstream(folder / "scenes" / "build.json") << "[]";
  };
  const fs::path bin = fs::path(root.path()) / "usr" / "games";
  // The normalization is purely textual: it removes the ".." parts so the result can be compared
  // as a string, and it works before the folder exists.
  const fs::path installed = (bin / TR_ASSETS_FROM_BINARY).lexically_normal();
  fs::create_directories(bin);
  EXPECT_EQ(FindAssetsFolder(bin.string()), TR_ASSETS_DIR) << "nothing there: the source tree";
  EXPECT_EQ(FindAssetsFolder(""), TR_ASSETS_DIR) << "no binary folder known";

  // The folder exists now but holds no build order yet, so the answer must stay the source tree.
  fs::create_directories(installed);
  EXPECT_EQ(FindAssetsFolder(bin.string()), TR_ASSETS_DIR) << "an empty folder is no assets";
  makeAssets(installed);
  EXPECT_EQ(FindAssetsFolder(bin.string()), installed.string());
  EXPECT_EQ(FindAssetsFolder(bin.string() + "/"), installed.string()) << "SDL's base path ends in a slash";
  EXPECT_EQ(installed.string(), root.path() + "/usr/share/games/target-range/assets");

  // The installed folder is still valid at this point, so this shows precedence and not just a
  // fallback.
  makeAssets(bin / "assets");
  EXPECT_EQ(FindAssetsFolder(bin.string()), (bin / "assets").string()) << "the binary's own folder comes first";
}

}  // namespace
}  // namespace eng
