// Why a call has its fate, and the words for it: decided once from the
// reading, so the drop-file doctor's verdict and the dry run's caller line
// never tell a call apart differently.
#pragma once

#include <string>

#include "input/drop_file.h"

namespace kst3x {

/// Why the reading gave its fate.
enum class FateReason {
  LocalNotCounted,  // NotCounted: a local caller while settings line 1 is "NO"
  Refused,          // the caller line is not 93 characters long
  LockedOut,        // ChartOnly: the name is on the lock-out list
  LocalByPort,      // ChartOnly: line 1 names port COM0 (LocalWhen)
  LocalBySpeed,     // ChartOnly: the speed shows as local
  SpeedReadsZero,   // ChartOnly: the fitted speed reads as zero
  Ranked,
};

FateReason ReasonFor(const DropFileReading& reading);

/// Who puts the fate into words.
enum class FateReport {
  Verdict,     // kst3x-view --drop, after "Verdict: "
  DryRunLine,  // the dry run, after "Caller: ", naming the caller
};

/// The fate of `reading` in the words of `report`.
std::string FateText(const DropFileReading& reading, FateReport report);

}  // namespace kst3x
