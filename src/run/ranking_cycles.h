// The ranking step of a run: a ranking file is opened (seeded when missing),
// callers folded in, the file saved. A counted call runs it for each kind
// with its one caller, followed by the kind's bulletin; a seed run folds
// every user of a user base in through the same step.
#pragma once

#include <span>

#include "input/counted_drop_files.h"
#include "platform/platform.h"
#include "run/run_state.h"

namespace kst3x {

/// A caller to fold in, and the date its dated lines carry ("mm-dd-yyyy").
struct RankedCaller {
  CallerRecord caller;
  ClockReading when;
};

/// Folds `callers` in their order into the file of `kind`, one with a count:
/// opens the file (seeding it when missing), prints its progress line, reads
/// it, folds
/// each in, leaves the table in `state.tables` and saves it once. Returns
/// how many of slots 1 to 10 differ from the lines read.
int FoldRanking(RankingKind kind, std::span<const RankedCaller> callers, RunState& state,
                const Platform& platform);

/// Runs the cycles for `Calls`, `Messages`, `Uploads`, `Downloads` and
/// `LastTen` on `state.caller`, leaving each kind's table in `state.tables`.
/// A Failure stops it at once; kinds saved before keep their content. Each
/// kind's step is begun in `check` before its file changes; a kind an
/// earlier run of the drop file counted is read as it stands, only its
/// bulletin written.
void RunRankingCycles(RunState& state, const Platform& platform, DropFileCheck& check);

}  // namespace kst3x
