// The five ranking cycles of a counted call: for each kind in turn the file is
// opened (seeded when missing), the caller folded in, the file saved and the
// kind's bulletin written.
#pragma once

#include "input/counted_drop_files.h"
#include "platform/platform.h"
#include "run/run_state.h"

namespace kst3x {

/// Runs the cycles for `Calls`, `Messages`, `Uploads`, `Downloads` and
/// `LastTen` on `state.caller`, leaving each kind's table in `state.tables`.
/// A Failure stops it at once; kinds saved before keep their content. Each
/// kind's step is begun in `check` before its file changes; a kind an
/// earlier run of the drop file counted is read as it stands, only its
/// bulletin written.
void RunRankingCycles(RunState& state, const Platform& platform, DropFileCheck& check);

}  // namespace kst3x
