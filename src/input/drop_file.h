// The drop-file reader: the host's DOOR.SYS becomes the CallerRecord and the
// call's fate, decided here once for the run and for tools that explain a
// drop file alike. It prints and sounds nothing; the caller of it does.
#pragma once

#include <cstddef>
#include <string>

#include "input/caller_record.h"
#include "input/lockout_list.h"
#include "input/settings.h"
#include "platform/file_system.h"

namespace kst3x {

/// What becomes of a call.
enum class CallFate {
  NotCounted,  // a local caller while the settings' first line is "NO"
  Refused,     // the caller line is not 93 characters long
  ChartOnly,   // counted in the call-time chart, never ranked
  Ranked,      // counted in the chart and in the five rankings
};

struct DropFileReading {
  CallFate fate = CallFate::NotCounted;
  /// As far as it was read: only `baud` when NotCounted, every field otherwise.
  CallerRecord caller;
  /// The caller line's length (93 unless Refused); 0 when NotCounted.
  std::size_t callerLineLength = 0;
  /// ChartOnly because the name is on the lock-out list (else `baud` reads as zero).
  bool lockedOut = false;
};

/// The drop file's path for `settings`: "door.sys" in the drop-file directory.
std::string DropFilePath(const Settings& settings);

/// Reads the drop file at `path` and decides the call's fate. A local caller
/// not counted returns right after line 2, however short the file. Throws
/// Failure when the file cannot be opened or read, or ends before line 52.
DropFileReading ReadDropFile(FileReader& files, const std::string& path, const Settings& settings,
                             const LockoutList& lockout);

/// The console line for a caller line of `length` characters instead of 93.
std::string InvalidDropFileMessage(std::size_t length);

}  // namespace kst3x
