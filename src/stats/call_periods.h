// The caller log and the top tens by period. With CallLog the data folder
// keeps "kstlog.txt", one line per counted call, and "ksttots.txt", each
// logged caller's latest totals; with Periods it keeps one file per calendar
// period ("kstweek.txt", "kstmonth.txt", "kstyear.txt") holding what each
// caller gained in the current one. A call's gain is its totals less the
// caller's latest ones, so the period files are brought up to date call by
// call and never recounted from the log.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_folder.h"
#include "input/caller_record.h"
#include "input/settings.h"
#include "stats/day_history.h"
#include "stats/ranking_file.h"
#include "stats/ranking_kind.h"

namespace kst3x {

/// The calendar periods, in the order the files and the JSON list them.
inline constexpr std::array<Period, kPeriodCount> kPeriods = {Period::Week, Period::Month,
                                                              Period::Year};

/// The rankings a period has: the four with a count, in the order of
/// PeriodBulletin's KIND words.
inline constexpr RankingKind kPeriodKinds[kPeriodRankingCount] = {
    RankingKind::Calls, RankingKind::Messages, RankingKind::Uploads, RankingKind::Downloads};

/// The period's word in option lines and JSON keys ("week") and its title
/// words ("This Week").
std::string_view PeriodWord(Period period);
std::string_view PeriodTitle(Period period);

/// The period's file in the data folder.
const char* PeriodFileName(Period period);

/// The most days a period of the kind spans: 7, 31, 366.
long LongestDays(Period period);

/// The first and last date of the period of `kind` holding `day`.
struct PeriodSpan {
  DayNumber start = 0;
  DayNumber end = 0;  // inclusive
  bool operator==(const PeriodSpan&) const = default;
};
PeriodSpan SpanOf(Period kind, WeekStart weekStart, DayNumber day);

/// The six totals a drop file gives.
struct CallTotals {
  std::uint64_t calls = 0;
  std::uint64_t messages = 0;
  std::uint64_t uploads = 0;
  std::uint64_t uploadKilobytes = 0;
  std::uint64_t downloads = 0;
  std::uint64_t downloadKilobytes = 0;
  bool operator==(const CallTotals&) const = default;
};

/// The totals of a caller record's count fields.
CallTotals TotalsOf(const CallerRecord& caller);

/// What a call adds to its periods.
struct CallGain {
  CallTotals gain;
  bool firstSighting = false;  // no latest totals: one call and nothing else
  bool wentDown = false;       // a total below the latest: that total gains 0
};

/// The gain of `now` over the caller's `latest` totals, if any.
CallGain GainOf(const std::optional<CallTotals>& latest, const CallTotals& now);

/// One counted call as the log keeps it.
struct LoggedCall {
  DayNumber date = 0;
  std::string time;  // "hh:mm" as the chart has it, 5 bytes
  long node = 0;
  std::string name;   // 25 bytes, as the rankings hold it
  std::string town;   // 30 bytes
  std::string speed;  // 8 bytes, as the Last Ten shows it
  CallTotals totals;
  std::string fingerprint;  // 16 hexadecimal digits of the drop file
  bool operator==(const LoggedCall&) const = default;
};

/// The log line of `call` with its CR LF.
std::string LogLine(const LoggedCall& call);

/// The call of a log line (without its line end), or none when the line is
/// not one as LogLine writes it.
std::optional<LoggedCall> ParseLogLine(std::string_view line);

/// The date a log line starts with, or none.
std::optional<DayNumber> LogLineDate(std::string_view line);

/// Whether `tail` (the last bytes of the log) holds a complete line with
/// `fingerprint`.
bool TailHoldsFingerprint(std::string_view tail, std::string_view fingerprint);

/// The latest totals of every logged caller, by name, and the fingerprint of
/// the last call folded in.
struct LatestTotals {
  std::string fingerprint;
  std::vector<std::pair<std::string, CallTotals>> callers;  // in the order first seen
  bool operator==(const LatestTotals&) const = default;
};

/// The totals of `name` (25 bytes), or none.
std::optional<CallTotals> FindLatest(const LatestTotals& latest, std::string_view name);

/// Sets the totals of `name`, appending a caller first seen.
void SetLatest(LatestTotals& latest, std::string_view name, const CallTotals& totals);

std::string LatestTotalsText(const LatestTotals& latest);
/// The first line of the latest totals: the fingerprint of the last call
/// folded in, and the line end.
std::string LatestTotalsHead(const std::string& fingerprint);
/// Whether `line` (without its line end) is a first line as LatestTotalsHead writes it.
bool IsLatestTotalsHead(std::string_view line);
/// Appends a caller's line of the latest totals to `out`.
void AppendLatestLine(std::string& out, std::string_view name, const CallTotals& totals);
/// The totals on a caller's line (without its line end) as AppendLatestLine
/// writes it, its name the first 25 bytes; none for any other line.
std::optional<CallTotals> LatestLineTotals(std::string_view line);
/// Lines that are not as LatestTotalsText writes them are dropped.
LatestTotals ParseLatestTotals(std::string_view bytes);

/// One caller's gains in a period.
struct PeriodCaller {
  std::string name;  // 25 bytes
  std::string town;  // 30 bytes, of the caller's last call in it
  CallTotals gain;
  DayNumber last = 0;  // the date of the caller's last call in it
  bool operator==(const PeriodCaller&) const = default;
};

/// A period file: its span, the fingerprint of the last call folded in and
/// its callers in the order first seen in it.
struct PeriodFigures {
  std::optional<PeriodSpan> span;  // none: no call counted yet
  std::string fingerprint;
  std::vector<PeriodCaller> callers;
  bool operator==(const PeriodFigures&) const = default;
};

std::string PeriodFileText(const PeriodFigures& figures);
/// Lines that are not as PeriodFileText writes them are dropped; a first
/// line that is no span leaves the figures empty, to start at the next call.
PeriodFigures ParsePeriodFile(std::string_view bytes);

/// Folds a call of `day` into `figures`: a day outside its span starts the
/// period of the day anew, then the caller's gains are added (a caller first
/// in the period is appended).
void FoldIntoPeriod(PeriodFigures& figures, Period kind, WeekStart weekStart, DayNumber day,
                    const std::string& name, const std::string& town, const CallGain& gain,
                    const std::string& fingerprint);

/// The period's top ten of `kind` (not LastTen) as ranking slots 1 to 10 in
/// the all-time layout, highest first, ties in the order first seen; slots
/// no caller fills hold the kind's seed line.
RankingTable PeriodTopTen(const PeriodFigures& figures, RankingKind kind);

/// The warning for a gain with a total that went down, naming the caller.
std::string WentDownWarning(std::string_view name);

}  // namespace kst3x
