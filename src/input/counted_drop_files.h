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

/// The steps that count a call, each changing one statistics file, by the
/// letter the record gives them: the chart, then the five rankings.
inline constexpr std::string_view kCallSteps = "TCMUDL";

/// One drop file counted: its fingerprint and the file it was read from. A
/// call counted in part, by a run that failed or was killed, has the steps
/// done so far and the one begun: its letter and a digest of its file as it
/// stood before; a changed file means the step was done.
struct CountedDropFile {
  std::string fingerprint;
  std::string where;     // FileFacts::where of the drop file
  bool complete = true;  // every step done (and every entry of an older record)
  std::string done;      // !complete: the letters of the steps done
  char begun = 0;        // !complete: the step begun, or 0
  std::string before;    // begun: FileDigest of its file before it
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
  std::string skipMessage;    // empty: go on and count the call
  std::string finishMessage;  // a call counted in part: the steps left are done
  bool remember = false;      // SameDropFile = skip: record each step of the call in `counted`
  CountedDropFile counted;    // remember: the steps done so far
};

/// 16 hexadecimal digits of a digest of the whole file at `path`, or "none"
/// when it does not exist. Throws Failure when it exists but cannot be read.
std::string FileDigest(FileReader& files, const std::string& path);

/// Checks the drop file at `dropPath` against the settings' SameDropFile and
/// DropFileAge, at `now` (seconds since 1970). A drop file that cannot be
/// looked at is let through, for the reader to report. Throws Failure when
/// the fingerprint or the record cannot be read.
DropFileCheck CheckDropFile(FileReader& files, std::int64_t now, const Settings& settings,
                            const std::string& dropPath);

/// The step an earlier run of the drop file began and may not have done, or 0.
char BegunStep(const DropFileCheck& check);

/// Settles the step begun by an earlier run: done when its file changed
/// since, to other bytes than `seeded`, the file its seeding writes (a
/// seeded file not yet updated means the step was not done).
void SettleBegunStep(FileReader& files, const Settings& settings, DropFileCheck& check,
                     std::string_view seeded);

/// Whether the step of `letter` (kCallSteps) was done by an earlier run of
/// the same drop file; never when the check does not remember.
bool StepDone(const DropFileCheck& check, char letter);

/// Records, before the step of `letter` changes `statsPath`, that the steps
/// before it are done and that it begins; does nothing unless `check.remember`.
void BeginStep(FileSystem& files, const Settings& settings, DropFileCheck& check, char letter,
               const std::string& statsPath);

/// Remembers the call of `check.counted` as complete in the record of
/// `settings.dataDir`, replacing the entry of the same drop file; does
/// nothing unless `check.remember`.
void RememberDropFile(FileSystem& files, const Settings& settings, DropFileCheck& check);

}  // namespace kst3x
