// The host primitives: the few things a system's storage must do for the
// file system of host_file_system.h, which decides once, for every system,
// how a program path resolves, how a file is replaced and how a missing one
// is seeded. POSIX, Windows and the tests' in-memory map each implement these
// and nothing of the policy above them, so a wrapper that fails any primitive
// reaches the shipped replacement itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace kst3x {

/// A file or folder a host holds open: a descriptor, a handle or the map's
/// number for it. kNoHandle is none.
using HostHandle = std::intptr_t;
inline constexpr HostHandle kNoHandle = -1;

/// How a primitive ended, in the classes the policy decides by; `reason` is
/// the text a Failure gives.
struct HostResult {
  enum Kind {
    Ok,
    Exists,       // the name is taken (by a file, or one another program holds)
    Refused,      // the folder takes no new file (no permission, read-only medium)
    Unsupported,  // the storage has no such operation (no hard links, no exclusive rename)
    Failed,       // any other failure
  };
  Kind kind = Ok;
  std::string reason;
  bool ok() const { return kind == Ok; }
};

/// Where a write lands: the folder it is made in and the file's own name
/// there (its spelling on disk when it exists), found by FindWriteTarget.
struct WriteTarget {
  enum Kind { Missing, File, Directory, Special };
  Kind kind = Missing;            // Special: a device or pipe, written in place
  bool pipe = false;              // Special: a named pipe
  std::string dir;                // the folder as a host path, "" for the current one
  std::string name;               // the file's name in it
  HostHandle folder = kNoHandle;  // the folder open, where the host works through one
  bool ownsFolder = false;        // `folder` is closed by ReleaseTarget
  /// What the old file hands on to its successor, in the host's own terms
  /// (permission bits, owner and group; attributes).
  std::uint32_t mode = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint32_t attributes = 0;
  std::wstring native;  // a host that names files in UTF-16: the file's whole path
};

/// The primitives. Those that take a `tail` work on the target's name with
/// `tail` appended: a temporary (".kst3x-new"), or the file itself ("").
class HostSystem : public NameLookup {
 public:
  /// True when the host resolves program paths itself (drive letters, its
  /// own case rules), so Locate answers instead of the DOS resolver.
  virtual bool ResolvesNames() const { return false; }
  /// Where the host finds a program path; asked only when ResolvesNames.
  virtual Resolution Locate(const std::string& path) {
    Resolution r;
    r.hostPath = path;
    return r;
  }

  /// Opens `hostPath` for reading; the InputFile's failures name `path`.
  /// NotFound with kFileNotFound only when the last name is missing.
  virtual OpenResult Open(const std::string& hostPath, const std::string& path) = 0;
  /// What the entry at `hostPath` says (FileReader::Facts).
  virtual FileFacts Facts(const std::string& hostPath) = 0;
  /// What every spelling of the program path `path` leads to shares
  /// (FileReader::Identity), by the host's own lookup: not a primitive the
  /// policy counts, and a fault it meets leaves the identity unknown.
  virtual std::string Identity(const std::string& path) {
    static_cast<void>(path);
    return "";
  }
  /// Whether the existing target is a file this run read, or wrote as a
  /// statistics file, by whatever name (a link, a hard link); a host that
  /// cannot tell answers false.
  virtual bool WasRead(const WriteTarget& target) {
    static_cast<void>(target);
    return false;
  }
  /// What the effective user may do at `hostPath` (FileSystem::Access).
  virtual HostAccess Access(const std::string& hostPath) = 0;

  /// Where a write to `hostPath` lands, links followed where they may be;
  /// throws Failure naming `path` when the way there cannot be used.
  virtual WriteTarget FindWriteTarget(const std::string& hostPath, const std::string& path) = 0;
  /// Lets go of what FindWriteTarget holds for `target`.
  virtual void ReleaseTarget(WriteTarget& target) = 0;
  /// Appends `bytes` to the target in one write, creating a missing file as
  /// the node lock is (FileSystem::AppendToFile), and with Durable::Yes
  /// flushes it to the disk before closing it; the storage of a host
  /// without it says Unsupported.
  virtual HostResult Append(const WriteTarget& /*target*/, std::string_view /*bytes*/,
                            Durable /*durable*/) {
    return HostResult{HostResult::Unsupported, "Operation not supported"};
  }
  /// Creates the target's name plus `tail`, exclusively, for writing; it starts
  /// with `mode` (the host's permission bits, where it has them).
  virtual HostResult Create(const WriteTarget& target, const std::string& tail, std::uint32_t mode,
                            HostHandle& file) = 0;
  /// Opens the target itself for writing in place, cut to nothing, without
  /// waiting for a pipe's reader.
  virtual HostResult OpenInPlace(const WriteTarget& target, HostHandle& file) = 0;
  /// Gives the new `file` what the old target hands on before it is written
  /// (owner, group, permission bits); a host that carries them at the rename does nothing.
  virtual HostResult KeepOwner(HostHandle file, const WriteTarget& target) = 0;
  virtual HostResult Write(HostHandle file, std::string_view bytes) = 0;
  /// Flushes `file`'s content to the disk.
  virtual HostResult Flush(HostHandle file) = 0;
  virtual HostResult Close(HostHandle file) = 0;
  /// Moves the temporary (name plus `tail`) over the target, which keeps what
  /// the old file had (read-only, attributes); waits a while for a target
  /// another program holds open.
  virtual HostResult Rename(const WriteTarget& target, const std::string& tail, FileRole role) = 0;
  /// Links the temporary as the target unless a file of that name exists.
  virtual HostResult Link(const WriteTarget& target, const std::string& tail) = 0;
  /// Renames the temporary to the target unless a file of that name exists.
  virtual HostResult RenameExclusive(const WriteTarget& target, const std::string& tail) = 0;
  /// Removes the target's name plus `tail`.
  virtual HostResult Remove(const WriteTarget& target, const std::string& tail) = 0;
  /// Removes the temporary the policy gave up, its failure passed over.
  virtual void Discard(const WriteTarget& target, const std::string& tail) = 0;
  /// Whether the existing target may be opened for writing.
  virtual bool MayWrite(const WriteTarget& target) = 0;
  /// Flushes the folder `dir` in which statistics files were put in place
  /// (through `held`'s lock when it is that folder); never fails.
  virtual void FlushFolder(const std::string& dir, DirectoryLock* held) = 0;
  /// The effective user and groups: their numbers where the system has
  /// them, else the account's name; a host that cannot tell knows nobody.
  virtual RunIdentity RunningAs() { return {}; }
  /// A number no other running process has, for temporaries of this one alone.
  virtual unsigned long ProcessId() = 0;
};

}  // namespace kst3x
