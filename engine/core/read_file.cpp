// Capped whole-file reads that refuse folders, FIFOs and devices before reading a byte.
#include "engine/core/read_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace eng {
namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string SizeText(size_t bytes) {
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) return fmt::format("{} MB", bytes >> 20);
  return fmt::format("{} bytes", bytes);
}

struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

}  // namespace

Result<std::string> ReadWholeFile(const std::string& path, size_t maxBytes) {
  // Non-blocking, so opening a FIFO returns at once and fstat can refuse it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Error{fmt::format("cannot read {}: {}", path, ErrnoText(errno))};
  FdCloser closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Error{fmt::format("cannot read {}: {}", path, ErrnoText(errno))};
  if (!S_ISREG(st.st_mode)) return Error{fmt::format("cannot read {}: it is {}", path, KindOf(st.st_mode))};
  auto tooLarge = [&] { return Error{fmt::format("cannot read {}: larger than {}", path, SizeText(maxBytes))}; };
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge();

  // The size can change while reading, so the cap is checked on the bytes actually read too.
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{fmt::format("cannot read {}: {}", path, ErrnoText(errno))};
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) return tooLarge();
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

}  // namespace eng
