#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix_platform.h"
#include "run/failure.h"

namespace kst3x {

namespace {

// DOS paths use "\"; here it is "/".
std::string HostPath(const std::string& path) {
  std::string out = path;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string Reason(int err) { return std::strerror(err); }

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

}  // namespace

OpenResult PosixFileSystem::OpenForReading(const std::string& path) {
  OpenResult result;
  int fd = ::open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.status = (errno == ENOENT || errno == ENOTDIR) ? OpenStatus::NotFound : OpenStatus::Error;
    result.reason = result.status == OpenStatus::NotFound ? kFileNotFound : Reason(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    // Opening a directory succeeds on POSIX; on DOS it is an access error.
    ::close(fd);
    result.status = OpenStatus::Error;
    result.reason = Reason(EISDIR);
    return result;
  }
  result.status = OpenStatus::Ok;
  result.file = std::make_unique<PosixInputFile>(fd, path);
  return result;
}

void PosixFileSystem::ReplaceFile(const std::string& path, std::string_view content, FileRole) {
  std::string target = HostPath(path);
  std::string temp = target + ".kst3x-new";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw Failure(Reason(errno), path);
  try {
    WriteAll(fd, content, path);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    throw Failure(Reason(err), path);
  }
}

bool PosixFileSystem::CreateIfAbsent(const std::string& path, std::string_view content) {
  std::string target = HostPath(path);
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw Failure(Reason(errno), path);
  }
  WriteAll(fd, content, path);
  ::close(fd);
  return true;
}

}  // namespace kst3x
