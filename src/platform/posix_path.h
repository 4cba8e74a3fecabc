// How a path spelled the DOS way ("DATA\KSTCALLS.TXT") finds its file on a
// POSIX file system: "\" separates like "/", and a component that does not
// exist as spelled matches an entry of its directory that differs only in the
// case of the letters a to z, as DOS names do. The file system and the lock
// both resolve through here, so they always agree on which file a path means.
#pragma once

#include <string>

namespace kst3x {

/// Where a program path leads on this system.
struct Resolution {
  enum Kind { Found, FileMissing, PathMissing, Unusable };
  Kind kind = Found;
  std::string hostPath;  // Found: as on disk; FileMissing: where a new file would go
  std::string reason;    // Unusable: why (a drive letter, or the OS's reason)
};

/// Resolves each component of `path`: the exact name first, else the entry
/// equal ignoring ASCII case (the smallest in byte order if several).
/// PathMissing when a directory on the way is missing or is a regular file.
Resolution ResolveDosPath(const std::string& path);

/// `dir` and `name` joined with "/"; `dir` is "" for the current directory.
std::string Join(const std::string& dir, const std::string& name);

/// The directory part of a host path: "" for the current directory.
std::string DirectoryOf(const std::string& path);

/// `dir` in a form opendir() and open() take: "." for the current directory.
std::string Listable(const std::string& dir);

}  // namespace kst3x
