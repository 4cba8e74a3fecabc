// Drop files that must not be counted: one counted before, or one too old to
// describe the caller who has just left. Hosts leave an old DOOR.SYS lying in
// a node folder (a hook with no drop file of its own, a hook run twice), and
// every run over it would count the same call again. "kstdrop.txt" in the
// data directory keeps, for each drop file, a fingerprint of the last one
// counted from it; runs read and write it under the node lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/data_folder.h"
#include "input/settings.h"
#include "platform/file_system.h"

namespace kst3x {

/// Line 14 of a drop file holds the caller's password; it is left out of the
/// fingerprint and never held.
inline constexpr int kPasswordLine = 14;

/// Bytes `from` to `to` of a file, `to` not included.
struct ByteRange {
  std::uint64_t from = 0;
  std::uint64_t to = 0;
};

/// Where MaximusNG's line 14 lies in `file`, its line end included: from the
/// end of line 13 to the start of the last 17 lines, as its reader finds them
/// (a Ctrl-Z ends the file once 17 line ends follow line 13); empty when the
/// file has no 31 lines.
ByteRange MaximusDigestLine(InputFile& file);

/// The fingerprint of the drop file at `path`: 16 hexadecimal digits of a
/// digest of its bytes, the text of line 14 left out (in MaximusNG's `form`
/// line 14 as its reader finds it, line ends and all). Throws Failure (the
/// open's reason, naming `path`) when it cannot be opened or read.
std::string DropFileFingerprint(FileReader& files, const std::string& path,
                                DropFileForm form = DropFileForm::Lines52);

/// One drop file counted: its fingerprint and the file it was read from.
struct CountedDropFile {
  std::string fingerprint;
  std::string where;  // FileFacts::where of the drop file
};

/// The record, one entry per drop file, read from `path`; empty when the file
/// does not exist. Lines that are no entry are dropped. Throws Failure when
/// it exists but cannot be read.
std::vector<CountedDropFile> LoadCountedDropFiles(FileReader& files, const std::string& path);

/// Replaces the record at `path` with `entries`, as a statistics file is.
void SaveCountedDropFiles(FileSystem& files, const std::string& path,
                          const std::vector<CountedDropFile>& entries);

/// What the run is to do with its drop file.
struct DropFileCheck {
  std::string skipMessage;  // empty: go on and count the call
  bool remember = false;    // SameDropFile = skip: remember `counted` once the call is counted
  CountedDropFile counted;
};

/// Checks the drop file at `dropPath` against the settings' SameDropFile and
/// DropFileAge, at `now` (seconds since 1970). A drop file that cannot be
/// looked at is let through, for the reader to report. Throws Failure when
/// the fingerprint or the record cannot be read.
DropFileCheck CheckDropFile(FileReader& files, std::int64_t now, const Settings& settings,
                            const std::string& dropPath);

/// Remembers `check.counted` in the record of `settings.dataDir`, replacing
/// the entry of the same drop file; does nothing unless `check.remember`.
void RememberDropFile(FileSystem& files, const Settings& settings, const DropFileCheck& check);

}  // namespace kst3x
