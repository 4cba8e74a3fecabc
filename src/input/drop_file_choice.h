// Which of several drop files to read when the host's folder holds the name
// in more than one case: a host that changed the case it writes leaves an
// old file beside each new one (DOOR.SYS beside door.sys), and the name's
// usual DOS resolution would keep reading the old one for ever.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kst3x {

struct DropFileChoice {
  /// The drop file to read: `path` as given, or its folder and the chosen name.
  std::string path;
  /// The other names of that folder equal to it ignoring case, as the folder
  /// spells them, in byte order; empty when the name is there once.
  std::vector<std::string> others;
  /// When the file read last changed, seconds since 1970; none when missing.
  std::optional<std::int64_t> modified = std::nullopt;
};

/// The drop file at `path` among the names of its folder that differ from
/// its last component only in the case of the letters a to z: the one last
/// changed; of equal times the name as spelled, else the first in byte
/// order, which is the name the DOS resolution finds. A missing file, or a
/// name there once, leaves `path` as it is; a file or folder that cannot be
/// looked at, or listed, throws Failure naming the drop file, since which
/// file is the newest cannot then be known.
DropFileChoice ChooseDropFile(FileSystem& fs, const std::string& path);

/// The warning for a choice among several names: "reading door.sys, the
/// newest of the drop files whose names differ only in case; not read:
/// DOOR.SYS".
std::string DropFileChoiceWarning(const DropFileChoice& choice);

/// How long ago a drop file last changed, `seconds` before now, in words:
/// "last changed 3 minutes ago" (seconds under two minutes, minutes under two
/// hours, hours under two days, else days); a time ahead of the clock says so.
std::string DropFileAgeText(std::int64_t seconds);

}  // namespace kst3x
