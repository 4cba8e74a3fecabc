// The five ranking cycles of a counted call: for each kind in turn the file is
// opened (seeded when missing), the caller folded in, the file saved and the
// kind's bulletin written.
#pragma once

#include "platform/platform.h"
#include "run/run_state.h"

namespace kst3x {

/// Runs the cycles for `Calls`, `Messages`, `Uploads`, `Downloads` and
/// `LastTen` on `state.caller`, leaving each kind's table in `state.tables`.
/// A Failure stops it at once; kinds saved before keep their content.
void RunRankingCycles(RunState& state, const Platform& platform);

}  // namespace kst3x
