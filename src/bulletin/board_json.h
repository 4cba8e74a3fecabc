// The board's figures as one JSON document, for a web page to show them in
// its own way: the five rankings without their seed lines, the call-time
// bands with the percentages the chart prints, and when it was written. Names
// and towns are the caller's text, the fill removed, decoded from CP437.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <optional>

#include "platform/console.h"
#include "stats/day_history.h"
#include "stats/ranking_file.h"
#include "stats/ranking_kind.h"
#include "stats/time_histogram.h"

namespace kst3x {

/// One period of Periods in the document: its span and its four top tens.
struct PeriodJson {
  std::string key;  // "week", "month" or "year"
  DayNumber start = 0;
  DayNumber end = 0;
  PerRankingKind<std::vector<RankingLine>> rankings;  // by RankingKind; none for LastTen
};

/// What the document is made of.
struct BoardFigures {
  PerRankingKind<std::vector<RankingLine>> rankings;  // by RankingKind, in table order
  TimeHistogram histogram;
  ClockReading generated;                          // "mm-dd-yyyy", "hh:mm:ss"
  std::optional<DayHistory> history;               // with HistoryDays only
  DayNumber today = 0;                             // the date of `history` shown as today's
  std::optional<std::vector<PeriodJson>> periods;  // with Periods only
  // With CallLog only: the date of each Last Ten line, by its place among
  // the lines; none where the log holds no such call.
  std::optional<std::vector<std::optional<DayNumber>>> lastTenDates;
};

/// One caller's place in a ranking, read from its line in the columns of the
/// kind's layout; the text views point into the line.
struct RankedEntry {
  std::string_view name;      // CP437, without the fill on its right
  std::string_view city;      // CP437, without the fill on its left
  double count = 0;           // Dated: the count; Sized: the files
  double kilobytes = 0;       // Sized
  std::string_view lastCall;  // Dated: "mm-dd-yy"
  std::string_view time;      // LastCall: the call time, without blanks
  std::string_view speed;     // LastCall: the speed, without blanks
  std::size_t place = 0;      // the line's index in the ranking
};

/// The entries of `lines` that a caller holds: seed lines are places no
/// caller has taken yet. The counts are read as the ordering reads them.
std::vector<RankedEntry> RankedEntries(RankingKind kind, const std::vector<RankingLine>& lines);

/// Slots 1 to 10 of `table`, as a ranking of the figures.
std::vector<RankingLine> TableLines(const RankingTable& table);

/// The document, UTF-8, keys always present and in a fixed order; those of
/// the history by day follow when `figures.history` is set, then "periods"
/// when `figures.periods` is; with `figures.lastTenDates` each Last Ten entry
/// has a "date" ("yyyy-mm-dd" or null).
std::string BoardJson(const BoardFigures& figures);

/// "mm-dd-yyyy" and "hh:mm:ss" of `now` as "yyyy-mm-ddThh:mm:ss".
std::string IsoTime(const ClockReading& now);

/// `text` decoded from CP437 as a JSON string, quotes included.
std::string JsonString(std::string_view cp437);

/// `value` as a JSON number: whole values as plain digits, others shortest.
std::string JsonNumber(double value);

}  // namespace kst3x
