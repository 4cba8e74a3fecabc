/*
 * Reports what stands at a host path and which names a folder holds, handing errno back as a
 * status and a reason instead of throwing. The two path helpers are plain string work and touch no
 * disk.
 */
#include "platform/posix_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/posix_retry.h"

namespace kst3x {

HostEntry PosixNameLookup::Examine(const std::string& hostPath) {
  struct stat info {};
  // lstat() does not follow a link, so a link whose target is gone is still a Link, not Missing.
  if (Retried(::lstat, hostPath.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return {HostEntry::Directory, ""};
    if (S_ISLNK(info.st_mode)) return {HostEntry::Link, ""};
    return {HostEntry::File, ""};
  }
  if (errno == ENOENT) return {HostEntry::Missing, ""};
  if (errno == ENOTDIR) return {HostEntry::NotADirectory, ""};
  return {HostEntry::Error, std::strerror(errno)};
}

HostListing PosixNameLookup::List(const std::string& hostDir) {
  HostListing listing;
  DIR* dir = Retried(::opendir, Listable(hostDir).c_str());
  if (dir == nullptr) {
    int err = errno;
    listing.status = err == ENOENT || err == ENOTDIR ? HostListing::Missing : HostListing::Error;
    listing.reason = std::strerror(err);
    return listing;
  }
  // readdir() ends a listing with null both at its end and on an error; only
  // errno tells them apart.
  for (;;) {
    const dirent* entry = Retried([dir] {
      // Cleared on every try, since readdir() leaves errno alone at the end and an old value would
      // pass for an error.
      errno = 0;
      return ::readdir(dir);
    });
    if (entry == nullptr) break;
    std::string name = entry->d_name;
    if (name != "." && name != "..") listing.names.push_back(std::move(name));
  }
  if (errno != 0) {
    listing.status = HostListing::Error;
    listing.reason = std::strerror(errno);
    // A listing cut short is not handed out as if whole.
    listing.names.clear();
  }
  ::closedir(dir);
  return listing;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  // "/a" gives "/", "a/b" gives "a".
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Listable(const std::string& dir) {
  return dir.empty() ? "." : dir;
}

}  // namespace kst3x
