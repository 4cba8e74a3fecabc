// The choices a sysop makes for what a host writes into its drop file. Each
// default reads the drop file exactly as a board of the standard 52-line
// format expects.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "input/host_values.h"

namespace kst3x {

/// Where the call's time comes from, for the chart's band and the Last Ten time column.
enum class CallTimeSource { Line45, Line44, Clock };

/// Which form of DOOR.SYS the host writes: the standard 52 lines, the
/// original 31, MaximusNG's 31 (line 14 raw bytes, whatever they hold), or
/// icy_board's 51 (line 5 missing, its text UTF-8).
enum class DropFileForm { Lines52, Lines31, Maximus, Lines51 };

/// What a name, town or count longer than its field does.
enum class LongValueRule { Drop, Cut };

/// How the drop file's and the lock-out list's text is encoded.
enum class DropFileText { Cp437, Utf8 };

/// What a ranking keeps of a caller it holds: the drop file's totals, or the
/// higher of those and its own (for hosts that write 0 for some totals).
enum class TotalsRule { DropFile, Highest };

/// What shows a local session.
enum class LocalWhen { Speed, Port, Either };

/// Each member starts at its option's default: the row's first value, which
/// is the enum's first.
struct HostOptions {
  CallTimeSource callTime{};
  DropFileForm dropFileLines{};
  LongValueRule longValues{};
  DropFileText dropFileText{};
  LocalWhen localWhen{};
  TotalsRule totals{};
  SpeedLabels speedLabels;

  bool operator==(const HostOptions&) const = default;
};

/// Lines of the original DOOR.SYS; a file of this many up to kOriginalFormLast
/// is read as that form when the host writes it.
inline constexpr int kOriginalFormLines = 31;
inline constexpr int kOriginalFormLast = 43;

/// Whether a drop file of `lineCount` lines has the original form's length.
constexpr bool HasOriginalFormLength(std::size_t lineCount) {
  return lineCount >= static_cast<std::size_t>(kOriginalFormLines) &&
         lineCount <= static_cast<std::size_t>(kOriginalFormLast);
}

/// Whether a drop file of `lineCount` lines is read as the original form.
constexpr bool ReadsAsOriginalForm(std::size_t lineCount, const HostOptions& options) {
  return (options.dropFileLines == DropFileForm::Lines31 ||
          options.dropFileLines == DropFileForm::Maximus) &&
         HasOriginalFormLength(lineCount);
}

/// MaximusNG's form: the lines after line 14, of which there are always these many.
inline constexpr int kMaximusLinesAfterDigest = 17;

/// The line icy_board's 51-line form leaves out; every later line comes one early.
inline constexpr int kMissingLineOf51 = 5;

}  // namespace kst3x
