#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/posix_path.h"
#include "platform/file_system.h"
#include "platform/posix_platform.h"

namespace kst3x {

namespace {

// How often a waiting run tries again. A whole run takes a few milliseconds,
// most of it flushing files, so a waiter must look that often or it idles
// longer than the run it waits for; a try is one cheap system call.
constexpr std::chrono::milliseconds kRetryEvery{2};

// flock() on the directory itself, so no lock file is ever left behind.
// Closing the descriptor releases the lock.
class PosixDirectoryLock : public DirectoryLock {
 public:
  explicit PosixDirectoryLock(int fd) : fd_(fd) {}
  ~PosixDirectoryLock() override { ::close(fd_); }
  PosixDirectoryLock(const PosixDirectoryLock&) = delete;
  PosixDirectoryLock& operator=(const PosixDirectoryLock&) = delete;

 private:
  int fd_;
};

LockResult Unavailable(std::string reason) {
  return LockResult{LockStatus::Unavailable, nullptr, std::move(reason)};
}

LockResult Unavailable(int err) {
  return Unavailable(std::strerror(err));
}

LockResult NoDirectory() {
  return LockResult{LockStatus::NoDirectory, nullptr, ""};
}

}  // namespace

LockResult PosixLocker::LockDirectory(const std::string& path, std::chrono::milliseconds limit) {
  PosixNameLookup names;
  Resolution where = ResolveDosPath(path, names);
  if (where.kind == Resolution::Unusable) {
    // The run fails with the drive-letter message where it uses the path.
    if (HasDriveLetter(path)) return NoDirectory();
    return Unavailable(where.reason);
  }
  if (where.kind != Resolution::Found) return NoDirectory();
  int fd = ::open(where.hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return NoDirectory();
    return Unavailable(errno);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      return LockResult{LockStatus::Locked, std::make_unique<PosixDirectoryLock>(fd), ""};
    }
    int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK) {
      ::close(fd);
      return Unavailable(err);
    }
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      ::close(fd);
      return LockResult{LockStatus::Busy, nullptr, ""};
    }
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(kRetryEvery, deadline - now));
  }
}

}  // namespace kst3x
