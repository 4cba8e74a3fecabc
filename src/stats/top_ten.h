// The four top-ten rankings: the caller's line is replaced or placed, then
// the table is ordered by its count.
#pragma once

#include "input/caller_record.h"
#include "platform/console.h"
#include "stats/ranking_file.h"

namespace kst3x {

/// Prints the kind's progress line, reads ten lines from `reader` into slots
/// 1 to 10 and folds `caller` in, dated `today` ("mm-dd-yyyy"): every line
/// under the caller's name is replaced, or else the caller's line enters from
/// slot 11. Slots 1 to 10 end ordered by count, highest first. Throws Failure
/// when the file holds fewer than ten lines. `kind` is one with a count (not LastTen).
void UpdateTopTen(RankingKind kind, RankingTable& table, DosTextReader& reader,
                  const CallerRecord& caller, const ClockReading& today, Console& console);

}  // namespace kst3x
