// The seed run, `kst3x --seed FILE`: the users of a host's user base folded
// into the four top-ten lists through the ranking step a call takes, as if
// each had called with the totals the base holds. The chart, the Last Ten
// list and the call-time file are read for the bulletins but never written.
#pragma once

#include <optional>
#include <string>

#include "input/user_base.h"
#include "platform/platform.h"
#include "run/ranking_cycles.h"
#include "run/run_state.h"

namespace kst3x {

struct CommandLine;

/// The caller a user would be on a call, fitted as the drop-file reader fits
/// DOOR.SYS: none, counting why in `tally`, when every total is 0, when a
/// value is longer than its field and `longValues` drops it, or when the
/// name is locked out. `today` dates a user with no last call.
std::optional<RankedCaller> SeedCaller(const SeedUser& user, const HostOptions& options,
                                       const LockoutList& lockout, const ClockReading& today,
                                       SeedTally& tally);

/// The one console line a seed run ends with.
std::string SeedSummaryLine(const SeedTally& tally);

/// Reads the user base `line` names and folds its users in, then rewrites
/// every bulletin, twin, page and the JSON file once. The base is read whole
/// before anything is written, so a damaged one changes nothing.
void SeedRun(RunState& state, const CommandLine& line, const Platform& platform);

}  // namespace kst3x
