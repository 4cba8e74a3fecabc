// A wrapper around any HostSystem that counts every primitive through it, of every
// kind, and fails the ones it is told to: the n-th of all (once or from then
// on), or the n-th of one kind. The one replacement policy above it then
// meets each failure where the real system would give it, on the in-memory
// map and on the real file system alike.
#pragma once

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"

namespace kst3x {

/// The primitives the wrapper counts and fails: what a path is, a folder's
/// listing, an open for reading and each read of it (those in the middle of
/// a file included), a look at a file's entry, finding where a write lands,
/// the creation of a temporary (or of the file itself), an open to rewrite
/// in place, the keeping of the old file's owner, each write, a flush, a
/// close, a rename over the file, a link and an exclusive rename into its
/// place, the removal of a leftover, the question whether a file may be
/// written in place, and an append to a file itself.
enum class FsOp {
  Examine,
  List,
  Open,
  Read,
  Facts,
  Target,
  Create,
  OpenInPlace,
  Keep,
  Write,
  Flush,
  Close,
  Rename,
  Link,
  RenameExclusive,
  Remove,
  MayWrite,
  Append,
};

/// The name of `op`, for messages ("read").
const char* FsOpName(FsOp op);

/// True for a primitive that changes what is stored.
bool IsWriting(FsOp op);

/// Fails the `nth` primitive of kind `op` (counted from 1 over the
/// wrapper's life, see FaultyHost::OperationCount) with errno `error`, whose
/// text is the reason (ENOSPC: a write or an append first stores half of its
/// bytes, unflushed); a
/// persistent fault also fails every later one of that kind. A fault may be
/// added from beforeOperation to fail the very step announced.
struct Fault {
  FsOp op = FsOp::Open;
  int nth = 1;
  bool persistent = false;
  int error = EIO;
};

class FaultyHost : public HostSystem {
 public:
  /// One counted primitive: its kind, the host path it worked on (for a
  /// temporary's write, flush and close, the temporary's) and whether it failed.
  struct Call {
    FsOp op;
    std::string path;
    bool failed = false;
  };

  /// Wraps `inner`, which must outlive the wrapper.
  explicit FaultyHost(HostSystem& inner) : inner_(inner) {}

  /// Fails primitive `nth` (counted from 1 over every kind) with errno `err`,
  /// and every later one too when `fromThenOn`. ENOENT makes an open, a look
  /// at a path or a listing find nothing; any other error is reported as that
  /// error, and the inner host is not asked.
  void FailAt(int nth, int err, bool fromThenOn = false);

  /// How many primitives of kind `op` have been attempted, failed ones included.
  int OperationCount(FsOp op) const;

  /// At most this many bytes per read (0: as many as asked), so that small
  /// files are read in several pieces as a slow device may hand them out.
  std::size_t readLimit = 0;
  /// Faults by kind, and how many of them and of FailAt's have fired.
  std::vector<Fault> faults;
  int faultsFired = 0;
  /// Called before each counted primitive with its kind and host path; lets a
  /// test change the files mid-operation or fail the step it is told about.
  std::function<void(FsOp, const std::string&)> beforeOperation;
  /// Every primitive so far, in order.
  std::vector<Call> calls;

  bool ResolvesNames() const override { return inner_.ResolvesNames(); }
  Resolution Locate(const std::string& path) override { return inner_.Locate(path); }
  HostEntry Examine(const std::string& hostPath) override;
  HostListing List(const std::string& hostDir) override;
  OpenResult Open(const std::string& hostPath, const std::string& path) override;
  FileFacts Facts(const std::string& hostPath) override;
  /// Asks `inner` and is not counted: a fault would only leave the identity unknown.
  std::string Identity(const std::string& path) override { return inner_.Identity(path); }
  bool WasRead(const WriteTarget& target) override { return inner_.WasRead(target); }
  /// Asks `inner` and is not counted: only a dry run's forecasts ask it.
  HostAccess Access(const std::string& hostPath) override { return inner_.Access(hostPath); }
  RunIdentity RunningAs() override { return inner_.RunningAs(); }
  WriteTarget FindWriteTarget(const std::string& hostPath, const std::string& path) override;
  void ReleaseTarget(WriteTarget& target) override { inner_.ReleaseTarget(target); }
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
  /// Passed on, never counted or failed, as FlushFolder: a cleanup whose
  /// failure is passed over by design, so a fault there would change nothing
  /// but leave the file a killed run leaves.
  void Discard(const WriteTarget& target, const std::string& tail) override {
    inner_.Discard(target, tail);
  }
  bool MayWrite(const WriteTarget& target) override;
  void FlushFolder(const std::string& dir, DirectoryLock* held) override {
    inner_.FlushFolder(dir, held);
  }
  unsigned long ProcessId() override { return inner_.ProcessId(); }

 private:
  class File;
  /// Counts the primitive; the errno it fails with, or 0.
  int Fails(FsOp op, const std::string& path);
  std::string PathOf(HostHandle file) const;

  HostSystem& inner_;
  int nth_ = 0;  // 0: no fault
  int err_ = 0;
  bool fromThenOn_ = false;
  std::map<FsOp, int> counts_;
  std::map<HostHandle, std::string> open_;  // the host path of each file written
};

}  // namespace kst3x
