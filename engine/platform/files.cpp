// Data-folder files: name checks, whole-file reads, atomic replace-by-rename writes and deletes.
#include "engine/platform/files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace eng {
namespace {

constexpr size_t kMaxNameLength = 255;

std::string ErrnoText(int err) { return std::strerror(err); }

// Owns one descriptor and closes it on scope exit; -1 means nothing is left to close.
class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  // Closing can report a late write error, so the writer closes explicitly.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// One write may take fewer bytes than offered: if 4 of 10 are taken, the loop offers the other 6.
// A call interrupted by a signal is repeated. On false, errno still holds the cause, which the
// caller reads at once.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Makes the rename itself durable; some filesystems refuse fsync on folders, which is harmless.
void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failure is not reported, because the rename or delete has already taken effect by the time
  // this is called.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Files::Files(std::string dataDir) : dir_(std::move(dataDir)) {}

bool Files::IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
  for (char c : name) {
    // Spelled-out ASCII ranges keep the answer independent of the locale and refuse every byte of
    // a non-ASCII UTF-8 character.
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Does not check the name, since Write also passes its dotted temp name, which IsSafeName would
// refuse; public methods check first. An empty folder gives a path relative to the working
// directory.
std::string Files::PathOf(std::string_view name) const {
  if (dir_.empty()) return std::string(name);
  if (dir_.back() == '/') return dir_ + std::string(name);
  return dir_ + "/" + std::string(name);
}

bool Files::Exists(std::string_view name) const {
  if (!IsSafeName(name)) return false;
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts as existing.
  return ::stat(PathOf(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Result<std::string> Files::Read(std::string_view name) const {
  if (!IsSafeName(name)) return Error{fmt::format("refusing to read unsafe file name '{}'", name)};
  return ReadWholeFile(PathOf(name), kDataFileCap);
}

Result<void> Files::Write(std::string_view name, std::string_view bytes) {
  if (!IsSafeName(name)) return Error{fmt::format("refusing to write unsafe file name '{}'", name)};
  std::string path = PathOf(name);
  // A leading dot keeps the temp name outside the safe-name space, so it never clashes with a real file.
  static std::atomic<unsigned> counter{0};
  // The process id separates processes sharing the folder, and the atomic counter separates
  // threads and successive writes within one.
  std::string tempName = fmt::format(".write-{}-{}.tmp", ::getpid(), counter.fetch_add(1));
  std::string tempPath = PathOf(tempName);

  int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Error{fmt::format("cannot write {}: {}", path, ErrnoText(errno))};
  FdCloser closer(fd);
  // The error number arrives by value, read before close and unlink can change errno. Release
  // empties the closer, so the descriptor is not closed a second time.
  auto fail = [&](int err) -> Result<void> {
    ::close(closer.Release());
    ::unlink(tempPath.c_str());
    return Error{fmt::format("cannot write {}: {}", path, ErrnoText(err))};
  };
  if (!WriteAll(fd, bytes)) return fail(errno);
  // The bytes must reach the disk before the rename; otherwise a crash could leave the real name
  // pointing at incomplete contents.
  if (::fsync(fd) != 0) return fail(errno);
  // The descriptor is already given up here even if close fails, so this branch only removes the
  // temp file instead of calling fail.
  if (::close(closer.Release()) != 0) {
    int err = errno;
    ::unlink(tempPath.c_str());
    return Error{fmt::format("cannot write {}: {}", path, ErrnoText(err))};
  }
  // Until this succeeds the target keeps its old bytes, so every earlier failure leaves the
  // previous file intact.
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tempPath.c_str());
    return Error{fmt::format("cannot write {}: {}", path, ErrnoText(err))};
  }
  SyncDirectory(dir_.empty() ? std::string(".") : dir_);
  return {};
}

Result<void> Files::Delete(std::string_view name) {
  if (!IsSafeName(name)) return Error{fmt::format("refusing to delete unsafe file name '{}'", name)};
  std::string path = PathOf(name);
  if (::unlink(path.c_str()) != 0) return Error{fmt::format("cannot delete {}: {}", path, ErrnoText(errno))};
  SyncDirectory(dir_.empty() ? std::string(".") : dir_);
  return {};
}

Result<void> MakeDirectories(const std::string& path) {
  if (path.empty()) return Error{"cannot make a folder with an empty path"};
  std::error_code ec;
  // The error_code form reports failure without throwing, and a folder that already exists is no
  // error.
  std::filesystem::create_directories(path, ec);
  if (ec) return Error{fmt::format("cannot make folder {}: {}", path, ec.message())};
  // create_directories reports success when a non-folder already sits at the path on some libraries.
  if (!std::filesystem::is_directory(path, ec)) {
    return Error{fmt::format("cannot make folder {}: a file is in the way", path)};
  }
  return {};
}

std::string FindAssetsFolder(const std::string& binaryDir) {
  namespace fs = std::filesystem;
  std::vector<fs::path> folders;
  if (!binaryDir.empty()) {
    folders.push_back(fs::path(binaryDir) / "assets");
    // Normalising works on the text alone, turning a/bin/../share into a/share without asking the
    // file system.
    folders.push_back((fs::path(binaryDir) / TR_ASSETS_FROM_BINARY).lexically_normal());
  }
  folders.emplace_back(TR_ASSETS_DIR);
  std::error_code ec;
  // The first match wins, so the order above is the priority. With the error_code form, a folder
  // that cannot be examined counts as not matching.
  for (const fs::path& folder : folders)
    if (fs::is_regular_file(folder / "scenes" / "build.json", ec)) return folder.string();
  return TR_ASSETS_DIR;
}

}  // namespace eng
