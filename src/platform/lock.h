// The lock role of the platform seam: nodes of one board share a data
// directory, and overlapping runs would overwrite each other's counts.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "base/data_folder.h"

namespace kst3x {

/// Held while alive; released when destroyed.
class DirectoryLock {
 public:
  virtual ~DirectoryLock() = default;
  /// The locked directory as its platform's file system names its folders
  /// (a host path on a real system), so the two can tell it is the same one.
  virtual const std::string& Folder() const = 0;
  /// Writes the directory's entries to disk through the lock's own handle;
  /// false when it cannot (the caller then flushes it another way).
  virtual bool FlushFolder() = 0;
};

/// Locked: `lock` holds it. NoDirectory: the directory does not exist.
/// Busy: another holder kept it past the limit. Unavailable: no run can lock
/// it, so none can keep this one out (a file system without locks, a folder
/// that takes no lock file and so takes none of the run's files either; see
/// `reason`). Failed: the lock exists but cannot be had (`reason` names why
/// and whose lock file it is; `path` the lock file or the directory).
enum class LockStatus { Locked, NoDirectory, Busy, Unavailable, Failed };

struct LockResult {
  LockStatus status = LockStatus::Unavailable;
  std::unique_ptr<DirectoryLock> lock;
  std::string reason;
  std::string path;
};

/// The node lock is byte kLockedByte of the file kNodeLockFile in the data
/// directory, on every system, so nodes of one board take turns whichever
/// build runs them.
inline constexpr long kLockedByte = 0;

/// The lock file in the directory `dir` as the program spells paths.
inline std::string LockFilePath(const std::string& dir) {
  if (dir.empty()) return kNodeLockFile;
  char last = dir.back();
  return dir + (last == '\\' || last == '/' || last == ':' ? "" : "\\") + kNodeLockFile;
}

class Locker {
 public:
  virtual ~Locker() = default;
  /// Takes an exclusive lock on the directory `path`, waiting at most `limit`
  /// (on a monotonic clock) while another holder has it.
  virtual LockResult LockDirectory(const std::string& path, std::chrono::milliseconds limit) = 0;
};

}  // namespace kst3x
