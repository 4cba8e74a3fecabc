// The node lock on POSIX: an open-file-description lock on one byte of the
// lock file in the data directory, the byte the Windows build locks with
// LockFileEx. The lock belongs to the descriptor, so closing it (or the end
// of the process, however it ends) lets the next run in; and it conflicts with
// the record locks wine takes for a Windows build on the same file, so Linux
// and Windows nodes of one board take turns. The folder itself is never
// locked: anyone who may read it could hold such a lock and stop every call.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/posix_retry.h"
#include "platform/file_system.h"
#include "platform/posix_path.h"
#include "platform/posix_platform.h"

#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace kst3x {

namespace {

// Once the limit has passed, the timer keeps firing this often: a signal that
// arrives just before fcntl() sleeps is then followed by one that wakes it.
constexpr long kRepeatNanoseconds = 5'000'000;

// Closes its descriptor unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The lock file's descriptor holds the lock; the folder's flushes the folder.
class PosixDirectoryLock : public DirectoryLock {
 public:
  PosixDirectoryLock(int folder, int file, std::string hostPath)
      : folder_(folder), file_(file), hostPath_(std::move(hostPath)) {}
  ~PosixDirectoryLock() override {
    ::close(file_);
    ::close(folder_);
  }
  PosixDirectoryLock(const PosixDirectoryLock&) = delete;
  PosixDirectoryLock& operator=(const PosixDirectoryLock&) = delete;

  const std::string& Folder() const override { return hostPath_; }
  /// False for a folder opened only to be searched (O_PATH), which cannot be flushed.
  bool FlushFolder() override { return Retried(::fsync, folder_) == 0; }

 private:
  int folder_;
  int file_;
  std::string hostPath_;
};

LockResult Result(LockStatus status, std::string reason = "", std::string path = "") {
  return LockResult{status, nullptr, std::move(reason), std::move(path)};
}

// The file system answers that it has no such locks at all (EINVAL: a kernel
// before open-file-description locks).
bool OffersNoLocks(int err) {
  return err == ENOLCK || err == EOPNOTSUPP || err == ENOTSUP || err == ENOSYS || err == EINVAL;
}

// The user who owns `name` in the folder, by name where the system knows one.
std::string OwnerOf(int folder, const std::string& name) {
  struct stat info {};
  if (Retried(::fstatat, folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return "unknown";
  std::vector<char> buf(16384);
  struct passwd entry {
  }, *found = nullptr;
  if (::getpwuid_r(info.st_uid, &entry, buf.data(), buf.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return "uid " + std::to_string(info.st_uid);
}

// The lock file's owner and group are the folder's, as far as this run may
// give them (only the superuser gives a file away), and its mode lets in
// whoever may write the folder, so that a run by hand as root or by another
// node's user never keeps the host's user out. Others who may write the
// folder could delete the file anyway.
void Dress(int fd, const struct stat& folder) {
  uid_t owner = ::geteuid() == 0 ? folder.st_uid : static_cast<uid_t>(-1);
  (void)::fchown(fd, owner, folder.st_gid);  // a group the user is not in stays its own
  mode_t mode = (folder.st_mode & S_IWOTH) != 0   ? 0666
                : (folder.st_mode & S_IWGRP) != 0 ? 0660
                                                  : 0600;
  (void)::fchmod(fd, mode);
}

// Creates the lock file `name`, dressed before any other run can open it:
// an unnamed file linked into place, where the system has those, else an
// exclusive create. -1 with errno set when it cannot (EEXIST: another run
// created it first).
int CreateLockFile(int folder, const std::string& name, const struct stat& folderInfo) {
  Descriptor fd(Retried(::openat, folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (fd.get() >= 0) {
    Dress(fd.get(), folderInfo);
    std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    if (Retried(::linkat, AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return fd.release();
    }
    if (errno == EEXIST) return -1;
    // No /proc, or a file system that links no unnamed file: created by name.
    // A refused unnamed file is tried by name too: that answer is the folder's.
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != EACCES &&
             errno != EPERM) {
    return -1;
  }
  fd = Retried(::openat, folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               0600);
  if (fd.get() >= 0) Dress(fd.get(), folderInfo);
  return fd.release();
}

// The lock file `name` in the folder, open for writing (a write lock needs
// it), or why not. A file that is there but cannot be opened is never
// replaced: a replaced file would let two runs hold the lock at once.
LockResult OpenLockFile(int folder, const std::string& name, const std::string& dosPath, int& fd) {
  struct stat folderInfo {};
  if (Retried(::fstat, folder, &folderInfo) != 0) {
    return Result(LockStatus::Failed, std::strerror(errno));
  }
  auto refused = [&](const std::string& why) {
    return Result(LockStatus::Failed,
                  why + " (the lock file belongs to " + OwnerOf(folder, name) + ")", dosPath);
  };
  // A file removed between a failed create and the open is looked for again.
  for (int tries = 0; tries < 8; ++tries) {
    fd = Retried(::openat, folder, name.c_str(),
                 O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = CreateLockFile(folder, name, folderInfo);
      if (fd < 0 && errno == EEXIST) continue;
      // A folder that takes no new file takes none of the run's files either,
      // so no count can be lost there without the lock.
      if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        return Result(LockStatus::Unavailable, std::strerror(errno));
      }
      if (fd < 0) return Result(LockStatus::Failed, std::strerror(errno), dosPath);
    }
    if (fd < 0) return refused(errno == ELOOP ? "Not a regular file" : std::strerror(errno));
    struct stat info {};
    if (Retried(::fstat, fd, &info) != 0) {
      int err = errno;
      ::close(fd);
      fd = -1;
      return Result(LockStatus::Failed, std::strerror(err), dosPath);
    }
    if (!S_ISREG(info.st_mode)) {
      ::close(fd);
      fd = -1;
      return refused("Not a regular file");
    }
    return Result(LockStatus::Locked);
  }
  return Result(LockStatus::Failed, std::strerror(ENOENT), dosPath);
}

void Interrupted(int) {}

// An alarm for the calling thread alone: while alive, SIGALRM interrupts its
// blocking system calls (no SA_RESTART) from `limit` on, and every few
// milliseconds after that. The previous handler comes back when it ends.
class ThreadAlarm {
 public:
  explicit ThreadAlarm(std::chrono::milliseconds limit) {
    struct sigaction action {};
    action.sa_handler = Interrupted;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGALRM, &action, &previous_) != 0) {
      error_ = errno;
      return;
    }
    installed_ = true;
    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGALRM;
    event.sigev_notify_thread_id = ::gettid();
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) {
      error_ = errno;
      return;
    }
    armed_ = true;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
    itimerspec when{};
    when.it_value.tv_sec = seconds.count();
    when.it_value.tv_nsec = std::chrono::nanoseconds(limit - seconds).count();
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
    when.it_interval.tv_nsec = kRepeatNanoseconds;
    if (::timer_settime(timer_, 0, &when, nullptr) != 0) error_ = errno;
  }
  ~ThreadAlarm() {
    // A signal raised before the timer is gone has been delivered by the
    // time timer_delete() returns, so the old handler never sees it.
    if (armed_) ::timer_delete(timer_);
    if (installed_) ::sigaction(SIGALRM, &previous_, nullptr);
  }
  ThreadAlarm(const ThreadAlarm&) = delete;
  ThreadAlarm& operator=(const ThreadAlarm&) = delete;

  /// 0, or the errno of the step that failed to set the alarm.
  int Error() const { return error_; }

 private:
  struct sigaction previous_ {};
  timer_t timer_{};
  bool installed_ = false;
  bool armed_ = false;
  int error_ = 0;
};

// Locks the lock byte of `fd`, waiting (F_OFD_SETLKW) or not; 0 or the errno.
int LockByte(int fd, bool wait) {
  struct flock byte {};
  byte.l_type = F_WRLCK;
  byte.l_whence = SEEK_SET;
  byte.l_start = kLockedByte;
  byte.l_len = 1;
  return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &byte) == 0 ? 0 : errno;
}

}  // namespace

LockResult PosixLocker::LockDirectory(const std::string& path, std::chrono::milliseconds limit) {
  PosixNameLookup names;
  Resolution where = ResolveDosPath(path, names);
  if (where.kind == Resolution::Unusable) {
    // The run fails with the drive-letter message where it uses the path.
    if (HasDriveLetter(path)) return Result(LockStatus::NoDirectory);
    return Result(LockStatus::Failed, where.reason, path);
  }
  if (where.kind != Resolution::Found) return Result(LockStatus::NoDirectory);
  const std::string dir = Listable(where.hostPath);
  // A folder that may be searched but not read still holds the lock file.
  Descriptor folder(Retried(::open, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0 && errno == EACCES) {
    folder = Retried(::open, dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (folder.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Result(LockStatus::NoDirectory);
    return Result(LockStatus::Failed, std::strerror(errno), path);
  }
  // The lock file by the name Windows would find too, whatever its case.
  std::string name = kNodeLockFile;
  Resolution file = ResolveDosPath(LockFilePath(path), names);
  if (file.kind == Resolution::Found) name = file.hostPath.substr(file.hostPath.rfind('/') + 1);
  const std::string dosPath = LockFilePath(path);

  int fd = -1;
  LockResult opened = OpenLockFile(folder.get(), name, dosPath, fd);
  if (opened.status != LockStatus::Locked) return opened;
  Descriptor lockFile(fd);
  auto locked = [&] {
    return LockResult{LockStatus::Locked,
                      std::make_unique<PosixDirectoryLock>(folder.release(), lockFile.release(),
                                                           std::move(where.hostPath)),
                      "", ""};
  };
  auto failed = [&](int err) {
    if (OffersNoLocks(err)) return Result(LockStatus::Unavailable, std::strerror(err));
    return Result(LockStatus::Failed, std::strerror(err), dosPath);
  };
  // Most runs find the lock free; only a waiter pays for the alarm.
  int err = LockByte(lockFile.get(), false);
  if (err == 0) return locked();
  if (err != EAGAIN && err != EACCES && err != EINTR) return failed(err);
  if (limit <= std::chrono::milliseconds::zero()) return Result(LockStatus::Busy);

  // The kernel queues the waiters and wakes one when the holder lets go; the
  // alarm ends the wait at the limit.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  ThreadAlarm alarm(limit);
  if (alarm.Error() != 0) return Result(LockStatus::Failed, std::strerror(alarm.Error()), dosPath);
  for (;;) {
    err = LockByte(lockFile.get(), true);
    if (err == 0) return locked();
    if (err != EINTR) return failed(err);
    if (std::chrono::steady_clock::now() >= deadline) return Result(LockStatus::Busy);
  }
}

}  // namespace kst3x
