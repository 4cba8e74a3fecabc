// Replacement and seeding, decided once for every system: a temporary beside
// the file (beside a link's target) is written, flushed for a statistics
// file and renamed over it, so that a crash or a full disk never leaves a mix
// of old and new content; a missing file is seeded by linking a flushed
// temporary into place, so that a file another run made meanwhile wins.
#include "platform/host_file_system.h"

#include <string>

#include "base/failure.h"
#include "text/fields.h"

namespace kst3x {

namespace {

[[noreturn]] void Fail(const HostResult& result, const std::string& path) {
  throw Failure(result.reason, path);
}

// A write has nowhere to go when its path cannot be used or a folder on the
// way is missing: throws naming `path`.
void RefuseUnwritable(const Resolution& r, const std::string& path) {
  if (r.kind == Resolution::Unusable) throw Failure(r.reason, path);
  if (r.kind == Resolution::PathMissing) throw Failure(kPathNotFound, path);
}

// The name with its letters a to z raised: the first in byte order of the
// names that differ from it only in case, so the one a folder scan chooses.
std::string WithUpperCaseName(const std::string& hostPath) {
  std::size_t start = hostPath.rfind('/') + 1;  // 0 when there is no "/"
  return hostPath.substr(0, start) + UpperAscii(hostPath.substr(start));
}

// What FindWriteTarget holds, let go of however the write ends.
class HeldTarget {
 public:
  HeldTarget(HostSystem& host, WriteTarget target) : host_(host), target_(std::move(target)) {}
  ~HeldTarget() { host_.ReleaseTarget(target_); }
  HeldTarget(const HeldTarget&) = delete;
  HeldTarget& operator=(const HeldTarget&) = delete;
  const WriteTarget& operator*() const { return target_; }
  const WriteTarget* operator->() const { return &target_; }

 private:
  HostSystem& host_;
  WriteTarget target_;
};

}  // namespace

// A file being written beside its target: closed and removed when it goes
// out of scope unless it was put in place, so no failure leaves it behind.
class HostFileSystem::Temporary {
 public:
  Temporary(HostSystem& host, const WriteTarget& target, HostHandle file, std::string tail)
      : host_(host), target_(target), file_(file), tail_(std::move(tail)) {}
  ~Temporary() {
    if (file_ != kNoHandle) host_.Close(file_);
    if (!placed_) host_.Discard(target_, tail_);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  const std::string& tail() const { return tail_; }
  void Write(const FileContent& content, const std::string& path) {
    content.ForEachBlock([&](std::string_view block) { Write(block, path); });
  }
  void Write(std::string_view bytes, const std::string& path) {
    HostResult put = host_.Write(file_, bytes);
    if (!put.ok()) Fail(put, path);
  }
  void Flush(const std::string& path) {
    HostResult flushed = host_.Flush(file_);
    if (!flushed.ok()) Fail(flushed, path);
  }
  /// Closes the file; throws naming `path` when the close reports an error.
  void Close(const std::string& path) {
    HostResult closed = host_.Close(file_);
    file_ = kNoHandle;
    if (!closed.ok()) Fail(closed, path);
  }
  /// The temporary has become the target; nothing is left to remove.
  void Placed() { placed_ = true; }

 private:
  HostSystem& host_;
  const WriteTarget& target_;
  HostHandle file_;
  std::string tail_;
  bool placed_ = false;
};

// Creates a fresh temporary for the target and sets `tail` to what follows
// the file's name in it; kNoHandle, with `failure`, when none can be made.
// Under the node lock no other run writes here, so it takes the fixed name, a
// leftover of a killed run removed first (and only when there is one). A
// leftover that cannot be removed, and every run without the lock, gets a
// name of this process alone, so no run is ever in another's way.
HostHandle HostFileSystem::CreateTemporary(const WriteTarget& target, std::uint32_t mode,
                                           std::string& tail, HostResult& failure) {
  HostHandle file = kNoHandle;
  if (nodeLockHeld()) {
    tail = kTemporarySuffix;
    failure = host_.Create(target, tail, mode, file);
    if (failure.kind != HostResult::Exists) return file;
    host_.Remove(target, tail);
    failure = host_.Create(target, tail, mode, file);
    // Refused: a leftover another program holds, on a host that says so.
    if (failure.kind != HostResult::Exists && failure.kind != HostResult::Refused) return file;
  }
  static unsigned serial = 0;
  const std::string stem = "." + std::to_string(host_.ProcessId()) + "-";
  for (int tries = 0; tries < 100; ++tries) {
    tail = stem + std::to_string(++serial) + kTemporarySuffix;
    failure = host_.Create(target, tail, mode, file);
    // Exists: left by a killed run of the same number.
    if (failure.kind != HostResult::Exists) return file;
  }
  return kNoHandle;
}

// Writes the content over the target itself: a device or pipe, or a bulletin
// whose folder takes no new file.
void HostFileSystem::RewriteInPlace(const WriteTarget& target, const FileContent& content,
                                    const std::string& path) {
  HostHandle file = kNoHandle;
  HostResult opened = host_.OpenInPlace(target, file);
  if (!opened.ok()) Fail(opened, path);
  Temporary written(host_, target, file, "");
  written.Placed();  // the file itself: never removed
  written.Write(content, path);
  written.Close(path);
}

Resolution HostFileSystem::Locate(const std::string& path) {
  return host_.ResolvesNames() ? host_.Locate(path) : ResolveDosPath(path, host_);
}

OpenResult HostFileSystem::OpenForReading(const std::string& path) {
  if (host_.ResolvesNames()) return host_.Open(path, path);
  // The name as spelled, then in capitals (as hosts write DOOR.SYS), and only
  // then a scan of the folders on the way; the file chosen is the same.
  if (!HasDriveLetter(path) && path.size() <= kLongestPath) {
    std::string exact = ExactHostPath(path);
    OpenResult opened = host_.Open(exact, path);
    if (opened.status != OpenStatus::NotFound || opened.reason != kFileNotFound) return opened;
    std::string upper = WithUpperCaseName(exact);
    if (upper != exact) {
      opened = host_.Open(upper, path);
      if (opened.status != OpenStatus::NotFound || opened.reason != kFileNotFound) return opened;
    }
  }
  Resolution r = Locate(path);
  OpenResult result;
  result.status = r.kind == Resolution::Unusable ? OpenStatus::Error : OpenStatus::NotFound;
  switch (r.kind) {
    case Resolution::Found:
      return host_.Open(r.hostPath, path);
    case Resolution::Unusable:
      result.reason = r.reason;
      break;
    case Resolution::PathMissing:
      result.reason = kPathNotFound;
      break;
    case Resolution::FileMissing:
      result.reason = kFileNotFound;
      break;
  }
  return result;
}

FileFacts HostFileSystem::Facts(const std::string& path) {
  if (host_.ResolvesNames()) return host_.Facts(path);
  Resolution r = Locate(path);
  if (r.kind == Resolution::Found) return host_.Facts(r.hostPath);
  FileFacts facts;
  if (r.kind == Resolution::Unusable) {
    facts.reason = r.reason;
  } else {
    facts.status = OpenStatus::NotFound;
    facts.reason = r.kind == Resolution::FileMissing ? kFileNotFound : kPathNotFound;
  }
  return facts;
}

void HostFileSystem::AppendToFile(const std::string& path, std::string_view bytes,
                                  Durable durable) {
  Resolution r = Locate(path);
  RefuseUnwritable(r, path);
  HeldTarget target(host_, host_.FindWriteTarget(r.hostPath, path));
  if (target->kind == WriteTarget::Directory) throw Failure("Is a directory", path);
  if (target->kind == WriteTarget::Special) throw Failure(kNotARegularFile, path);
  HostResult appended = host_.Append(*target, bytes, durable);
  // A file the append created is a new name in its folder, flushed as a rename's.
  if (durable == Durable::Yes && target->kind == WriteTarget::Missing) {
    renamedIn_.insert(target->dir);
  }
  if (!appended.ok()) Fail(appended, path);
}

Written HostFileSystem::ReplaceFile(const std::string& path, FileContent content, FileRole role) {
  Resolution r = Locate(path);
  RefuseUnwritable(r, path);
  HeldTarget target(host_, host_.FindWriteTarget(r.hostPath, path));
  bool existed = target->kind == WriteTarget::File;
  if (target->kind == WriteTarget::Directory) throw Failure("Is a directory", path);
  // A bulletin never lands on a file this run read or wrote as a statistics
  // file (reached by another spelling, a hard link), whatever the settings
  // check saw.
  if (existed && role == FileRole::Bulletin && host_.WasRead(*target)) {
    throw Failure(kTargetWasRead, path);
  }
  if (target->kind == WriteTarget::Special) {
    // A device or pipe is written to, never renamed over.
    RewriteInPlace(*target, content, path);
    return Written::Device;
  }
  std::string tail;
  HostResult failure;
  // Never more open than the old file while it is written.
  HostHandle file = CreateTemporary(*target, existed ? target->mode : 0666, tail, failure);
  if (file == kNoHandle) {
    if (failure.kind == HostResult::Refused) {
      if (role == FileRole::Statistics) {
        throw Failure(failure.reason + kDirectoryMustBeWritable, path);
      }
      if (existed && host_.MayWrite(*target)) {
        RewriteInPlace(*target, content, path);
        return Written::File;
      }
    }
    Fail(failure, path);
  }
  Temporary temp(host_, *target, file, tail);
  if (existed) {
    HostResult kept = host_.KeepOwner(file, *target);
    if (!kept.ok()) Fail(kept, path);
  }
  temp.Write(content, path);
  // A piece may have come from the very file replaced, which some systems
  // cannot move over while it is open.
  content.CloseInputs();
  if (role == FileRole::Statistics) temp.Flush(path);
  temp.Close(path);
  HostResult renamed = host_.Rename(*target, tail, role);
  if (!renamed.ok()) Fail(renamed, path);
  temp.Placed();
  if (role == FileRole::Statistics) renamedIn_.insert(target->dir);
  return Written::File;
}

// Writes `content` to the target itself, created exclusively: false when it
// exists. A failure removes what was created.
bool HostFileSystem::WriteExclusively(const WriteTarget& target, std::string_view content,
                                      const std::string& path) {
  HostHandle file = kNoHandle;
  HostResult created = host_.Create(target, "", 0666, file);
  if (created.kind == HostResult::Exists) return false;
  if (!created.ok()) Fail(created, path);
  Temporary written(host_, target, file, "");  // removed unless wholly written
  written.Write(content, path);
  written.Flush(path);
  written.Close(path);
  written.Placed();
  return true;
}

// Puts the flushed temporary in place as the target, holding `content`,
// unless a file of that name exists: false then. Where the storage has no
// hard links an exclusive rename does the same; where it has neither, a
// rename under the node lock after a look, else an exclusive create.
bool HostFileSystem::PlaceIfAbsent(Temporary& temp, const WriteTarget& target,
                                   std::string_view content, const std::string& path) {
  HostResult linked = host_.Link(target, temp.tail());
  if (linked.ok()) return true;  // the temporary's name goes with it
  if (linked.kind == HostResult::Exists) return false;
  if (linked.kind != HostResult::Unsupported) Fail(linked, path);
  HostResult renamed = host_.RenameExclusive(target, temp.tail());
  if (renamed.ok()) {
    temp.Placed();
    return true;
  }
  if (renamed.kind == HostResult::Exists) return false;
  if (renamed.kind != HostResult::Unsupported) Fail(renamed, path);
  if (nodeLockHeld()) {
    // No other run creates it between the look and the rename.
    HostEntry there = host_.Examine(Join(target.dir, target.name));
    if (there.kind == HostEntry::Error) throw Failure(there.reason, path);
    if (there.kind != HostEntry::Missing) return false;
    renamed = host_.Rename(target, temp.tail(), FileRole::Statistics);
    if (!renamed.ok()) Fail(renamed, path);
    temp.Placed();
    return true;
  }
  return WriteExclusively(target, content, path);
}

bool HostFileSystem::CreateIfAbsent(const std::string& path, std::string_view content) {
  Resolution r = Locate(path);
  RefuseUnwritable(r, path);
  if (r.kind == Resolution::Found) return false;
  HeldTarget target(host_, host_.FindWriteTarget(r.hostPath, path));
  if (target->kind != WriteTarget::Missing) return false;
  std::string tail;
  HostResult failure;
  HostHandle file = CreateTemporary(*target, 0666, tail, failure);
  if (file == kNoHandle) Fail(failure, path);
  Temporary temp(host_, *target, file, tail);
  temp.Write(content, path);
  temp.Flush(path);
  temp.Close(path);
  // A temporary still there is removed either way; a linked file keeps its content.
  bool placed = PlaceIfAbsent(temp, *target, content, path);
  if (placed) renamedIn_.insert(target->dir);
  return placed;
}

// One flush per folder at the end instead of one after each file: the files'
// contents are flushed before their renames, so a crash in between leaves each
// name with its old file or its whole new one, whichever the disk kept.
namespace {

// The whole of a host file, or nothing when it cannot be read.
std::string HostFileText(HostSystem& host, const std::string& hostPath) {
  std::string text;
  try {
    OpenResult opened = host.Open(hostPath, hostPath);
    if (opened.status != OpenStatus::Ok) return "";
    char buf[4096];
    // The user files of a large site stay far below this; more is none of them.
    while (text.size() < (16u << 20)) {
      std::size_t got = opened.file->Read(buf, sizeof buf);
      if (got == 0) break;
      text.append(buf, got);
    }
  } catch (const Failure&) {
    return "";
  }
  return text;
}

void Name(std::vector<Account*> accounts, const std::string& text) {
  for (Account* account : accounts) {
    if (account->name.empty() && account->number >= 0) {
      account->name = AccountName(text, account->number);
    }
  }
}

}  // namespace

RunIdentity HostFileSystem::RunningAs() {
  RunIdentity identity = host_.RunningAs();
  if (identity.user.number >= 0 && identity.user.name.empty()) {
    Name({&identity.user}, HostFileText(host_, "/etc/passwd"));
  }
  std::vector<Account*> groups;
  for (Account& group : identity.groups) {
    if (group.number >= 0 && group.name.empty()) groups.push_back(&group);
  }
  if (!groups.empty()) Name(groups, HostFileText(host_, "/etc/group"));
  return identity;
}

void HostFileSystem::FlushStatisticsFolders(DirectoryLock* held) {
  for (const std::string& dir : renamedIn_) host_.FlushFolder(dir, held);
  renamedIn_.clear();
}

}  // namespace kst3x
