#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix_retry.h"
#include "platform/posix_path.h"
#include "platform/file_system.h"
#include "platform/posix_platform.h"

#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace kst3x {

namespace {

// Once the limit has passed, the timer keeps firing this often: a signal that
// arrives just before flock() sleeps is then followed by one that wakes it.
constexpr long kRepeatNanoseconds = 5'000'000;

// flock() on the directory itself, so no lock file is ever left behind.
// Closing the descriptor releases the lock.
class PosixDirectoryLock : public DirectoryLock {
 public:
  PosixDirectoryLock(int fd, std::string hostPath) : fd_(fd), hostPath_(std::move(hostPath)) {}
  ~PosixDirectoryLock() override { ::close(fd_); }
  PosixDirectoryLock(const PosixDirectoryLock&) = delete;
  PosixDirectoryLock& operator=(const PosixDirectoryLock&) = delete;

  const std::string& Folder() const override { return hostPath_; }
  bool FlushFolder() override { return Retried(::fsync, fd_) == 0; }

 private:
  int fd_;
  std::string hostPath_;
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
  int fd = Retried(::open, where.hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return NoDirectory();
    return Unavailable(errno);
  }
  auto give = [fd](LockResult result) {
    if (result.status != LockStatus::Locked) ::close(fd);
    return result;
  };
  auto locked = [fd, &where] {
    return LockResult{LockStatus::Locked,
                      std::make_unique<PosixDirectoryLock>(fd, std::move(where.hostPath)), ""};
  };
  // Most runs find the lock free; only a waiter pays for the alarm.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return locked();
  if (errno != EWOULDBLOCK && errno != EINTR) return give(Unavailable(errno));
  if (limit <= std::chrono::milliseconds::zero()) return give({LockStatus::Busy, nullptr, ""});

  // The kernel queues the waiters and wakes one when the holder lets go; the
  // alarm ends the wait at the limit.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  ThreadAlarm alarm(limit);
  if (alarm.Error() != 0) return give(Unavailable(alarm.Error()));
  for (;;) {
    if (::flock(fd, LOCK_EX) == 0) return locked();
    if (errno != EINTR) return give(Unavailable(errno));
    if (std::chrono::steady_clock::now() >= deadline) return give({LockStatus::Busy, nullptr, ""});
  }
}

}  // namespace kst3x
