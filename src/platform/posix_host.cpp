// The host primitives on POSIX: what the one replacement and seeding policy
// (host_file_system.cpp) asks of this system, each a system call or two.
#include <fcntl.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/failure.h"
#include "platform/posix_path.h"
#include "platform/posix_platform.h"
#include "platform/posix_retry.h"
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

// The rule for a link in a shared folder, kept on every read and write
// whatever fs.protected_symlinks says: in a folder that others than its
// owner may write (group or world, sticky or not), only a link of the
// folder's owner, of this process's user or of root is followed, so a user
// who can write there cannot point a run of another user at any file, to
// read it into a bulletin or to write a bulletin over it.
void CheckLinkMayBeFollowed(const std::string& folder, const struct stat& link,
                            const std::string& path) {
  struct stat dir {};
  if (Retried(::stat, Listable(folder).c_str(), &dir) != 0) throw Failure(Reason(errno), path);
  bool shared = (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (shared && link.st_uid != dir.st_uid && link.st_uid != ::geteuid() && link.st_uid != 0) {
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
    bool exists = Retried(::lstat, next.c_str(), &info) == 0;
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
    ssize_t len = Retried(::readlink, next.c_str(), buf.data(), buf.size());
    if (len < 0) throw Failure(Reason(errno), path);
    std::string link(buf.data(), static_cast<std::size_t>(len));
    if (!link.empty() && link[0] == '/') done = "/";
    push(link);
  }
  if (done.empty()) done = ".";
  target.exists = Retried(::lstat, done.c_str(), &target.info) == 0;
  return target;
}

// The last name of a host path, the part DirectoryOf leaves.
std::string NameOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);  // npos + 1 is 0: the whole path
}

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

// Flushes a directory so that a rename or link in it survives a crash. The
// change itself has happened by then, so a failure here is not reported: the
// file's own content was flushed, and filesystems that cannot flush a
// directory answer EINVAL.
void SyncDirectory(const std::string& dir) noexcept {
  int fd = Retried(::open, Listable(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  Retried(::fsync, fd);
  ::close(fd);
}

HostResult Done() {
  return {};
}

HostResult Failed(int err) {
  return {HostResult::Failed, Reason(err)};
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

// What a link or an exclusive rename that failed with `err` says.
HostResult Unplaced(int err, bool unsupported) {
  if (err == EEXIST) return {HostResult::Exists, Reason(err)};
  if (unsupported) return {HostResult::Unsupported, Reason(err)};
  return Failed(err);
}

int Fd(HostHandle file) {
  return static_cast<int>(file);
}

int FolderFd(const WriteTarget& target) {
  return Fd(target.folder);
}

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixInputFile() override { ::close(fd_); }
  std::size_t Read(char* buf, std::size_t n) override {
    ssize_t got = Retried(::read, fd_, buf, n);
    if (got < 0) throw Failure(Reason(errno), path_);
    return static_cast<std::size_t>(got);
  }
  std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n) override {
    ssize_t got = Retried(::pread, fd_, buf, n, static_cast<off_t>(offset));
    if (got < 0) throw Failure(Reason(errno), path_);
    return static_cast<std::size_t>(got);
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
  if (Retried(::fstat, fd, &info) != 0) {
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

// Opens `hostPath` without meeting any link on the way (RESOLVE_NO_SYMLINKS);
// -1 with errno ELOOP where there is one, ENOSYS where the kernel cannot tell.
int OpenWithoutLinks(const std::string& hostPath, int flags) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  how.resolve = RESOLVE_NO_SYMLINKS;
  long fd = Retried(::syscall, SYS_openat2, AT_FDCWD, hostPath.c_str(), &how, sizeof how);
  if (fd < 0 && (errno == EPERM || errno == E2BIG || errno == EINVAL)) {
    errno = ENOSYS;  // no openat2 (an old kernel, a filter): the walk by hand decides
  }
  return static_cast<int>(fd);
}

// A read follows the rule writes follow: a path without links is opened as it
// is; one with links is walked by hand, each link followed only where
// CheckLinkMayBeFollowed allows, and the path found is opened, again refusing
// any link (one planted since the walk). O_NONBLOCK keeps the open of a pipe
// without a writer from waiting; such an input is refused once open, and a
// regular file reads the same either way. -1 with errno, or with `refused` set
// to why the path is not followed.
int OpenReadOnly(const std::string& hostPath, bool regularOnly, std::string& refused) {
  const int flags = O_RDONLY | O_NOCTTY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0);
  int fd = OpenWithoutLinks(hostPath, flags);
  if (fd >= 0 || (errno != ELOOP && errno != ENOSYS)) return fd;
  bool kernelTells = errno == ELOOP;
  LinkFreePath target;
  try {
    target = FollowLinks(hostPath, hostPath);
  } catch (const Failure& failure) {
    refused = failure.reason();
    return -1;
  }
  if (kernelTells) return OpenWithoutLinks(target.path, flags);
  return Retried(::open, target.path.c_str(), flags | O_NOFOLLOW);
}

}  // namespace

HostEntry PosixHost::Examine(const std::string& hostPath) {
  return names_.Examine(hostPath);
}

HostListing PosixHost::List(const std::string& hostDir) {
  return names_.List(hostDir);
}

OpenResult PosixHost::Open(const std::string& hostPath, const std::string& path) {
  std::string refused;
  int fd = OpenReadOnly(hostPath, regularInputsOnly_, refused);
  if (!refused.empty()) return Unopenable(refused);
  struct stat info {};
  if (fd >= 0 && Retried(::fstat, fd, &info) == 0 && S_ISREG(info.st_mode)) {
    kept_[{info.st_dev, info.st_ino}] = hostPath;
  }
  return Opened(fd, path, regularInputsOnly_);
}

FileFacts PosixHost::Facts(const std::string& hostPath) {
  FileFacts facts;
  struct stat info {};
  char real[PATH_MAX];
  if (Retried(::stat, hostPath.c_str(), &info) != 0 ||
      Retried(::realpath, hostPath.c_str(), real) == nullptr) {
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

// Resolved by this system's own lookup, so that a wrapper counting lookups
// counts none here.
std::string PosixHost::Identity(const std::string& path) {
  Resolution r = ResolveDosPath(path, names_);
  if (r.kind != Resolution::Found && r.kind != Resolution::FileMissing) return "";
  struct stat info {};
  auto known = [&info] { return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino); };
  if (r.kind == Resolution::Found) {
    if (Retried(::stat, r.hostPath.c_str(), &info) != 0) return "";
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return kSpecialFile;
    // The change time tells a file from a later one that took its freed inode
    // (another node's run replacing files between two questions).
    return "file " + known() + " " + std::to_string(info.st_ctim.tv_sec) + "." +
           std::to_string(info.st_ctim.tv_nsec);
  }
  if (Retried(::stat, Listable(DirectoryOf(r.hostPath)).c_str(), &info) != 0) return "";
  return "in " + known() + " " + UpperAscii(NameOf(r.hostPath));
}

// A write lands beside a link's target, so that is where permission counts;
// both questions are asked for the effective user, as the write would be.
HostAccess PosixHost::Access(const std::string& hostPath) {
  HostAccess access;
  std::string target;
  try {
    target = FollowLinks(hostPath, hostPath).path;
  } catch (const Failure& failure) {
    access.refused = failure.reason();  // a loop of links, or one not followed
    return access;
  }
  // A question the system could not answer (no memory, an I/O error) is
  // told as its error, never taken for a refusal or a missing file.
  auto answered = [&access](int err, std::initializer_list<int> answers) {
    for (int answer : answers) {
      if (err == answer) return true;
    }
    access.refused = Reason(err);
    return false;
  };
  // EACCES alone is the answer "may not"; any other error is what a write would meet.
  const std::initializer_list<int> kRefusals = {EACCES};
  access.folderWritable = Retried(::faccessat, AT_FDCWD, Listable(DirectoryOf(target)).c_str(),
                                  W_OK | X_OK, AT_EACCESS) == 0;
  if (!access.folderWritable && !answered(errno, kRefusals)) return access;
  struct stat info {};
  if (Retried(::stat, target.c_str(), &info) != 0) {
    answered(errno, {ENOENT, ENOTDIR});
    return access;
  }
  access.kind = S_ISREG(info.st_mode)   ? HostAccess::File
                : S_ISDIR(info.st_mode) ? HostAccess::Directory
                                        : HostAccess::Special;
  access.fileWritable = Retried(::faccessat, AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
  if (!access.fileWritable) answered(errno, kRefusals);
  return access;
}

PosixHost::~PosixHost() {
  for (const auto& [dir, fd] : folders_) {
    if (fd >= 0) ::close(fd);
  }
}

// The kernel refuses any link on the way (RESOLVE_NO_SYMLINKS), so a folder
// it opens is one the walk by hand would reach without following anything;
// the run keeps it open, and every file written there goes through it.
int PosixHost::LinkFreeFolder(const std::string& dir) {
  auto known = folders_.find(dir);
  if (known != folders_.end()) return known->second;
  open_how how{};
  how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  // -1 (a link on the way, a folder that cannot be read, a kernel without
  // openat2) leaves the folder to the walk by hand, for the rest of the run.
  long fd = Retried(::syscall, SYS_openat2, AT_FDCWD, Listable(dir).c_str(), &how, sizeof how);
  folders_.emplace(dir, fd < 0 ? -1 : static_cast<int>(fd));
  return fd < 0 ? -1 : static_cast<int>(fd);
}

namespace {

// The target's kind and what it hands on, from what lstat() found.
void Describe(WriteTarget& target, bool exists, const struct stat& info) {
  if (!exists) return;
  if (S_ISDIR(info.st_mode)) {
    target.kind = WriteTarget::Directory;
  } else if (!S_ISREG(info.st_mode)) {
    target.kind = WriteTarget::Special;
    target.pipe = S_ISFIFO(info.st_mode);
  } else {
    target.kind = WriteTarget::File;
  }
  target.mode = info.st_mode & 07777;
  target.owner = info.st_uid;
  target.group = info.st_gid;
}

}  // namespace

// The write target without a walk by hand, when the folder is reached without
// a link and the name in it is no link: what the walk would find, one lstat
// through the folder instead of one per name on the way. False leaves it to
// the walk.
bool PosixHost::LinkFreeTarget(const std::string& hostPath, WriteTarget& target) {
  std::string dir;
  std::string name;
  if (!SplitPlainPath(hostPath, dir, name)) return false;
  int fd = LinkFreeFolder(dir);
  if (fd < 0) return false;
  struct stat info {};
  bool exists = Retried(::fstatat, fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISLNK(info.st_mode)) return false;
  if (!exists && errno != ENOENT) return false;
  Describe(target, exists, info);
  target.dir = std::move(dir);
  target.name = std::move(name);
  target.folder = fd;
  return true;
}

// The file a write to `hostPath` lands in: the links on the way followed
// where they may be, its folder open (kept for the run where it is reached
// without a link, else opened for this write).
WriteTarget PosixHost::FindWriteTarget(const std::string& hostPath, const std::string& path) {
  WriteTarget target;
  if (LinkFreeTarget(hostPath, target)) return target;
  LinkFreePath found = FollowLinks(hostPath, path);
  Describe(target, found.exists, found.info);
  target.dir = DirectoryOf(found.path);
  target.name = NameOf(found.path);
  if (target.kind == WriteTarget::Directory) return target;  // nothing is written there
  int fd = Retried(::open, Listable(target.dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that may be searched but not read still takes files.
  if (fd < 0 && errno == EACCES) {
    fd = Retried(::open, Listable(target.dir).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd < 0) throw Failure(CreateReason(errno), path);
  target.folder = fd;
  target.ownsFolder = true;
  return target;
}

void PosixHost::ReleaseTarget(WriteTarget& target) {
  if (target.ownsFolder) ::close(FolderFd(target));
  target.ownsFolder = false;
}

HostResult PosixHost::Create(const WriteTarget& target, const std::string& tail, std::uint32_t mode,
                             HostHandle& file) {
  int fd = Retried(::openat, FolderFd(target), (target.name + tail).c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode & 0777));
  if (fd >= 0) {
    file = fd;
    return Done();
  }
  int err = errno;
  file = kNoHandle;
  if (err == EEXIST) return {HostResult::Exists, Reason(err)};
  if (DirectoryRefusesNewFile(err)) return {HostResult::Refused, Reason(err)};
  return {HostResult::Failed, CreateReason(err)};
}

// Without O_NONBLOCK a pipe that no process reads would hold the open, and a
// full one the write, for as long as the reader pleases. O_NOFOLLOW: a link
// put in the file's place since it was examined is not written through.
HostResult PosixHost::OpenInPlace(const WriteTarget& target, HostHandle& file) {
  int fd = Retried(::openat, FolderFd(target), target.name.c_str(),
                   O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  file = fd < 0 ? kNoHandle : fd;
  if (fd >= 0) return Done();
  if (target.pipe && errno == ENXIO) return {HostResult::Failed, kNoReaderOnPipe};
  return Failed(errno);
}

// Gives the temporary the owner, group and permission bits of the old file,
// touching only what differs from what the new file was created with.
HostResult PosixHost::KeepOwner(HostHandle file, const WriteTarget& target) {
  int fd = Fd(file);
  struct stat now {};
  if (Retried(::fstat, fd, &now) != 0) return Failed(errno);
  bool chowned = false;
  if (now.st_uid != target.owner || now.st_gid != target.group) {
    // Only the superuser may give a file away; others keep their own ownership.
    chowned = Retried(::fchown, fd, target.owner, target.group) == 0 ||
              Retried(::fchown, fd, static_cast<uid_t>(-1), target.group) == 0;
  }
  // After a change of owner the kernel may have cleared set-id bits.
  if ((chowned || (now.st_mode & 07777) != target.mode) &&
      Retried(::fchmod, fd, static_cast<mode_t>(target.mode)) != 0) {
    return Failed(errno);
  }
  return Done();
}

HostResult PosixHost::Append(const WriteTarget& target, std::string_view bytes, Durable durable) {
  const int dir = FolderFd(target);
  struct stat folder {};
  if (::fstat(dir, &folder) != 0) return Failed(errno);
  const mode_t mode = (folder.st_mode & S_IWGRP) ? 0660 : 0600;
  const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  int fd = ::openat(dir, target.name.c_str(), flags | O_CREAT | O_EXCL, mode);
  const bool created = fd >= 0;
  if (fd < 0 && errno == EEXIST) fd = ::openat(dir, target.name.c_str(), flags);
  if (fd < 0) return Failed(errno);
  if (created) {
    // The folder's owner and group, as far as this user may give them; the
    // mode exactly, whatever the umask took away.
    if (::fchown(fd, folder.st_uid, folder.st_gid) != 0) {
      [[maybe_unused]] int ignored = ::fchown(fd, static_cast<uid_t>(-1), folder.st_gid);
    }
    [[maybe_unused]] int ignored = ::fchmod(fd, mode);
  }
  ssize_t put = ::write(fd, bytes.data(), bytes.size());
  int err = errno;
  // The line is on the disk before the run goes on to count the call elsewhere.
  if (put >= 0 && durable == Durable::Yes && ::fsync(fd) != 0) {
    err = errno;
    put = -1;
  }
  ::close(fd);
  if (put < 0) return Failed(err);
  if (static_cast<std::size_t>(put) != bytes.size()) return Failed(ENOSPC);
  return HostResult{};
}

HostResult PosixHost::Write(HostHandle file, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = Retried(::write, Fd(file), bytes.data(), bytes.size());
    if (put < 0) return Failed(errno);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return Done();
}

HostResult PosixHost::Flush(HostHandle file) {
  return Retried(::fsync, Fd(file)) == 0 ? Done() : Failed(errno);
}

HostResult PosixHost::Close(HostHandle file) {
  return ::close(Fd(file)) == 0 || errno == EINTR ? Done() : Failed(errno);
}

HostResult PosixHost::Rename(const WriteTarget& target, const std::string& tail, FileRole role) {
  const int dir = FolderFd(target);
  if (Retried(::renameat, dir, (target.name + tail).c_str(), dir, target.name.c_str()) != 0) {
    return Failed(errno);
  }
  struct stat placed {};
  if (role == FileRole::Statistics &&
      Retried(::fstatat, dir, target.name.c_str(), &placed, AT_SYMLINK_NOFOLLOW) == 0) {
    kept_[{placed.st_dev, placed.st_ino}] = Join(target.dir, target.name);
  }
  return Done();
}

// The file is asked again by the name it was met at, since one replaced since
// may have left its inode to another.
bool PosixHost::WasRead(const WriteTarget& target) {
  struct stat old {};
  if (Retried(::fstatat, FolderFd(target), target.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  auto known = kept_.find({old.st_dev, old.st_ino});
  struct stat now {};
  return known != kept_.end() && Retried(::stat, known->second.c_str(), &now) == 0 &&
         now.st_dev == old.st_dev && now.st_ino == old.st_ino;
}

HostResult PosixHost::Link(const WriteTarget& target, const std::string& tail) {
  const int dir = FolderFd(target);
  if (Retried(::linkat, dir, (target.name + tail).c_str(), dir, target.name.c_str(), 0) == 0) {
    return Done();
  }
  return Unplaced(errno, NoHardLinks(errno));
}

HostResult PosixHost::RenameExclusive(const WriteTarget& target, const std::string& tail) {
  const int dir = FolderFd(target);
  if (Retried(::renameat2, dir, (target.name + tail).c_str(), dir, target.name.c_str(),
              RENAME_NOREPLACE) == 0) {
    return Done();
  }
  return Unplaced(errno, NoExclusiveRename(errno));
}

HostResult PosixHost::Remove(const WriteTarget& target, const std::string& tail) {
  if (Retried(::unlinkat, FolderFd(target), (target.name + tail).c_str(), 0) == 0) return Done();
  return Failed(errno);
}

void PosixHost::Discard(const WriteTarget& target, const std::string& tail) {
  Retried(::unlinkat, FolderFd(target), (target.name + tail).c_str(), 0);
}

bool PosixHost::MayWrite(const WriteTarget& target) {
  return Retried(::faccessat, FolderFd(target), target.name.c_str(), W_OK, AT_EACCESS) == 0;
}

void PosixHost::FlushFolder(const std::string& dir, DirectoryLock* held) {
  if (held != nullptr && held->Folder() == Listable(dir) && held->FlushFolder()) return;
  auto kept = folders_.find(dir);
  if (kept != folders_.end() && kept->second >= 0) {
    Retried(::fsync, kept->second);  // not reported, as in SyncDirectory
    return;
  }
  SyncDirectory(dir);
}

RunIdentity PosixHost::RunningAs() {
  RunIdentity identity;
  identity.user.number = ::geteuid();
  const gid_t effective = ::getegid();
  identity.groups.push_back({effective, ""});
  int count = ::getgroups(0, nullptr);
  std::vector<gid_t> others(count > 0 ? static_cast<std::size_t>(count) : 0);
  if (count > 0) count = ::getgroups(count, others.data());
  for (int i = 0; i < count; ++i) {
    if (others[i] != effective) identity.groups.push_back({others[i], ""});
  }
  return identity;
}

unsigned long PosixHost::ProcessId() {
  return static_cast<unsigned long>(::getpid());
}

}  // namespace kst3x
