// The history by day: one line per local calendar date on which a call was
// counted, the last HistoryDays of them, under a board line of what outlives
// the cut and a reset: the board's caller number, the date the history began
// and the record day. Two files hold it: "kst30day.txt" the board line and
// the dates of the last 30 days, replaced at every call, and "kstdays.txt"
// the older dates, replaced only at the first call of a date. A date in both
// (a move between them cut short) counts as kst30day.txt has it.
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
  std::string file;      // the file's name, "kstdays.txt"
  std::size_t line = 0;  // counted from 1
  std::string reason;    // "a count is not a number"
  std::string start;     // the line's first bytes, at most kDamagedLineShown
};

inline constexpr std::size_t kDamagedLineShown = 40;

struct DaysReading {
  DayHistory history;
  std::vector<DamagedDayLine> damaged;  // in file order
  bool boardLine = false;               // the board line was read, not rebuilt
};

/// The two files of a history by day.
struct DayFiles {
  std::string archive;  // kstdays.txt: the older dates
  std::string recent;   // kst30day.txt: the board line and the last 30 days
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
/// not a number): \"...\"".
std::string DamagedDayLineWarning(const DamagedDayLine& damaged);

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
/// as many as the Calls per Day chart shows, and as kst30day.txt holds.
inline constexpr int kRecentDays = 30;

/// What counting a call in the files did.
struct DaysUpdate {
  std::vector<DamagedDayLine> damaged;  // lines of the files as read that were dropped
  std::optional<DayNumber> day;         // the date counted on; none: the clock gave no date
  /// As written to kst30day.txt: the board line and the days from
  /// kRecentDays - 1 before the day counted to that day.
  DayHistory history;
  bool movedDays = false;  // kstdays.txt was replaced too (a new date)
};

/// Counts `call` on its day for the clock reading `now`. When the day is
/// the latest date of kst30day.txt, only that file is replaced. Otherwise
/// (the first call of a date, a missing or damaged kst30day.txt, a clock
/// set back) kstdays.txt is read (seeded when missing, as the ranking files
/// are), the last `keepDays` dates of both files are kept, the dates no
/// longer among the last 30 days go into kstdays.txt and those that are
/// come out of it into kst30day.txt; kstdays.txt is replaced first, the
/// folder flushed (through `held`, may be null), then kst30day.txt. Either
/// way is a statistics file's replacement. A kstdays.txt as DaysFileText
/// writes it has its lines copied over unread; any other is read whole and
/// written anew. A clock without a date writes nothing. Prints nothing.
DaysUpdate UpdateDayHistory(const DayCall& call, const ClockReading& now, long keepDays,
                            const DayFiles& files, FileSystem& fs, DirectoryLock* held = nullptr);

/// Both files as they stand, without seeding or counting, as one history:
/// an empty one when neither exists. Throws Failure when one cannot be
/// opened or read.
DaysReading ReadDayHistory(FileReader& files, const DayFiles& paths);

}  // namespace kst3x
