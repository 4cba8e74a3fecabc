// The four top-ten rankings: the caller's line is replaced or placed, then
// the table is ordered by its count.
#pragma once

#include "input/caller_record.h"
#include "input/host_options.h"
#include "platform/console.h"
#include "stats/ranking_file.h"

namespace kst3x {

/// The caller's line of a kind with a count (not LastTen), dated `today`
/// ("mm-dd-yyyy") where the layout has a date.
RankingLine TopTenLine(RankingKind kind, const CallerRecord& caller, const ClockReading& today);

/// Reads ten lines from `reader` into slots 1 to 10. Throws Failure when the
/// file holds fewer.
void ReadTopTen(RankingTable& table, DosTextReader& reader);

/// Folds `callerLine` into slots 1 to 10: every line under its name is
/// replaced, or else it enters from slot 11. With `totals` Highest a replaced
/// line keeps its own count (and kilobytes) where they are higher. Slots 1 to
/// 10 end ordered by count, highest first. A call and a seed fold alike here.
void FoldIntoTopTen(RankingKind kind, RankingTable& table, const RankingLine& callerLine,
                    TotalsRule totals = TotalsRule::DropFile);

/// Prints the kind's progress line, reads the ten lines and folds `caller`
/// in, dated `today`. Throws Failure when the file holds fewer than ten lines.
void UpdateTopTen(RankingKind kind, RankingTable& table, DosTextReader& reader,
                  const CallerRecord& caller, const ClockReading& today, Console& console,
                  TotalsRule totals = TotalsRule::DropFile);

}  // namespace kst3x
