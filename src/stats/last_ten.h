// The last ten callers, newest first.
#pragma once

#include "input/caller_record.h"
#include "platform/console.h"
#include "stats/ranking_file.h"

namespace kst3x {

/// Prints the progress line, reads the first nine lines of `reader` into
/// slots 2 to 10 and puts `caller` in slot 1. Throws Failure when the file
/// holds fewer than nine lines.
void UpdateLastTen(RankingTable& table, DosTextReader& reader, const CallerRecord& caller,
                   Console& console);

}  // namespace kst3x
