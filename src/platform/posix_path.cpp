#include "platform/posix_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "text/fields.h"

namespace kst3x {

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// The entry of `dir` equal to `name` ignoring ASCII case, the smallest in
// byte order if several; "" when none. Nullopt when `dir` is no directory.
std::optional<std::string> FindIgnoringCase(const std::string& dir, const std::string& name) {
  DIR* listing = ::opendir(Listable(dir).c_str());
  if (listing == nullptr) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    return std::string();  // unlistable: only the exact name could have matched
  }
  std::string wanted = UpperAscii(name);
  std::string best;
  while (const dirent* entry = ::readdir(listing)) {
    std::string candidate = entry->d_name;
    if (UpperAscii(candidate) != wanted) continue;
    if (best.empty() || candidate < best) best = candidate;
  }
  ::closedir(listing);
  return best;
}

}  // namespace

// `dir` is "" for the current directory, or ends in "/" only when it is "/".
std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Listable(const std::string& dir) {
  return dir.empty() ? "." : dir;
}

Resolution ResolveDosPath(const std::string& path) {
  Resolution r;
  if (HasDriveLetter(path)) {
    r.kind = Resolution::Unusable;
    r.reason = kDriveLetterReason;
    return r;
  }
  std::vector<std::string> parts = PathComponents(path);
  std::string dir = !path.empty() && IsSeparator(path[0]) ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::string exact = Join(dir, parts[i]);
    struct stat info {};
    if (::lstat(exact.c_str(), &info) == 0) {
      dir = exact;
      continue;
    }
    if (errno == ENOTDIR) {
      r.kind = Resolution::PathMissing;  // a regular file on the way
      return r;
    }
    if (errno != ENOENT) {
      r.kind = Resolution::Unusable;
      r.reason = std::strerror(errno);
      return r;
    }
    std::optional<std::string> match = FindIgnoringCase(dir, parts[i]);
    if (match && !match->empty()) {
      dir = Join(dir, *match);
      continue;
    }
    r.kind = last && match ? Resolution::FileMissing : Resolution::PathMissing;
    r.hostPath = exact;
    return r;
  }
  r.hostPath = dir.empty() ? "." : dir;
  return r;
}

}  // namespace kst3x
