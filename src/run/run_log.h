// LogFile = PATH: one line per run, appended in one write, so that the runs
// of many nodes never mix their lines and each line can be tied to its call.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace kst3x {

struct RunState;

/// What became of the run that left `state`, as its log line says it:
/// "counted", "seeded", "locked out", "failed: MESSAGE" and so on.
std::string RunFate(const RunState& state);

/// The log line of the run that left `state`, `milliseconds` long, stamped
/// `stamp` (Clock::IsoStamp): the time, the node (the drop file's folder),
/// the caller's name made inert, the fate, the files written and the
/// duration, ended by CR LF.
std::string RunLogLine(const RunState& state, const std::string& stamp, std::int64_t milliseconds);

/// Appends the run's line to the settings' LogFile, if there is one; a log
/// that cannot be written gives one warning on standard error and nothing else.
void AppendRunLog(const RunState& state, const Platform& platform, std::int64_t startMilliseconds);

}  // namespace kst3x
