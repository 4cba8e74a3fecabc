// What a POSIX file system tells the DOS name resolver (dos_path.h), and the
// host-path helpers the POSIX file system and lock share. Both resolve
// through here, so they always agree on which file a path means.
#pragma once

#include <string>

#include "platform/dos_path.h"

namespace kst3x {

/// lstat() and readdir() on this system.
class PosixNameLookup : public NameLookup {
 public:
  HostEntry Examine(const std::string& hostPath) override;
  HostListing List(const std::string& hostDir) override;
};

/// The directory part of a host path: "" for the current directory.
std::string DirectoryOf(const std::string& path);

/// `dir` in a form opendir() and open() take: "." for the current directory.
std::string Listable(const std::string& dir);

}  // namespace kst3x
