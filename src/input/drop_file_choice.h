// Which of several drop files to read when the host's folder holds the name
// in more than one case: a host that changed the case it writes leaves an
// old file beside each new one (DOOR.SYS beside door.sys), and the name's
// usual DOS resolution would keep reading the old one for ever.
#pragma once

#include <cstdint>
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
};

/// The drop file at `path` among the names of its folder that differ from
/// its last component only in the case of the letters a to z: the one last
/// changed; of equal times the name as spelled, else the first in byte
/// order, which is the name the DOS resolution finds. A folder that cannot
/// be listed, or a name there once, leaves `path` as it is.
DropFileChoice ChooseDropFile(FileSystem& fs, const std::string& path);

/// The warning for a choice among several names: "reading door.sys, the
/// newest of the drop files whose names differ only in case; not read:
/// DOOR.SYS".
std::string DropFileChoiceWarning(const DropFileChoice& choice);

}  // namespace kst3x
