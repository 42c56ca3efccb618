// Makes a file or folder unwritable while alive, as a player's read-only or immutable store would be:
// write permissions off for an ordinary user, the immutable flag for root (whom permissions do not stop).
#pragma once
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace testing_support {

class Unwritable {
 public:
  explicit Unwritable(std::string path) : path_(std::move(path)) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return;
    mode_ = st.st_mode & 07777;
    if (::geteuid() != 0) {
      done_ = ::chmod(path_.c_str(), mode_ & ~0222) == 0;
      return;
    }
    done_ = SetImmutable(true);
  }
  ~Unwritable() { Undo(); }
  Unwritable(const Unwritable&) = delete;
  Unwritable& operator=(const Unwritable&) = delete;

  bool ok() const { return done_; }  // false: this machine cannot make it so
  void Undo() {
    if (!done_) return;
    done_ = false;
    if (::geteuid() != 0)
      ::chmod(path_.c_str(), mode_);
    else
      SetImmutable(false);
  }

 private:
  bool SetImmutable(bool on) {
    int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
  }

  std::string path_;
  mode_t mode_ = 0;
  bool done_ = false;
};

}  // namespace testing_support
