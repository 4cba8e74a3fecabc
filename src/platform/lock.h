// The lock role of the platform seam: nodes of one board share a data
// directory, and overlapping runs would overwrite each other's counts.
#pragma once

#include <chrono>
#include <memory>
#include <string>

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
/// Busy: another holder kept it past the limit. Unavailable: the lock could
/// not be taken for another reason (see `reason`).
enum class LockStatus { Locked, NoDirectory, Busy, Unavailable };

struct LockResult {
  LockStatus status = LockStatus::Unavailable;
  std::unique_ptr<DirectoryLock> lock;
  std::string reason;
};

class Locker {
 public:
  virtual ~Locker() = default;
  /// Takes an exclusive lock on the directory `path`, waiting at most `limit`
  /// (on a monotonic clock) while another holder has it.
  virtual LockResult LockDirectory(const std::string& path, std::chrono::milliseconds limit) = 0;
};

}  // namespace kst3x
