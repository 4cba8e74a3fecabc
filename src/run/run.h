// The analyzer run: one pass from the banner to the exit status, for the
// real run and the dry run alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/platform.h"

namespace kst3x {

struct CommandLine;
struct RunState;

/// Whether a run first asks a dry run of itself for a failure it can foresee.
enum class RunCheck { None, ForeseeFailures };

/// Runs the analyzer as `line` asks on `platform`, filling `state`; returns
/// the exit status. The one catch of a failure: it is printed here. With
/// ForeseeFailures a failure a dry run foresees after a write (ForeseenFailure)
/// stops the run once the settings are read and the lock taken, before it
/// writes anything.
int RunWith(const CommandLine& line, const Platform& platform, RunState& state,
            RunCheck check = RunCheck::ForeseeFailures);

/// Writes the board's JSON file and front page, each when asked for, last
/// of all: from the
/// tables of `state` when `ranked`, else from the ranking files as they
/// stand, never seeded.
void WriteBoardFilesAtEnd(RunState& state, const Platform& platform, bool ranked);

/// Whether the command tail asks for the reset run: "/RT" after leading
/// spaces, in any case.
bool IsResetTail(std::string_view tail);

/// A bulletin title: `prefix`, "mm-dd-yy", two spaces and "hh:mm:ss",
/// centred in 75 columns.
std::string BuildTitle(std::string_view prefix, const ClockReading& now);

}  // namespace kst3x
