// DOS drive letters on a system that has none. A DOS board run under an
// emulator keeps its settings in DOS form ("C:\BBS\DATA"); each drive the
// emulator shows is a folder of this system ("Drive C = ~/.dosemu/drive_c"),
// so a path on a known drive is read under that folder instead.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kst3x {

/// The folder behind each drive letter A to Z; "" for a drive not given.
struct DriveMap {
  std::array<std::string, 26> folders;

  /// The folder given for `letter` (either case); "" when none or not a letter.
  const std::string& Folder(char letter) const;
  /// Sets the folder behind `letter` (either case); false when it is no letter.
  bool Set(char letter, std::string folder);
  bool empty() const;

  bool operator==(const DriveMap&) const = default;
};

/// `path` with a leading drive letter of `drives` replaced by its folder:
/// "C:\BBS" and "c:BBS" both become the folder, "/" and "BBS". A path on a
/// drive not given, or without a drive letter, is returned unchanged; the
/// folder keeps its spelling and case. On Windows, where drive letters are
/// the system's own, `path` is always returned unchanged.
std::string MapDriveLetter(std::string_view path, const DriveMap& drives);

}  // namespace kst3x
