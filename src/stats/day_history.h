// The history by day "kstdays.txt": one line per local calendar date on which
// a call was counted, the last HistoryDays of them, under a board line of
// what outlives the cut and a reset: the board's caller number, the date the
// history began and the record day.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_folder.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "text/dos_text.h"

namespace kst3x {

/// Nodes counted one by one; every other node number goes to one more count.
inline constexpr std::size_t kHistoryNodes = 32;

/// The largest count a day line holds (nine digits) and the largest caller
/// number (fifteen); a count there stays there.
inline constexpr std::uint32_t kMostDayCount = 999999999;
inline constexpr std::uint64_t kMostCallNumber = 999999999999999;

/// A calendar date as a day number: 0 is 01-01-1970, proleptic Gregorian.
using DayNumber = std::int32_t;

/// The day number of "mm-dd-yyyy" (years 0001 to 9999), or none when the
/// text is not such a date.
std::optional<DayNumber> ParseDate(std::string_view text);

/// "mm-dd-yyyy" of `day`.
std::string DateText(DayNumber day);

/// The month (1 to 12) and the day of the month (1 to 31) of `day`.
struct MonthDay {
  int month = 1;
  int day = 1;
};
MonthDay MonthDayOf(DayNumber day);

/// One date's figures. Every count of `hours` and of `nodes` is one call, so
/// each sums to `calls`.
struct DayFigures {
  DayNumber date = 0;
  std::uint32_t calls = 0;
  std::uint32_t local = 0;       // of them local sessions
  std::uint32_t newCallers = 0;  // of them ranked calls whose total-calls line reads 1
  std::array<std::uint32_t, 24> hours{};
  std::array<std::uint32_t, kHistoryNodes + 1> nodes{};  // nodes 1 to 32, then the rest
  bool operator==(const DayFigures&) const = default;
};

/// The record day: the first date that reached the most calls.
struct RecordDay {
  std::optional<DayNumber> date;  // none before the first call
  std::uint32_t calls = 0;
  bool operator==(const RecordDay&) const = default;
};

struct DayHistory {
  std::uint64_t callNumber = 0;    // calls counted since the history began
  std::optional<DayNumber> since;  // the date of its first call
  RecordDay record;
  std::vector<DayFigures> days;  // by date, oldest first, no date twice
  bool operator==(const DayHistory&) const = default;
};

/// A line of the file that was dropped, as a person left it.
struct DamagedDayLine {
  std::size_t line = 0;  // counted from 1
  std::string reason;    // "a count is not a number"
  std::string start;     // the line's first bytes, at most kDamagedLineShown
};

inline constexpr std::size_t kDamagedLineShown = 40;

struct DaysReading {
  DayHistory history;
  std::vector<DamagedDayLine> damaged;  // in file order
};

/// The history a missing file is seeded with and a board starts from.
std::string DaysSeedText();

/// Reads a day file: the board line, then day lines in any order. A line
/// that does not hold what its place says, a date twice, or figures that
/// do not add up is dropped and listed; the rest are kept. A damaged board
/// line is rebuilt from the days: their sum of calls, their first date and
/// their best day.
DaysReading ReadDays(DosTextReader& reader);

/// The same from bytes in memory (a byte-order mark and a Ctrl-Z as in a file).
DaysReading ReadDaysText(std::string_view bytes);

/// The file's text: the board line and each day, oldest first, CR LF after each.
std::string DaysFileText(const DayHistory& history);

/// The report of a dropped line: "kstdays.txt line 5 dropped (a count is
/// not a number): \"...\"", naming the file by the last component of `path`.
std::string DamagedDayLineWarning(std::string_view path, const DamagedDayLine& damaged);

/// What the call adds to its day.
struct DayCall {
  std::string callTime;         // as the chart has it: "hh:mm", right-aligned
  bool timeOfThisCall = false;  // the time is this call's own (CallTime line44 or clock)
  bool local = false;
  bool newCaller = false;
  long node = 0;  // DOOR.SYS line 4 as a number
};

/// The hour of the day (0 to 23) a call time counts in, read as the chart
/// reads it: the number its first two characters begin with, below 1 as 0,
/// from 23 on as 23. The chart's band of a call time is always the band of
/// this hour.
int CallHour(std::string_view callTime);

/// The date a call belongs to: the run's local date `now`, except that a
/// call timed by itself in the last hour before midnight while the run's
/// clock stands in the first hour after it (23:58 counted at 00:03) belongs
/// to the day before. A time from line 45, which many hosts fill with the
/// previous call's, never moves the date. None when `now.date` is no date.
std::optional<DayNumber> DayOfCall(const ClockReading& now, const DayCall& call);

/// The index of the count of node `node`: 0 to 31 for nodes 1 to 32, 32 for the rest.
std::size_t NodeIndex(long node);

/// Counts `call` on `day` (a new line in date order when it has none), adds
/// it to the caller number and the record, then keeps only the last
/// `keepDays` dates (at least the one just counted). A date later than
/// `day`, left by a clock set back, is kept like any other.
void FoldCall(DayHistory& history, DayNumber day, const DayCall& call, long keepDays);

/// The line of `day`, or null when no call was counted on it.
const DayFigures* FindDay(const DayHistory& history, DayNumber day);

/// The days before today a call's update holds in memory besides today:
/// as many as the Calls per Day chart shows.
inline constexpr int kRecentDays = 30;

/// What counting a call in the file did.
struct DaysUpdate {
  std::vector<DamagedDayLine> damaged;  // lines of the file as read that were dropped
  std::optional<DayNumber> day;         // the date counted on; none: the clock gave no date
  /// As written: the board line and the days from kRecentDays - 1 before the
  /// earlier of the day counted and the clock's date on (not the older ones).
  DayHistory history;
};

/// Reads `statsPath` (seeding a missing file with DaysSeedText, as the
/// ranking files are seeded), counts `call` on its day for the clock
/// reading `now`, keeps the last `keepDays` dates and replaces the file as a
/// statistics file. A file as DaysFileText writes it has its other days'
/// lines copied over unread; any other is read whole and written anew. A
/// clock without a date writes nothing. Prints nothing.
DaysUpdate UpdateDayHistory(const DayCall& call, const ClockReading& now, long keepDays,
                            const std::string& statsPath, FileSystem& fs);

/// The file as it stands, without seeding or counting: an empty history
/// when it does not exist. Throws Failure when it cannot be opened or read.
DaysReading ReadDayHistory(FileReader& files, const std::string& statsPath);

}  // namespace kst3x
