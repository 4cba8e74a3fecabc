// The node lock on Windows: byte 0 of the lock file kst3x.lck in the data
// folder, the byte the Linux build locks, so nodes of both systems take turns
// on one folder (wine turns this lock into a record lock on the same byte).
// LockFileEx is asked not to wait: a contested lock is tried again with a
// short backoff, which also keeps the 30-second limit without a waiting
// thread (and wine never completes a contested overlapped lock). Closing the
// handle releases the lock; the file stays for the next run.
#include <algorithm>
#include <thread>
#include <vector>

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
    at.Offset = kLockedByte;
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

LockResult Result(LockStatus status, std::string reason = "", std::string path = "") {
  return LockResult{status, nullptr, std::move(reason), std::move(path)};
}

// The account that owns `file`, or "unknown".
std::string OwnerOf(const std::wstring& file) {
  DWORD size = 0;
  ::GetFileSecurityW(file.c_str(), OWNER_SECURITY_INFORMATION, nullptr, 0, &size);
  std::vector<unsigned char> descriptor(size);
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  if (size == 0 ||
      !::GetFileSecurityW(file.c_str(), OWNER_SECURITY_INFORMATION, descriptor.data(), size,
                          &size) ||
      !::GetSecurityDescriptorOwner(descriptor.data(), &owner, &defaulted) || owner == nullptr) {
    return "unknown";
  }
  wchar_t name[256], domain[256];
  DWORD nameSize = 256, domainSize = 256;
  SID_NAME_USE use{};
  if (!::LookupAccountSidW(nullptr, owner, name, &nameSize, domain, &domainSize, &use)) {
    return "unknown";
  }
  return WideToCp437Shown(name);
}

}  // namespace

LockResult WinLocker::LockDirectory(const std::string& path, std::chrono::milliseconds limit) {
  const std::string dosPath = LockFilePath(path);
  const std::wstring file = WindowsPath(dosPath);
  // Write access makes wine's lock a write lock on Linux too; read access is
  // enough to lock on Windows, and lets a read-only lock file serve.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
    h = ::CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // A folder that takes no new file takes none of the run's files either,
    // so no count can be lost there without the lock.
    if (h == INVALID_HANDLE_VALUE && IsMissing(::GetLastError())) {
      return Result(LockStatus::Unavailable, WindowsReason(ERROR_ACCESS_DENIED));
    }
  }
  if (h == INVALID_HANDLE_VALUE) {
    DWORD err = ::GetLastError();
    if (IsMissing(err)) return Result(LockStatus::NoDirectory);
    // A lock file that is there is never replaced: two runs could then hold the lock at once.
    return Result(LockStatus::Failed,
                  WindowsReason(err) + " (the lock file belongs to " + OwnerOf(file) + ")",
                  dosPath);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::chrono::milliseconds wait = kFirstRetry;
  for (;;) {
    OVERLAPPED at{};
    at.Offset = kLockedByte;
    if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      return LockResult{LockStatus::Locked, std::make_unique<WinDirectoryLock>(h, path), "", ""};
    }
    DWORD err = ::GetLastError();
    if (err != ERROR_LOCK_VIOLATION && err != ERROR_IO_PENDING) {
      ::CloseHandle(h);
      // A file system that offers no locks is used unlocked, as on Linux.
      if (err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION) {
        return Result(LockStatus::Unavailable, WindowsReason(err));
      }
      return Result(LockStatus::Failed, WindowsReason(err), dosPath);
    }
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      ::CloseHandle(h);
      return Result(LockStatus::Busy);
    }
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(wait, deadline - now));
    wait = std::min(wait * 2, kLongestRetry);
  }
}

}  // namespace kst3x
