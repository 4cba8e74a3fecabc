// An in-memory platform for tests: files and directories in maps, a current
// directory, a settable clock, and a record of everything printed, sounded
// and paused. Its state is public so tests can set it up and inspect it.
#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_file_system.h"
#include "platform/memory_input_file.h"
#include "platform/platform.h"
#include "support/faulty_host.h"

namespace kst3x {

/// Files and directories in maps, keyed by absolute "/"-separated paths. The
/// map is only a HostSystem (its primitives); names resolve, files are replaced and
/// seeded by the same policy as on the real systems (host_file_system.h),
/// through the fault wrapper, so the faults armed here fail the shipped steps.
class FakeFileSystem : public FileSystem {
 private:
  class Map;
  std::unique_ptr<Map> map_;
  std::unique_ptr<FaultyHost> steps_;
  std::unique_ptr<HostFileSystem> policy_;

 public:
  FakeFileSystem();
  ~FakeFileSystem() override;
  FakeFileSystem(const FakeFileSystem&) = delete;
  FakeFileSystem& operator=(const FakeFileSystem&) = delete;

  OpenResult OpenForReading(const std::string& path) override;
  FileFacts Facts(const std::string& path) override;
  std::string Identity(const std::string& path) override;
  Written ReplaceFile(const std::string& path, FileContent content, FileRole role) override;
  bool CreateIfAbsent(const std::string& path, std::string_view content) override;
  Resolution Locate(const std::string& path) override;
  /// Logs "append KEY"; a file in a read-only folder, or read-only itself,
  /// cannot be appended to. The map appends in one step and keeps the bytes
  /// in `unflushed` until they are flushed (Durable::Yes, at once).
  void AppendToFile(const std::string& path, std::string_view bytes, Durable durable) override;
  HostEntry Examine(const std::string& hostPath) override;
  HostListing List(const std::string& hostDir) override;
  /// A file or folder whose key is in `readOnly` cannot be written; the fake
  /// has no links; a file in `devices` is Special.
  HostAccess Access(const std::string& hostPath) override;
  /// `identity`, named from the files /etc/passwd and /etc/group hold here.
  RunIdentity RunningAs() override;
  void HoldsNodeLock(bool held) override;
  /// Logs "flush folder KEY" for each folder a statistics file was put in
  /// since the last call, with " through the lock" for the folder `held` locks.
  void FlushStatisticsFolders(DirectoryLock* held) override;

  /// Turns a program path (or a host path) into the fake's key: absolute,
  /// "/"-separated, "." and ".." applied, with the spelling given (no case
  /// resolution).
  std::string Key(const std::string& path) const;

  /// Test helpers; paths as the program would spell them. AddDirectory and
  /// AddFile use the spelling given; Exists and Content resolve as the
  /// program's opens do, through this fake's own lookup.
  void AddDirectory(const std::string& path);
  void AddFile(const std::string& path, std::string content);
  bool Exists(const std::string& path) const;
  std::string Content(const std::string& path) const;  // empty when missing

  /// How many primitives of kind `op` have been attempted, faulted ones included.
  int OperationCount(FsOp op) const;
  /// The map's primitives, without the wrapper: for a test's own wrapper.
  HostSystem& map();

  std::string cwd = "/board";
  std::map<std::string, std::string> files;  // key -> content
  std::set<std::string> directories;         // keys; "/" always present
  /// "open KEY", "facts KEY", "replace KEY", "create KEY", "append KEY", "flush folder KEY";
  /// KEY as resolved
  std::vector<std::string> log;
  /// Files with appended bytes not yet flushed, by key, and the size each had
  /// before them: what a power cut would leave of it (a run log's lines,
  /// never flushed, stay here).
  std::map<std::string, std::size_t> unflushed;
  /// Modification times by key, seconds since 1970; a file not listed was
  /// changed at 0, the fake clock's default time.
  std::map<std::string, std::int64_t> modified;

  /// The user and groups the map's host says the run has: nobody unless set.
  RunIdentity identity;
  /// Keys of files that stand for devices: written to in place, never replaced.
  std::set<std::string> devices;
  /// Keys of files that cannot be written and of directories that take no new file.
  std::set<std::string> readOnly;
  /// Faults to inject into the primitives (see Fault), and how many have fired.
  std::vector<Fault>& faults;
  int& faultsFired;
  /// Called before each counted primitive with its kind and the key it works
  /// on: the temporary for Create, Write, Flush and Close, the file itself for
  /// Rename, Link, Open, Append and an in-place rewrite's OpenInPlace and
  /// Write. Lets a
  /// test change the files mid-operation, such as a file appearing while it is
  /// seeded, or fail the step it is told about.
  std::function<void(FsOp, const std::string&)> beforeOperation;
  /// Called inside a flushed append with the file's key, its bytes appended
  /// (and in `unflushed`) but not yet flushed: where a power cut loses them.
  std::function<void(const std::string&)> beforeAppendFlush;

 private:
  class Lookup;
  HostEntry ExamineKey(const std::string& hostPath) const;
  HostListing ListKey(const std::string& hostDir) const;
  Resolution ResolveHere(const std::string& path) const;  // uncounted
  std::string KeyOf(const Resolution& r, const std::string& path) const;
};

/// One entry of the console record, in order.
struct ConsoleEvent {
  enum Kind { Line, Text, Clear, Flush, ErrorLine, Tone, Pause };
  Kind kind;
  std::string text;  // Line, Text, ErrorLine
  int hertz = 0;     // Tone
  double ticks = 0;  // Tone
  long steps = 0;    // Pause
  bool operator==(const ConsoleEvent&) const = default;
};

class FakeConsole : public Console, public Speaker, public Pauser {
 public:
  void PrintLine(std::string_view text) override;
  /// Recorded as one Line event of both pieces.
  void PrintJoinedLine(std::string_view head, std::string_view tail) override;
  void Print(std::string_view text) override;
  void ClearScreen() override;
  void Flush() override;
  void PrintErrorLine(std::string_view text) override;
  void Tone(int hertz, double ticks) override;
  void Pause(long steps) override;

  /// Standard output as a captured stream would hold it ("\n" line ends).
  std::string out;
  /// Standard error likewise.
  std::string err;
  std::vector<ConsoleEvent> events;
};

class FakeClock : public Clock {
 public:
  ClockReading Now() override;
  std::int64_t Seconds() override { return seconds; }
  ClockReading reading{"01-02-2025", "13:45:07"};
  int reads = 0;
  std::int64_t seconds = 0;  // what Seconds() answers
};

/// Answers every request with `next`. When `log` is set, "lock PATH" goes
/// there on each request and "unlock PATH" when a granted lock is released,
/// so a test can place both among other events (such as the file log).
class FakeLocker : public Locker {
 public:
  LockResult LockDirectory(const std::string& path, std::chrono::milliseconds limit) override;
  LockStatus next = LockStatus::Locked;
  std::vector<std::string> locked;                // paths asked for
  std::vector<std::chrono::milliseconds> limits;  // limits asked with
  std::vector<std::string>* log = nullptr;
};

/// All fakes together, wired into one Platform.
struct FakePlatform {
  FakeFileSystem fs;
  FakeConsole console;
  FakeClock clock;
  FakeLocker locker;
  Platform platform{fs, console, console, console, clock, locker};
};

}  // namespace kst3x
