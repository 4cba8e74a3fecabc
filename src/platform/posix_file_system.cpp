// The file system on POSIX. DOS paths find their files through dos_path.h;
// files are replaced through a temporary in the same directory so that a
// crash or a full disk never leaves a mix of old and new content.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/posix_path.h"
#include "platform/posix_platform.h"
#include "platform/failure.h"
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

// Follows `target` while it is a symbolic link, so that a linked file stays
// linked; `exists` and `info` say what lstat() found there, before and after.
// Throws naming `path` on a loop or an unreadable link.
void FollowLinks(std::string& target, bool& exists, struct stat& info, const std::string& path) {
  for (int hops = 0; exists && S_ISLNK(info.st_mode); ++hops) {
    if (hops == 40) throw Failure(Reason(ELOOP), path);
    std::vector<char> buf(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    ssize_t len = ::readlink(target.c_str(), buf.data(), buf.size());
    if (len < 0) throw Failure(Reason(errno), path);
    std::string link(buf.data(), static_cast<std::size_t>(len));
    target = link[0] == '/' ? link : Join(DirectoryOf(target), link);
    exists = ::lstat(target.c_str(), &info) == 0;
  }
}

// The file a write to `target` lands in, with symbolic links followed.
std::string FollowLinks(std::string target, const std::string& path) {
  struct stat info {};
  bool exists = ::lstat(target.c_str(), &info) == 0;
  FollowLinks(target, exists, info, path);
  return target;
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
  TemporaryFile(int fd, std::string hostPath) : fd_(fd), hostPath_(std::move(hostPath)) {}
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!hostPath_.empty()) ::unlink(hostPath_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& hostPath() const { return hostPath_; }
  /// Closes the file; throws Failure naming `path` when the close reports an error.
  void Close(const std::string& path) {
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0 && errno != EINTR) throw Failure(Reason(errno), path);
  }
  /// The temporary has become the target; nothing is left to remove.
  void Placed() { hostPath_.clear(); }

 private:
  int fd_;
  std::string hostPath_;
};

// Creates a fresh temporary; a leftover of a killed run is removed first,
// and only when there is one.
int CreateTemporary(const std::string& temp, mode_t mode) {
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd >= 0 || errno != EEXIST) return fd;
  ::unlink(temp.c_str());
  return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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

void RewriteInPlace(const std::string& target, std::string_view content, const std::string& path) {
  int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) throw Failure(Reason(errno), path);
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

// Puts `temp` in place as `target` unless a file of that name exists: false then.
bool LinkIfAbsent(const std::string& temp, const std::string& target, const std::string& path) {
  if (::link(temp.c_str(), target.c_str()) == 0) return true;
  int err = errno;
  if (err == EEXIST) return false;
  // Some filesystems have no hard links; an exclusive rename does the same.
  if (err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      return true;
    }
    if (errno == EEXIST) return false;
    err = errno;
  }
  throw Failure(Reason(err), path);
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
OpenResult Opened(int fd, const std::string& path) {
  if (fd < 0) {
    if (errno == ENOENT) return Missing(kFileNotFound);
    if (errno == ENOTDIR) return Missing(kPathNotFound);
    return Unopenable(Reason(errno));
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    // Opening a directory succeeds on POSIX; on DOS it is an access error.
    ::close(fd);
    return Unopenable(Reason(EISDIR));
  }
  OpenResult result;
  result.status = OpenStatus::Ok;
  result.file = std::make_unique<PosixInputFile>(fd, path);
  return result;
}

int OpenReadOnly(const std::string& hostPath) {
  return ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
}

// The name with its letters a to z raised: the first in byte order of the
// names that differ from it only in case, so the one a folder scan chooses.
std::string WithUpperCaseName(const std::string& hostPath) {
  std::size_t start = hostPath.rfind('/') + 1;  // 0 when there is no "/"
  return hostPath.substr(0, start) + UpperAscii(hostPath.substr(start));
}

}  // namespace

struct PosixFileSystem::Target {
  std::string path;
  bool exists = false;  // something is there; `info` is its lstat()
  struct stat info {};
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
    target = FollowLinks(hostPath, hostPath);
  } catch (const Failure&) {
    return access;  // a loop of links: nothing can be written there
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

// The file a write to `path` lands in: resolved, with links followed, and
// what lstat() says of it, taken from the resolving where it looked there
// last. Throws when there is none.
PosixFileSystem::Target PosixFileSystem::WriteTarget(const std::string& path) {
  names_.lastFound.clear();
  Resolution r = Resolve(path);
  if (r.kind == Resolution::Unusable) throw Failure(r.reason, path);
  if (r.kind == Resolution::PathMissing) throw Failure(kPathNotFound, path);
  Target target{std::move(r.hostPath)};
  if (r.kind == Resolution::Found) {
    if (names_.lastFound == target.path) {
      target.exists = true;
      target.info = names_.lastInfo;
    } else {
      target.exists = ::lstat(target.path.c_str(), &target.info) == 0;
    }
  }
  FollowLinks(target.path, target.exists, target.info, path);
  return target;
}

OpenResult PosixFileSystem::OpenForReading(const std::string& path) {
  // The name as spelled, then in capitals (as hosts write DOOR.SYS), and only
  // then a scan of the folders on the way; the file chosen is the same.
  if (!HasDriveLetter(path) && path.size() <= kLongestPath) {
    std::string exact = ExactHostPath(path);
    int fd = OpenReadOnly(exact);
    if (fd >= 0 || errno != ENOENT) return Opened(fd, path);
    std::string upper = WithUpperCaseName(exact);
    if (upper != exact) {
      fd = OpenReadOnly(upper);
      if (fd >= 0 || errno != ENOENT) return Opened(fd, path);
    }
  }
  Resolution r = Resolve(path);
  if (r.kind == Resolution::Unusable) return Unopenable(r.reason);
  if (r.kind == Resolution::PathMissing) return Missing(kPathNotFound);
  if (r.kind == Resolution::FileMissing) return Missing(kFileNotFound);
  return Opened(OpenReadOnly(r.hostPath), path);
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

Written PosixFileSystem::ReplaceFile(const std::string& path, std::string_view content,
                                     FileRole role) {
  Target where = WriteTarget(path);
  const std::string& target = where.path;
  const struct stat& old = where.info;
  bool existed = where.exists;
  if (existed && S_ISDIR(old.st_mode)) throw Failure(Reason(EISDIR), path);
  if (existed && !S_ISREG(old.st_mode)) {
    // A device or pipe is written to, never renamed over.
    RewriteInPlace(target, content, path);
    return Written::Device;
  }
  std::string temp = target + kTemporarySuffix;
  // Never more open than the old file while it is written.
  int fd = CreateTemporary(temp, existed ? old.st_mode & 0777 : 0666);
  if (fd < 0) {
    int err = errno;
    if (DirectoryRefusesNewFile(err)) {
      if (role == FileRole::Statistics) throw Failure(Reason(err) + kDirectoryMustBeWritable, path);
      if (existed && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) {
        RewriteInPlace(target, content, path);
        return Written::File;
      }
    }
    throw Failure(CreateReason(err), path);
  }
  TemporaryFile file(fd, temp);
  if (existed) KeepOwnerAndMode(fd, old, path);
  WriteAll(fd, content, path);
  if (role == FileRole::Statistics && ::fsync(fd) != 0) throw Failure(Reason(errno), path);
  file.Close(path);
  if (::rename(temp.c_str(), target.c_str()) != 0) throw Failure(Reason(errno), path);
  file.Placed();
  if (role == FileRole::Statistics) renamedIn_.insert(DirectoryOf(target));
  return Written::File;
}

bool PosixFileSystem::CreateIfAbsent(const std::string& path, std::string_view content) {
  Resolution r = Resolve(path);
  if (r.kind == Resolution::Unusable) throw Failure(r.reason, path);
  if (r.kind == Resolution::PathMissing) throw Failure(kPathNotFound, path);
  if (r.kind == Resolution::Found) return false;
  std::string temp = r.hostPath + kTemporarySuffix;
  int fd = CreateTemporary(temp, 0666);
  if (fd < 0) throw Failure(CreateReason(errno), path);
  TemporaryFile file(fd, temp);
  WriteAll(fd, content, path);
  if (::fsync(fd) != 0) throw Failure(Reason(errno), path);
  file.Close(path);
  // The temporary's name is removed either way; a linked file keeps its content.
  bool placed = LinkIfAbsent(temp, r.hostPath, path);
  if (placed) renamedIn_.insert(DirectoryOf(r.hostPath));
  return placed;
}

// One flush per folder at the end instead of one after each file: the files'
// contents are flushed before their renames, so a crash in between leaves each
// name with its old file or its whole new one, whichever the disk kept.
void PosixFileSystem::FlushStatisticsFolders(DirectoryLock* held) {
  for (const std::string& dir : renamedIn_) {
    if (held != nullptr && held->Folder() == Listable(dir) && held->FlushFolder()) continue;
    SyncDirectory(dir);
  }
  renamedIn_.clear();
}

}  // namespace kst3x
