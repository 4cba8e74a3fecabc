// The file system on POSIX. DOS paths find their files through dos_path.h;
// files are replaced through a temporary in the same directory so that a
// crash or a full disk never leaves a mix of old and new content.
#include <fcntl.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/failure.h"
#include "platform/posix_path.h"
#include "platform/posix_platform.h"
#include "text/fields.h"

namespace kst3x {

namespace {

std::string Reason(int err) {
  return std::strerror(err);
}

// A file whose directory vanished is, to DOS, a path that is not found.
std::string CreateReason(int err) {
  return err == ENOENT || err == ENOTDIR ? kPathNotFound : Reason(err);
}

// The kernel's rule for a link in a shared folder (fs.protected_symlinks),
// kept whatever the system's setting: in a sticky, world-writable folder only
// a link of the folder's owner or of this process's user is followed, so a
// user who can write there cannot point a run of another user at any file.
void CheckLinkMayBeFollowed(const std::string& folder, const struct stat& link,
                            const std::string& path) {
  struct stat dir {};
  if (::stat(Listable(folder).c_str(), &dir) != 0) throw Failure(Reason(errno), path);
  bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  if (shared && link.st_uid != dir.st_uid && link.st_uid != ::geteuid()) {
    throw Failure(kLinkNotFollowed, path);
  }
}

// The parent of `dir`, a path without links: "" is the current folder.
std::string ParentOf(const std::string& dir) {
  if (dir == "/") return dir;
  if (dir.empty() || dir == ".." || dir.ends_with("/..")) return Join(dir, "..");
  return DirectoryOf(dir);
}

// Where a write lands: a path without links, and what lstat() found there.
struct LinkFreePath {
  std::string path;
  bool exists = false;  // something is there; `info` is its lstat()
  struct stat info {};
};

// `hostPath` with every symbolic link on the way followed by hand, each one
// only where CheckLinkMayBeFollowed allows, so that a linked file stays linked
// and the path found holds no link. A missing name ends the walk: the rest is
// taken as it stands. Throws naming `path` on a loop or an unreadable link.
LinkFreePath FollowLinks(const std::string& hostPath, const std::string& path) {
  std::vector<std::string> todo;  // the names still to walk, the next one last
  auto push = [&todo](const std::string& names) {
    std::vector<std::string> parts = PathComponents(names);
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
  };
  push(hostPath);
  LinkFreePath target;
  std::string& done = target.path;
  done = !hostPath.empty() && hostPath[0] == '/' ? "/" : "";
  for (int hops = 0; !todo.empty();) {
    std::string name = std::move(todo.back());
    todo.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      done = ParentOf(done);
      continue;
    }
    std::string next = Join(done, name);
    struct stat info {};
    bool exists = ::lstat(next.c_str(), &info) == 0;
    if (!exists || !S_ISLNK(info.st_mode)) {
      done = std::move(next);
      if (exists && !todo.empty()) continue;
      // The end, or a name missing (or not to be looked into) on the way: the use will tell.
      for (auto rest = todo.rbegin(); rest != todo.rend(); ++rest) done = Join(done, *rest);
      target.exists = exists && todo.empty();
      if (target.exists) target.info = info;
      return target;
    }
    CheckLinkMayBeFollowed(done, info, path);
    if (++hops > 40) throw Failure(Reason(ELOOP), path);
    std::vector<char> buf(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    ssize_t len = ::readlink(next.c_str(), buf.data(), buf.size());
    if (len < 0) throw Failure(Reason(errno), path);
    std::string link(buf.data(), static_cast<std::size_t>(len));
    if (!link.empty() && link[0] == '/') done = "/";
    push(link);
  }
  if (done.empty()) done = ".";
  target.exists = ::lstat(done.c_str(), &target.info) == 0;
  return target;
}

// The last name of a host path, the part DirectoryOf leaves.
std::string NameOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);  // npos + 1 is 0: the whole path
}

// The folder a file is written in, opened once: the temporary is made and the
// file renamed into place through it, so that what was checked is what is used.
class WriteFolder {
 public:
  /// Opens the folder of `target` (a path without links); throws naming `path`.
  WriteFolder(const std::string& target, const std::string& path)
      : dir_(DirectoryOf(target)), name_(NameOf(target)) {
    fd_ = ::open(Listable(dir_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be searched but not read still takes files.
    if (fd_ < 0 && errno == EACCES) {
      fd_ = ::open(Listable(dir_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd_ < 0) throw Failure(CreateReason(errno), path);
    owned_ = true;
  }
  /// The file `name` in the folder `dir`, already open as `fd` (not closed here).
  WriteFolder(std::string dir, std::string name, int fd)
      : dir_(std::move(dir)), name_(std::move(name)), fd_(fd) {}
  ~WriteFolder() {
    if (owned_) ::close(fd_);
  }
  WriteFolder(const WriteFolder&) = delete;
  WriteFolder& operator=(const WriteFolder&) = delete;

  int fd() const { return fd_; }
  /// The folder as a host path, "" for the current one.
  const std::string& dir() const { return dir_; }
  /// The file's own name in the folder.
  const std::string& name() const { return name_; }

 private:
  std::string dir_;
  std::string name_;
  int fd_ = -1;
  bool owned_ = false;
};

// `hostPath` as its folder and its name, when it is a plain path (no "." or
// ".." on the way, whose walk by hand would differ) with at least one name.
bool SplitPlainPath(const std::string& hostPath, std::string& dir, std::string& name) {
  std::vector<std::string> parts = PathComponents(hostPath);
  if (parts.empty()) return false;
  dir = !hostPath.empty() && hostPath[0] == '/' ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == "." || parts[i] == "..") return false;
    if (i + 1 < parts.size()) dir = Join(dir, parts[i]);
  }
  name = std::move(parts.back());
  return true;
}

void WriteAll(int fd, std::string_view content, const std::string& path) {
  while (!content.empty()) {
    ssize_t put = ::write(fd, content.data(), content.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      throw Failure(Reason(errno), path);
    }
    content.remove_prefix(static_cast<std::size_t>(put));
  }
}

void WriteAll(int fd, const FileContent& content, const std::string& path) {
  content.ForEachBlock([&](std::string_view block) { WriteAll(fd, block, path); });
}

// Flushes a directory so that a rename or link in it survives a crash. The
// change itself has happened by then, so a failure here is not reported: the
// file's own content was flushed, and filesystems that cannot flush a
// directory answer EINVAL.
void SyncDirectory(const std::string& dir) noexcept {
  int fd = ::open(Listable(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A temporary beside its target. Removed when it goes out of scope unless it
// was renamed into place, so no failure leaves it behind.
class TemporaryFile {
 public:
  /// `name` in `folder`, open as `fd`.
  TemporaryFile(const WriteFolder& folder, int fd, std::string name)
      : folder_(folder), fd_(fd), name_(std::move(name)) {}
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlinkat(folder_.fd(), name_.c_str(), 0);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  /// Its name in the folder.
  const std::string& name() const { return name_; }
  /// Closes the file; throws Failure naming `path` when the close reports an error.
  void Close(const std::string& path) {
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0 && errno != EINTR) throw Failure(Reason(errno), path);
  }
  /// The temporary has become the target; nothing is left to remove.
  void Placed() { name_.clear(); }

 private:
  const WriteFolder& folder_;
  int fd_;
  std::string name_;  // empty once placed
};

int CreateExclusive(const WriteFolder& folder, const std::string& name, mode_t mode) {
  return ::openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

// Creates a fresh temporary for the folder's file and sets `temp` to its name;
// -1 with errno when none can be made. Under the node lock no other run writes
// here, so it takes the fixed name, a leftover of a killed run removed first
// (and only when there is one). A leftover that cannot be removed, and every
// run without the lock, gets a name of this process alone, so no run is ever
// in another's way.
int CreateTemporary(const WriteFolder& folder, mode_t mode, bool nodeLockHeld, std::string& temp) {
  if (nodeLockHeld) {
    temp = folder.name() + kTemporarySuffix;
    int fd = CreateExclusive(folder, temp, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
    ::unlinkat(folder.fd(), temp.c_str(), 0);
    fd = CreateExclusive(folder, temp, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  static unsigned serial = 0;
  const std::string stem = folder.name() + "." + std::to_string(::getpid()) + "-";
  for (int tries = 0; tries < 100; ++tries) {
    temp = stem + std::to_string(++serial) + kTemporarySuffix;
    int fd = CreateExclusive(folder, temp, mode);
    if (fd >= 0 || errno != EEXIST) return fd;  // EEXIST: left by a killed run of the same id
  }
  return -1;
}

// Gives the temporary `fd` the owner, group and permission bits of `old`,
// touching only what differs from what the new file was created with.
void KeepOwnerAndMode(int fd, const struct stat& old, const std::string& path) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) throw Failure(Reason(errno), path);
  bool chowned = false;
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    // Only the superuser may give a file away; others keep their own ownership.
    chowned = ::fchown(fd, old.st_uid, old.st_gid) == 0 ||
              ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
  }
  // After a change of owner the kernel may have cleared set-id bits.
  if ((chowned || (now.st_mode & 07777) != (old.st_mode & 07777)) &&
      ::fchmod(fd, old.st_mode & 07777) != 0) {
    throw Failure(Reason(errno), path);
  }
}

// Without O_NONBLOCK a pipe that no process reads would hold the open, and a
// full one the write, for as long as the reader pleases. O_NOFOLLOW: a link
// put in the file's place since it was examined is not written through.
void RewriteInPlace(const WriteFolder& folder, const FileContent& content, const std::string& path,
                    bool pipe = false) {
  int fd = ::openat(folder.fd(), folder.name().c_str(),
                    O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw Failure(pipe && errno == ENXIO ? kNoReaderOnPipe : Reason(errno), path);
  try {
    WriteAll(fd, content, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0 && errno != EINTR) throw Failure(Reason(errno), path);
}

bool DirectoryRefusesNewFile(int err) {
  return err == EACCES || err == EPERM || err == EROFS;
}

bool NoHardLinks(int err) {
  return err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK;
}

// vfat before Linux 6.0 and some FUSE and network file systems answer so.
bool NoExclusiveRename(int err) {
  return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
}

// Writes `content` to the folder's file, created exclusively: false when it
// exists. A failure removes what was created.
bool WriteExclusively(const WriteFolder& folder, std::string_view content,
                      const std::string& path) {
  int fd = CreateExclusive(folder, folder.name(), 0666);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw Failure(CreateReason(errno), path);
  }
  TemporaryFile file(folder, fd, folder.name());  // removed unless wholly written
  WriteAll(fd, content, path);
  if (::fsync(fd) != 0) throw Failure(Reason(errno), path);
  file.Close(path);
  file.Placed();
  return true;
}

// Puts the flushed `temp` in place as the folder's file, holding `content`,
// unless a file of that name exists: false then.
bool PlaceIfAbsent(TemporaryFile& temp, const WriteFolder& folder, std::string_view content,
                   bool nodeLockHeld, const std::string& path) {
  const int dir = folder.fd();
  const char* from = temp.name().c_str();
  const char* to = folder.name().c_str();
  if (::linkat(dir, from, dir, to, 0) == 0) return true;  // the temporary's name goes later
  int err = errno;
  if (err == EEXIST) return false;
  if (!NoHardLinks(err)) throw Failure(Reason(err), path);
  // An exclusive rename does the same where there are no hard links.
  if (::renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) {
    temp.Placed();
    return true;
  }
  err = errno;
  if (err == EEXIST) return false;
  if (!NoExclusiveRename(err)) throw Failure(Reason(err), path);
  if (nodeLockHeld) {
    // No other run creates it between the check and the rename.
    struct stat info {};
    if (::fstatat(dir, to, &info, AT_SYMLINK_NOFOLLOW) == 0) return false;
    if (errno != ENOENT) throw Failure(Reason(errno), path);
    if (::renameat(dir, from, dir, to) != 0) throw Failure(Reason(errno), path);
    temp.Placed();
    return true;
  }
  return WriteExclusively(folder, content, path);
}

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixInputFile() override { ::close(fd_); }
  std::size_t Read(char* buf, std::size_t n) override {
    for (;;) {
      ssize_t got = ::read(fd_, buf, n);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw Failure(Reason(errno), path_);
    }
  }
  std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n) override {
    for (;;) {
      ssize_t got = ::pread(fd_, buf, n, static_cast<off_t>(offset));
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw Failure(Reason(errno), path_);
    }
  }

 private:
  int fd_;
  std::string path_;
};

OpenResult Missing(const char* reason) {
  OpenResult result;
  result.status = OpenStatus::NotFound;
  result.reason = reason;
  return result;
}

OpenResult Unopenable(std::string reason) {
  OpenResult result;
  result.status = OpenStatus::Error;
  result.reason = std::move(reason);
  return result;
}

// What opening a file for reading gave, from the descriptor open() returned.
OpenResult Opened(int fd, const std::string& path, bool regularOnly) {
  if (fd < 0) {
    if (errno == ENOENT) return Missing(kFileNotFound);
    if (errno == ENOTDIR) return Missing(kPathNotFound);
    return Unopenable(Reason(errno));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // What the file is stays unknown: the reason is the system's, not a kind of file.
    int err = errno;
    ::close(fd);
    return Unopenable(Reason(err));
  }
  if (S_ISDIR(info.st_mode)) {
    // Opening a directory succeeds on POSIX; on DOS it is an access error.
    ::close(fd);
    return Unopenable(Reason(EISDIR));
  }
  if (regularOnly && !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Unopenable(kNotARegularFile);
  }
  OpenResult result;
  result.status = OpenStatus::Ok;
  result.file = std::make_unique<PosixInputFile>(fd, path);
  return result;
}

// O_NONBLOCK keeps the open of a pipe without a writer from waiting; such an
// input is refused once open, and a regular file reads the same either way.
int OpenReadOnly(const std::string& hostPath, bool regularOnly) {
  return ::open(hostPath.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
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

}  // namespace

struct PosixFileSystem::Target : LinkFreePath {
  int folder = -1;  // the folder kept open for the run, or -1: open it for the write
};

HostEntry PosixFileSystem::Examine(const std::string& hostPath) {
  return names_.Examine(hostPath);
}

HostListing PosixFileSystem::List(const std::string& hostDir) {
  return names_.List(hostDir);
}

// A write lands beside a link's target, so that is where permission counts;
// both questions are asked for the effective user, as the write would be.
HostAccess PosixFileSystem::Access(const std::string& hostPath) {
  HostAccess access;
  std::string target;
  try {
    target = FollowLinks(hostPath, hostPath).path;
  } catch (const Failure&) {
    return access;  // a loop of links, or one not followed: nothing can be written there
  }
  access.folderWritable =
      ::faccessat(AT_FDCWD, Listable(DirectoryOf(target)).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return access;
  access.kind = S_ISREG(info.st_mode)   ? HostAccess::File
                : S_ISDIR(info.st_mode) ? HostAccess::Directory
                                        : HostAccess::Special;
  access.fileWritable = ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
  return access;
}

// The file a write to `hostPath` lands in: the links on the way followed
// where they may be, and what lstat() says of it.
PosixFileSystem::Target PosixFileSystem::WriteTarget(const std::string& hostPath,
                                                     const std::string& path) {
  Target target;
  if (LinkFreeTarget(hostPath, target)) return target;
  return Target{FollowLinks(hostPath, path)};
}

PosixFileSystem::~PosixFileSystem() {
  for (const auto& [dir, fd] : folders_) {
    if (fd >= 0) ::close(fd);
  }
}

// The kernel refuses any link on the way (RESOLVE_NO_SYMLINKS), so a folder
// it opens is one the walk by hand would reach without following anything;
// the run keeps it open, and every file written there goes through it.
int PosixFileSystem::LinkFreeFolder(const std::string& dir) {
  auto known = folders_.find(dir);
  if (known != folders_.end()) return known->second;
  open_how how{};
  how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  // -1 (a link on the way, a folder that cannot be read, a kernel without
  // openat2) leaves the folder to the walk by hand, for the rest of the run.
  long fd = ::syscall(SYS_openat2, AT_FDCWD, Listable(dir).c_str(), &how, sizeof how);
  folders_.emplace(dir, fd < 0 ? -1 : static_cast<int>(fd));
  return fd < 0 ? -1 : static_cast<int>(fd);
}

// The write target without a walk by hand, when the folder is reached without
// a link and the name in it is no link: what the walk would find, one lstat
// through the folder instead of one per name on the way. False leaves it to
// the walk.
bool PosixFileSystem::LinkFreeTarget(const std::string& hostPath, Target& target) {
  std::string dir;
  std::string name;
  if (!SplitPlainPath(hostPath, dir, name)) return false;
  int fd = LinkFreeFolder(dir);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(info.st_mode)) return false;
    target.exists = true;
    target.info = info;
  } else if (errno != ENOENT) {
    return false;
  }
  target.path = Join(dir, name);
  target.folder = fd;
  return true;
}

// The folder of `target`: the one kept open for the run where it was found
// so, else opened now.
static std::unique_ptr<WriteFolder> OpenWriteFolder(const LinkFreePath& target, int keptOpen,
                                                    const std::string& path) {
  if (keptOpen >= 0) {
    return std::make_unique<WriteFolder>(DirectoryOf(target.path), NameOf(target.path), keptOpen);
  }
  return std::make_unique<WriteFolder>(target.path, path);
}

OpenResult PosixFileSystem::OpenForReading(const std::string& path) {
  // The name as spelled, then in capitals (as hosts write DOOR.SYS), and only
  // then a scan of the folders on the way; the file chosen is the same.
  if (!HasDriveLetter(path) && path.size() <= kLongestPath) {
    std::string exact = ExactHostPath(path);
    int fd = OpenReadOnly(exact, regularInputsOnly_);
    if (fd >= 0 || errno != ENOENT) return Opened(fd, path, regularInputsOnly_);
    std::string upper = WithUpperCaseName(exact);
    if (upper != exact) {
      fd = OpenReadOnly(upper, regularInputsOnly_);
      if (fd >= 0 || errno != ENOENT) return Opened(fd, path, regularInputsOnly_);
    }
  }
  Resolution r = Resolve(path);
  if (r.kind == Resolution::Unusable) return Unopenable(r.reason);
  if (r.kind == Resolution::PathMissing) return Missing(kPathNotFound);
  if (r.kind == Resolution::FileMissing) return Missing(kFileNotFound);
  return Opened(OpenReadOnly(r.hostPath, regularInputsOnly_), path, regularInputsOnly_);
}

FileFacts PosixFileSystem::Facts(const std::string& path) {
  FileFacts facts;
  Resolution r = Resolve(path);
  if (r.kind == Resolution::Unusable) {
    facts.reason = r.reason;
    return facts;
  }
  if (r.kind != Resolution::Found) {
    facts.status = OpenStatus::NotFound;
    facts.reason = r.kind == Resolution::FileMissing ? kFileNotFound : kPathNotFound;
    return facts;
  }
  struct stat info {};
  char real[PATH_MAX];
  if (::stat(r.hostPath.c_str(), &info) != 0 || ::realpath(r.hostPath.c_str(), real) == nullptr) {
    int err = errno;
    facts.status = err == ENOENT ? OpenStatus::NotFound : OpenStatus::Error;
    facts.reason = err == ENOENT ? kFileNotFound : Reason(err);
    return facts;
  }
  facts.status = OpenStatus::Ok;
  facts.modified = static_cast<std::int64_t>(info.st_mtime);
  facts.where = real;
  return facts;
}

Written PosixFileSystem::ReplaceFile(const std::string& path, FileContent content, FileRole role) {
  Resolution r = Resolve(path);
  RefuseUnwritable(r, path);
  Target where = WriteTarget(r.hostPath, path);
  const struct stat& old = where.info;
  bool existed = where.exists;
  if (existed && S_ISDIR(old.st_mode)) throw Failure(Reason(EISDIR), path);
  std::unique_ptr<WriteFolder> opened = OpenWriteFolder(where, where.folder, path);
  const WriteFolder& folder = *opened;
  if (existed && !S_ISREG(old.st_mode)) {
    // A device or pipe is written to, never renamed over.
    RewriteInPlace(folder, content, path, S_ISFIFO(old.st_mode));
    return Written::Device;
  }
  std::string temp;
  // Never more open than the old file while it is written.
  int fd = CreateTemporary(folder, existed ? old.st_mode & 0777 : 0666, nodeLockHeld(), temp);
  if (fd < 0) {
    int err = errno;
    if (DirectoryRefusesNewFile(err)) {
      if (role == FileRole::Statistics) throw Failure(Reason(err) + kDirectoryMustBeWritable, path);
      if (existed && ::faccessat(folder.fd(), folder.name().c_str(), W_OK, AT_EACCESS) == 0) {
        RewriteInPlace(folder, content, path);
        return Written::File;
      }
    }
    throw Failure(CreateReason(err), path);
  }
  TemporaryFile file(folder, fd, temp);
  if (existed) KeepOwnerAndMode(fd, old, path);
  WriteAll(fd, content, path);
  if (role == FileRole::Statistics && ::fsync(fd) != 0) throw Failure(Reason(errno), path);
  file.Close(path);
  if (::renameat(folder.fd(), temp.c_str(), folder.fd(), folder.name().c_str()) != 0) {
    throw Failure(Reason(errno), path);
  }
  file.Placed();
  if (role == FileRole::Statistics) renamedIn_.insert(folder.dir());
  return Written::File;
}

bool PosixFileSystem::CreateIfAbsent(const std::string& path, std::string_view content) {
  Resolution r = Resolve(path);
  RefuseUnwritable(r, path);
  if (r.kind == Resolution::Found) return false;
  Target where = WriteTarget(r.hostPath, path);
  std::unique_ptr<WriteFolder> opened = OpenWriteFolder(where, where.folder, path);
  const WriteFolder& folder = *opened;
  std::string temp;
  int fd = CreateTemporary(folder, 0666, nodeLockHeld(), temp);
  if (fd < 0) throw Failure(CreateReason(errno), path);
  TemporaryFile file(folder, fd, temp);
  WriteAll(fd, content, path);
  if (::fsync(fd) != 0) throw Failure(Reason(errno), path);
  file.Close(path);
  // A temporary still there is removed either way; a linked file keeps its content.
  bool placed = PlaceIfAbsent(file, folder, content, nodeLockHeld(), path);
  if (placed) renamedIn_.insert(folder.dir());
  return placed;
}

// One flush per folder at the end instead of one after each file: the files'
// contents are flushed before their renames, so a crash in between leaves each
// name with its old file or its whole new one, whichever the disk kept.
void PosixFileSystem::FlushStatisticsFolders(DirectoryLock* held) {
  for (const std::string& dir : renamedIn_) {
    if (held != nullptr && held->Folder() == Listable(dir) && held->FlushFolder()) continue;
    auto kept = folders_.find(dir);
    if (kept != folders_.end() && kept->second >= 0) {
      ::fsync(kept->second);  // not reported, as in SyncDirectory
      continue;
    }
    SyncDirectory(dir);
  }
  renamedIn_.clear();
}

}  // namespace kst3x
