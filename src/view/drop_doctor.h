// kst3x-view --drop: explains a drop file the way the analyzer will read it,
// line by line, with what it would make of the caller, and warns about what
// real hosts often get wrong. It counts nothing and writes nothing. Only the
// lines the analyzer uses are shown; the others, the caller's password on
// line 14 among them, are read over without being kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/file_system.h"

namespace kst3x {

/// Exit statuses of --drop.
inline constexpr int kDropRanked = 0;      // the call would be ranked
inline constexpr int kDropChartOnly = 1;   // counted in the call-time chart only
inline constexpr int kDropNotCounted = 2;  // not counted at all
inline constexpr int kDropUnreadable = 3;  // the file cannot be read (or a bad command line)

/// Explains the drop file at `path` on `console`, using the settings file at
/// `configPath` (and the lock-out list and option lines it holds) when there
/// is one, at `now` (seconds since 1970) for the drop file's age, and names
/// the option lines that would help; `clockTime` ("hh:mm:ss", or empty) lets
/// it tell a 12-hour call time. Returns one of the statuses above.
int ExplainDropFile(const std::string& path, FileSystem& files, Console& console,
                    const std::string& configPath = "kst3x.cfg", std::int64_t now = 0,
                    std::string_view clockTime = "");

}  // namespace kst3x
