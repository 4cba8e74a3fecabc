// The dry run: the real run, every step and decision of it, on a file system
// that writes nothing and without the node lock, followed by a report of what
// a real run would have written, where it would have stopped and why.
#pragma once

#include <string>
#include <vector>

#include "platform/dry_run_file_system.h"
#include "platform/platform.h"

namespace kst3x {

struct CommandLine;
struct RunState;

/// Runs `line` dry on `platform`'s file system, console and clock, prints the
/// usual console text and then the report; returns the status a real run
/// would have: kExitOk when it would succeed, kExitFailure when it would fail.
int DryRun(const CommandLine& line, const Platform& platform);

/// The message a real run of `line` would stop with after it had written a
/// file, as a dry run on `platform` foresees it, printing nothing (`failure`,
/// empty when the run would succeed or would stop before its first write
/// anyway), and how many files it writes. A real run asks this first, so
/// that a fault it can foresee counts nothing.
struct Forecast {
  std::string failure;
  std::size_t files = 0;  // the files the run writes, each once
};
Forecast ForeseeRun(const CommandLine& line, const Platform& platform);

/// The report of a dry run that left `state` and made `writes`, its
/// permissions judged for `judgedFor`.
std::string DryRunReport(const RunState& state, const std::vector<DryWrite>& writes,
                         const RunIdentity& judgedFor = {});

/// The report's line naming whom permissions were judged for ("Permissions
/// judged for user 1000 (bbs), groups 1000 (bbs), 27 (sudo).\n"); empty
/// when the system told nobody.
std::string JudgedForLine(const RunIdentity& identity);

/// Whether a real run would fail after a dry run that left `state` and made `writes`.
bool RealRunWouldFail(const RunState& state, const std::vector<DryWrite>& writes);

}  // namespace kst3x
