// The node lock on Windows. A folder cannot be locked, so runs lock a byte of
// a lock file in it. LockFileEx is asked not to wait: a contested lock is
// tried again with a short backoff, which also keeps the 30-second limit
// without a waiting thread (and wine never completes a contested overlapped
// lock). Closing the handle releases the lock; the file stays for the next run.
#include <algorithm>
#include <thread>

#include "platform/win_error.h"
#include "platform/win_platform.h"
#include "platform/win_text.h"
#include "platform/win_windows.h"

namespace kst3x {

namespace {

constexpr std::chrono::milliseconds kFirstRetry{1};
constexpr std::chrono::milliseconds kLongestRetry{16};

class WinDirectoryLock : public DirectoryLock {
 public:
  WinDirectoryLock(HANDLE h, std::string folder) : h_(h), folder_(std::move(folder)) {}
  ~WinDirectoryLock() override {
    OVERLAPPED at{};
    ::UnlockFileEx(h_, 0, 1, 0, &at);
    ::CloseHandle(h_);
  }
  WinDirectoryLock(const WinDirectoryLock&) = delete;
  WinDirectoryLock& operator=(const WinDirectoryLock&) = delete;

  const std::string& Folder() const override { return folder_; }
  /// The handle is the lock file's, not the folder's; moves are written
  /// through as they are made, so there is nothing to flush through it.
  bool FlushFolder() override { return false; }

 private:
  HANDLE h_;
  std::string folder_;
};

LockResult Unavailable(DWORD err) {
  return LockResult{LockStatus::Unavailable, nullptr, WindowsReason(err)};
}

}  // namespace

LockResult WinLocker::LockDirectory(const std::string& path, std::chrono::milliseconds limit) {
  std::string file = path;
  if (!file.empty() && file.back() != '\\' && file.back() != '/') file += '\\';
  file += kLockFileName;
  // Read access is enough to lock, and lets a read-only lock file serve.
  HANDLE h = ::CreateFileW(WindowsPath(file).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD err = ::GetLastError();
    if (IsMissing(err)) return LockResult{LockStatus::NoDirectory, nullptr, ""};
    return Unavailable(err);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::chrono::milliseconds wait = kFirstRetry;
  for (;;) {
    OVERLAPPED at{};
    if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      return LockResult{LockStatus::Locked, std::make_unique<WinDirectoryLock>(h, path), ""};
    }
    DWORD err = ::GetLastError();
    if (err != ERROR_LOCK_VIOLATION && err != ERROR_IO_PENDING) {
      ::CloseHandle(h);
      return Unavailable(err);
    }
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      ::CloseHandle(h);
      return LockResult{LockStatus::Busy, nullptr, ""};
    }
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(wait, deadline - now));
    wait = std::min(wait * 2, kLongestRetry);
  }
}

}  // namespace kst3x
