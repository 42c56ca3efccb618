// Capped whole-file reads: what is read, and what is refused with the file named before a byte is read.
#include "engine/core/read_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/support.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Makes the thing to read inside `dir` and returns its path.
using Maker = std::string (*)(const std::string& dir);

std::string WriteBytes(const std::string& dir, size_t size) {
  std::string path = dir + "/file.bin";
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
  return path;
}

struct ReadCase {
  const char* name;
  Maker make;
  bool ok;
  const char* errorPart;  // besides the path, which every error holds
};

const std::vector<ReadCase> kReadCases = {
    {"Normal", [](const std::string& d) { return WriteBytes(d, 100); }, true, ""},
    {"Empty", [](const std::string& d) { return WriteBytes(d, 0); }, true, ""},
    {"ExactlyTheCap", [](const std::string& d) { return WriteBytes(d, 1000); }, true, ""},
    {"OneByteOverTheCap", [](const std::string& d) { return WriteBytes(d, 1001); }, false, "larger than 1000 bytes"},
    {"Missing", [](const std::string& d) { return d + "/missing.json"; }, false, "No such file"},
    {"Folder",
     [](const std::string& d) {
       fs::create_directory(d + "/sub");
       return d + "/sub";
     },
     false, "a folder"},
    // No writer ever opens it: a plain open would wait forever.
    {"Fifo",
     [](const std::string& d) {
       std::string path = d + "/pipe";
       EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
       return path;
     },
     false, "a FIFO"},
    {"EndlessDevice", [](const std::string&) { return std::string("/dev/zero"); }, false, "a device"},
};

TEST(ReadWholeFileTest, ReadsRegularFilesUpToTheCapAndRefusesTheRest) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    std::string path = c.make(dir.path());
    Result<std::string> read = ReadWholeFile(path, 1000);
    if (c.ok) {
      ASSERT_TRUE(read.ok()) << read.error();
      EXPECT_EQ(read->size(), fs::file_size(path));
      continue;
    }
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().find(path), std::string::npos) << read.error();
    EXPECT_NE(read.error().find(c.errorPart), std::string::npos) << read.error();
  }
}

TEST(ReadWholeFileTest, KeepsBinaryBytesWhole) {
  testing_support::TempDir dir;
  std::string bytes("a\0b\xff\n", 5);
  std::ofstream(dir.File("blob"), std::ios::binary) << bytes;
  EXPECT_EQ(ReadWholeFile(dir.File("blob"), kImageFileCap).value(), bytes);
}

}  // namespace
}  // namespace eng
