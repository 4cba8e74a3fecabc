// The real platform on a POSIX system.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/lock.h"
#include "platform/posix_path.h"
#include "platform/standard_console.h"

namespace kst3x {

/// Inputs must be regular files unless `regularInputsOnly` is false (a
/// viewer may read a pipe); a device or pipe as a target is written to in
/// place without waiting for it.
class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(bool regularInputsOnly = true) : regularInputsOnly_(regularInputsOnly) {}
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;
  OpenResult OpenForReading(const std::string& path) override;
  FileFacts Facts(const std::string& path) override;
  Written ReplaceFile(const std::string& path, FileContent content, FileRole role) override;
  bool CreateIfAbsent(const std::string& path, std::string_view content) override;
  HostEntry Examine(const std::string& hostPath) override;
  HostListing List(const std::string& hostDir) override;
  HostAccess Access(const std::string& hostPath) override;
  void FlushStatisticsFolders(DirectoryLock* held) override;

 private:
  struct Target;
  /// The file a write to the resolved `hostPath` lands in (see
  /// posix_file_system.cpp); throws naming `path`.
  Target WriteTarget(const std::string& hostPath, const std::string& path);
  /// The folder `dir` open for the rest of the run, reached without following
  /// a link; -1 when it cannot be so opened (then every write there walks the
  /// path by hand).
  int LinkFreeFolder(const std::string& dir);
  /// Fills `target` for `hostPath` through its folder kept open, without a walk
  /// by hand; false when a link or an error on the way leaves it to the walk.
  bool LinkFreeTarget(const std::string& hostPath, Target& target);
  PosixNameLookup names_;
  std::set<std::string> renamedIn_;     // host folders, "" for the current one
  std::map<std::string, int> folders_;  // LinkFreeFolder's answers, by host folder
  bool regularInputsOnly_;
};

/// Standard output and error. Whether standard output is a terminal decides,
/// once, whether clearing the screen, tones and pauses do anything.
class PosixConsole : public StandardConsole {
 public:
  explicit PosixConsole(bool isTerminal) : StandardConsole(isTerminal) {}
  void ClearScreen() override;

 private:
  void Write(Stream stream, std::string_view bytes) override;
};

/// The local date and time of `seconds` since 1970 (UTC), in the process's
/// time zone (TZ, else the system's).
ClockReading LocalReading(std::int64_t seconds);

class PosixClock : public Clock {
 public:
  ClockReading Now() override;
  std::int64_t Seconds() override;
};

/// flock() on the directory itself, its path resolved as file paths are; on a
/// busy directory the run sleeps in the kernel until it is free or the limit
/// has passed (a timer signal for the calling thread ends the wait).
class PosixLocker : public Locker {
 public:
  LockResult LockDirectory(const std::string& path, std::chrono::milliseconds limit) override;
};

}  // namespace kst3x
