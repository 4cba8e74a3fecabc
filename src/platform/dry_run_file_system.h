// The file system of a dry run: every read goes through to the real one, and
// every write stays in memory, so a run does all it would do (a seeded file
// reads back) without touching the disk. Each write is forecast instead: from
// where the path resolves and what the effective user may do there, the file
// system tells whether the real write would fail and why, records it and goes
// on. What no forecast sees, a full disk or a failing device, is not foretold.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/lock.h"
#include "platform/memory_input_file.h"

namespace kst3x {

/// One write a dry run kept in memory, in the order the run made them.
struct DryWrite {
  std::string path;      // as the program spells it
  bool created = false;  // no file was there before the run
  std::size_t size = 0;
  std::string failure;    // why the real write would fail; empty when it would not
  bool appended = false;  // `size` bytes put after the end of the file
};

class DryRunFileSystem : public FileSystem {
 public:
  /// Reads through `real`, which is never written to.
  explicit DryRunFileSystem(FileSystem& real);

  /// A file this run wrote reads back from memory; any other from `real`.
  OpenResult OpenForReading(const std::string& path) override;
  /// As `real` answers: the files a run asks this of (its drop file) are never written.
  FileFacts Facts(const std::string& path) override { return real_.Facts(path); }
  std::string Identity(const std::string& path) override { return real_.Identity(path); }
  /// Forecast, recorded and kept in memory; never throws for a forecast failure.
  /// Says Device, as the real write would, for a device or pipe.
  Written ReplaceFile(const std::string& path, FileContent content, FileRole role) override;
  /// False when a file of that name exists on disk or in memory; else as ReplaceFile.
  bool CreateIfAbsent(const std::string& path, std::string_view content) override;
  /// Forecast and recorded as ReplaceFile; the bytes read back after the
  /// file's own, which are never held.
  void AppendToFile(const std::string& path, std::string_view bytes, Durable durable) override;
  /// Where `real` finds `path`; a file this run wrote in memory is Found.
  Resolution Locate(const std::string& path) override;
  /// What `real` holds on disk.
  HostEntry Examine(const std::string& hostPath) override;
  HostListing List(const std::string& hostDir) override;
  /// As `real` answers; a file this run wrote in memory is the run's own, writable.
  HostAccess Access(const std::string& hostPath) override;
  RunIdentity RunningAs() override { return real_.RunningAs(); }
  /// Nothing: no folder was written to.
  void FlushStatisticsFolders(DirectoryLock*) override {}

  /// Every write so far.
  const std::vector<DryWrite>& writes() const { return writes_; }

 private:
  static std::string KeyOf(const std::string& hostPath);
  std::string Forecast(const Resolution& where, FileRole role, bool creating);
  using Held = std::shared_ptr<const HeldContent>;
  void Keep(const std::string& path, const Resolution& where, Held content, bool created,
            std::string failure);

  FileSystem& real_;
  // A file's content as the run left it, read through SharedView; the
  // stretches of files in it are never held.
  std::map<std::string, Held> written_;          // KeyOf(host path) -> content
  std::map<std::string, Held> unplaced_;         // program path -> content, where no host path was
  std::map<std::string, std::string> appended_;  // KeyOf(host path) -> bytes after its content
  std::vector<DryWrite> writes_;
};

/// A locker for a dry run: it grants every request and holds nothing, since
/// a run that writes nothing keeps no other node from its counts.
class NoLocker : public Locker {
 public:
  LockResult LockDirectory(const std::string& path, std::chrono::milliseconds limit) override;
};

}  // namespace kst3x
