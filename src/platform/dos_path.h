// Which file a DOS path means ("DATA\KSTCALLS.TXT"), decided in one place for
// every file system. A file system answers two questions about its own
// storage, what a path is and what a folder holds (NameLookup); the resolver
// does the rest: "\" separates like "/", and a component that does not exist
// as spelled matches an entry of its folder that differs only in the case of
// the letters a to z, as DOS names do.
#pragma once

#include <string>
#include <vector>

namespace kst3x {

/// What a host path names, as lstat() sees it: the folders on the way are
/// followed, a link at the end is not.
struct HostEntry {
  enum Kind { File, Directory, Link, Missing, NotADirectory, Error };
  Kind kind = Missing;  // NotADirectory: a regular file on the way
  std::string reason;   // Error: why
};

/// What a host folder holds.
struct HostListing {
  enum Status { Ok, Missing, Error };
  Status status = Ok;              // Missing: no such folder, or not a folder
  std::vector<std::string> names;  // Ok: every entry but "." and ".."
  std::string reason;              // Error: why
};

/// The two questions resolving a name asks of a file system.
class NameLookup {
 public:
  virtual ~NameLookup() = default;
  /// What `hostPath` names (a relative path starts in the current folder).
  virtual HostEntry Examine(const std::string& hostPath) = 0;
  /// The entries of folder `hostDir`; "" is the current folder.
  virtual HostListing List(const std::string& hostDir) = 0;
};

/// Where a program path leads.
struct Resolution {
  enum Kind { Found, FileMissing, PathMissing, Unusable };
  Kind kind = Found;
  std::string hostPath;  // Found: as stored; FileMissing: where a new file would go
  std::string reason;    // Unusable: why (a drive letter, or the storage's reason)
};

/// Resolves each component of `path` through `lookup`: the exact name first,
/// else the entry equal ignoring ASCII case (the smallest in byte order if
/// several). PathMissing when a folder on the way is missing or is a regular
/// file; Unusable, with the listing's reason, when a name is not there as
/// spelled and its folder cannot be listed. A path that exists as spelled
/// costs one Examine, of the whole path.
Resolution ResolveDosPath(const std::string& path, NameLookup& lookup);

/// `path` as spelled, with "/" between its components: where it leads when
/// every name exists exactly ("." for an empty path).
std::string ExactHostPath(const std::string& path);

/// `dir` and `name` joined with "/"; `dir` is "" for the current folder.
std::string Join(const std::string& dir, const std::string& name);

}  // namespace kst3x
