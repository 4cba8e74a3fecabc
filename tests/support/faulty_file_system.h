// A wrapper around any FileSystem that counts every operation through it,
// of every kind, with one counter, and fails the n-th once or from then on:
// the fail-at-N loop's way to reach each call site without knowing them.
// What a wrapper cannot reach, a step inside a replacement (a partial write,
// a failing flush, rename or link), stays with the fake's own faults.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kst3x {

/// The kinds of operation the wrapper counts: what a path is, a folder's
/// listing, an open, each read of an open file (those in the middle of a
/// file included), a replacement, a creation and a look at a file's entry.
enum class FsCall { Examine, List, Open, Read, Replace, Create, Facts };

/// The name of `kind`, for messages ("read").
const char* FsCallName(FsCall kind);

class FaultyFileSystem : public FileSystem {
 public:
  /// One counted operation: its kind, and the program path (Open, Read,
  /// Replace, Create) or host path (Examine, List) it worked on.
  struct Call {
    FsCall kind;
    std::string path;
    bool failed = false;
  };

  /// Wraps `inner`, whose name lookups now come through this wrapper; the
  /// destructor gives them back.
  explicit FaultyFileSystem(FileSystem& inner);
  ~FaultyFileSystem() override;
  FaultyFileSystem(const FaultyFileSystem&) = delete;
  FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

  OpenResult OpenForReading(const std::string& path) override;
  FileFacts Facts(const std::string& path) override;
  Written ReplaceFile(const std::string& path, FileContent content, FileRole role) override;
  bool CreateIfAbsent(const std::string& path, std::string_view content) override;
  /// Passed on, not counted: the log line comes after every file of the run.
  void AppendToFile(const std::string& path, std::string_view bytes, Durable durable) override {
    inner_.AppendToFile(path, bytes, durable);
  }
  HostEntry Examine(const std::string& hostPath) override;
  HostListing List(const std::string& hostDir) override;
  /// Asks `inner` and is not counted: only a dry run's forecasts ask it.
  HostAccess Access(const std::string& hostPath) override { return inner_.Access(hostPath); }
  void ResolveThrough(NameLookup& lookup) override;
  /// Passed on, never counted or failed: a folder flush that fails is passed
  /// over by design, so a fault there would change nothing.
  void FlushStatisticsFolders(DirectoryLock* held) override { inner_.FlushStatisticsFolders(held); }
  void HoldsNodeLock(bool held) override;

  /// Fails operation `nth` (counted from 1 over every kind) with errno `err`,
  /// and every later one too when `fromThenOn`. ENOENT makes an open, a look
  /// at a path or a listing find nothing; any other error is reported as
  /// that error (an open or a listing that fails, a read or a write that
  /// throws Failure naming the program path), and the inner file system is
  /// not asked.
  void FailAt(int nth, int err, bool fromThenOn = false);

  /// At most this many bytes per read (0: as many as asked), so that small
  /// files are read in several pieces as a slow device may hand them out.
  std::size_t readLimit = 0;

  /// Every operation so far, in order.
  std::vector<Call> calls;

 private:
  class File;
  bool Fails(FsCall kind, const std::string& path);  // counts the operation
  std::string Reason() const;

  FileSystem& inner_;
  int nth_ = 0;  // 0: no fault
  int err_ = 0;
  bool fromThenOn_ = false;
};

}  // namespace kst3x
