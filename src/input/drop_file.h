// The drop-file reader: the host's DOOR.SYS becomes the CallerRecord and the
// call's fate, decided here once for the run and for tools that explain a
// drop file alike. It prints and sounds nothing; the caller of it does.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/caller_record.h"
#include "input/host_values.h"
#include "input/lockout_list.h"
#include "input/settings.h"
#include "platform/file_system.h"

namespace kst3x {

/// The largest node number a reading keeps; the history by day counts nodes 1 to 32 alone.
inline constexpr long kMostNodeNumber = 9999;

/// What becomes of a call.
enum class CallFate {
  NotCounted,  // a local caller while the settings' first line is "NO"
  Refused,     // the caller line is not 93 characters long
  ChartOnly,   // counted in the call-time chart, never ranked
  Ranked,      // counted in the chart and in the five rankings
};

/// How the reader found the caller local, as LocalWhen says it may be.
enum class LocalBy {
  NotLocal,  // a remote caller
  Speed,     // line 2 reads as zero
  Port,      // line 1 names port COM0 while line 2 holds a speed
};

struct DropFileReading {
  CallFate fate = CallFate::NotCounted;
  /// As far as it was read: only `baud` when NotCounted, every field otherwise.
  CallerRecord caller;
  /// The caller line's length (93 unless Refused); 0 when NotCounted.
  std::size_t callerLineLength = 0;
  /// ChartOnly because the name is on the lock-out list (else `baud` reads as zero).
  bool lockedOut = false;
  /// Whether the caller is local, and how; read before anything else, so
  /// known when NotCounted too.
  LocalBy local = LocalBy::NotLocal;
  /// `callTime` is left for the run to take from the clock (CallTime = clock,
  /// or a file of the original 31-line form).
  bool callTimeFromClock = false;
  /// Read as the original 31-line form: lines 48, 49 and 52 taken as 0.
  bool originalForm = false;
  /// Values longer than their field that were cut to fit (LongValues = cut).
  std::vector<LongValue> cutValues;
  /// `baud` shows a speed's label (Speed N = TEXT).
  bool speedLabelled = false;
  /// Lines of UTF-8 beyond ASCII turned into CP437 (DropFileText = utf-8).
  int utf8Lines = 0;
  /// The node of line 4 as a whole number from 1 to kMostNodeNumber, else 0.
  long node = 0;
};

/// The drop file's path for `settings`: "door.sys" in the drop-file directory.
std::string DropFilePath(const Settings& settings);

/// Reads the drop file at `path` and decides the call's fate, reading it as
/// the settings' host options say. A local caller
/// not counted returns right after line 2, however short the file. Throws
/// Failure when the file cannot be opened or read, or ends before line 52.
DropFileReading ReadDropFile(FileReader& files, const std::string& path, const Settings& settings,
                             const LockoutList& lockout);

/// How the caller of the drop file at `path` is found local, read as
/// ReadDropFile reads lines 1 and 2; none when the file ends before line 2.
/// Throws Failure when the file cannot be opened or read.
std::optional<LocalBy> ReadCallerLocality(FileReader& files, const std::string& path,
                                          const HostOptions& options);

/// The warning for a value cut to fit, naming the drop file by the last
/// component of `path`: "door.sys line 11 is 34 characters, cut to 30".
std::string CutValueWarning(std::string_view path, const LongValue& value);

/// What the host option lines changed in `reading`, one line each, for a
/// report: the form read, where the call's time came from (`callTime` as the
/// run has it), a port taken as local, values cut, a speed's label, UTF-8 lines.
std::vector<std::string> HostOptionEffects(const DropFileReading& reading,
                                           const HostOptions& options, std::string_view path,
                                           std::string_view callTime);

/// `callTime` when it comes from the clock: the hours and minutes of `time` ("hh:mm:ss").
std::string ClockCallTime(std::string_view time);

/// The console line for a caller line of `length` characters instead of 93.
std::string InvalidDropFileMessage(std::size_t length);

}  // namespace kst3x
