// The real platform on a POSIX system.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/host_file_system.h"
#include "platform/lock.h"
#include "platform/posix_path.h"
#include "platform/standard_console.h"

namespace kst3x {

/// The host primitives on POSIX. Every folder written in is opened once for
/// the run, reached without following a link, and the temporary is made and
/// renamed into place through its descriptor, so that what was checked is what
/// is used. Inputs must be regular files unless `regularInputsOnly` is false
/// (a viewer may read a pipe); a device or pipe as a target is written to in
/// place without waiting for it.
class PosixHost : public HostSystem {
 public:
  explicit PosixHost(bool regularInputsOnly = true) : regularInputsOnly_(regularInputsOnly) {}
  ~PosixHost() override;
  PosixHost(const PosixHost&) = delete;
  PosixHost& operator=(const PosixHost&) = delete;

  HostEntry Examine(const std::string& hostPath) override;
  HostListing List(const std::string& hostDir) override;
  OpenResult Open(const std::string& hostPath, const std::string& path) override;
  FileFacts Facts(const std::string& hostPath) override;
  std::string Identity(const std::string& path) override;
  bool WasRead(const WriteTarget& target) override;
  HostAccess Access(const std::string& hostPath) override;
  RunIdentity RunningAs() override;
  WriteTarget FindWriteTarget(const std::string& hostPath, const std::string& path) override;
  void ReleaseTarget(WriteTarget& target) override;
  HostResult Create(const WriteTarget& target, const std::string& tail, std::uint32_t mode,
                    HostHandle& file) override;
  HostResult OpenInPlace(const WriteTarget& target, HostHandle& file) override;
  HostResult KeepOwner(HostHandle file, const WriteTarget& target) override;
  HostResult Write(HostHandle file, std::string_view bytes) override;
  HostResult Append(const WriteTarget& target, std::string_view bytes, Durable durable) override;
  HostResult Flush(HostHandle file) override;
  HostResult Close(HostHandle file) override;
  HostResult Rename(const WriteTarget& target, const std::string& tail, FileRole role) override;
  HostResult Link(const WriteTarget& target, const std::string& tail) override;
  HostResult RenameExclusive(const WriteTarget& target, const std::string& tail) override;
  HostResult Remove(const WriteTarget& target, const std::string& tail) override;
  void Discard(const WriteTarget& target, const std::string& tail) override;
  bool MayWrite(const WriteTarget& target) override;
  void FlushFolder(const std::string& dir, DirectoryLock* held) override;
  unsigned long ProcessId() override;

 private:
  /// The folder `dir` open for the rest of the run, reached without following
  /// a link; -1 when it cannot be so opened (then every write there walks the
  /// path by hand).
  int LinkFreeFolder(const std::string& dir);
  /// Fills `target` for `hostPath` through its folder kept open, without a walk
  /// by hand; false when a link or an error on the way leaves it to the walk.
  bool LinkFreeTarget(const std::string& hostPath, WriteTarget& target);
  PosixNameLookup names_;
  // The files this run read, and wrote as statistics files, by device and
  // inode, with the host path each was met at.
  std::map<std::pair<dev_t, ino_t>, std::string> kept_;
  std::map<std::string, int> folders_;  // LinkFreeFolder's answers, by host folder
  bool regularInputsOnly_;
};

// The host is built before the file system that works through it.
struct PosixHostHolder {
  explicit PosixHostHolder(bool regularInputsOnly) : host(regularInputsOnly) {}
  PosixHost host;
};

/// The file system on POSIX: the one policy over this system's primitives.
class PosixFileSystem : private PosixHostHolder, public HostFileSystem {
 public:
  explicit PosixFileSystem(bool regularInputsOnly = true)
      : PosixHostHolder(regularInputsOnly), HostFileSystem(PosixHostHolder::host) {}
  /// The primitives underneath, for a wrapper that counts or fails them.
  PosixHost& host() { return PosixHostHolder::host; }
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
  std::string IsoStamp() override;
  std::int64_t Milliseconds() override;
};

/// An open-file-description lock on the lock byte of kst3x.lck in the
/// directory, its path resolved as file paths are; on a busy lock the run
/// sleeps in the kernel until it is free or the limit has passed (a timer
/// signal for the calling thread ends the wait).
class PosixLocker : public Locker {
 public:
  LockResult LockDirectory(const std::string& path, std::chrono::milliseconds limit) override;
};

}  // namespace kst3x
