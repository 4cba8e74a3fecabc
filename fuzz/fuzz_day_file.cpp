// The day files "kstdays.txt" and "kst30day.txt" as a person may have edited
// them (the input is kstdays.txt, then after a file separator kst30day.txt;
// without one, a kstdays.txt that holds every date, as a one-file history
// has it), counted at the clock's edges of a day: whatever they held, and
// whichever way the update took (kst30day.txt alone, or the dates moved with
// kstdays.txt's lines copied or written anew), the files written read back
// without a damaged line (kstdays.txt, read only when days move, after a
// move) as the history the call left, in date order,
// within its retention after a move, with the call counted on its day; a
// second call that day replaces kst30day.txt alone and counts one more.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "base/failure.h"
#include "stats/day_history.h"

using namespace kst3x;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
  const DayFiles files{std::string(fuzz::kDataDir) + kDaysFile,
                       std::string(fuzz::kDataDir) + kRecentDaysFile};
  struct Moment {
    ClockReading now;
    const char* callTime;
    long keep;
  } moments[] = {
      {{"01-02-2025", "23:59:59"}, "23:59", 3660},
      {{"01-03-2025", "00:03:00"}, "23:58", 2},
      {{"02-29-2024", "12:00:00"}, "ab:cd", 1},
      {{"12-31-9999", "00:00:00"}, "99:99", 30},
  };
  for (const Moment& moment : moments) {
    FakePlatform fake;
    fuzz::AddBoardDirectories(fake.fs);
    const std::string* paths[] = {&files.archive, &files.recent};
    for (std::size_t i = 0; i < parts.size() && i < 2; ++i) {
      if (parts[i] != fuzz::kMissingFile) fake.fs.AddFile(*paths[i], std::string(parts[i]));
    }
    DayCall call;
    call.callTime = moment.callTime;
    call.timeOfThisCall = true;
    call.node = moment.keep;
    DaysUpdate update;
    DayHistory before;
    try {
      before = ReadDayHistory(fake.fs, files).history;
      fake.fs.log.clear();
      update = UpdateDayHistory(call, moment.now, moment.keep, files, fake.fs);
    } catch (const Failure&) {
      continue;
    }
    fuzz::Require(fuzz::WasReplaced(fake.fs, files.recent), "kst30day.txt is always replaced");
    fuzz::Require(fuzz::WasReplaced(fake.fs, files.archive) == update.movedDays,
                  "kstdays.txt is replaced when days move, and only then");
    // kstdays.txt is read only when days move; a damaged line there waits for that.
    fuzz::Require(ReadDaysText(fake.fs.Content(files.recent)).damaged.empty(),
                  "kst30day.txt as written has no damaged line");
    DaysReading after = ReadDayHistory(fake.fs, files);
    fuzz::Require(!update.movedDays || after.damaged.empty(),
                  "the files written by a move have no damaged line");
    DayHistory recent = after.history;
    DayNumber from = *update.day - (kRecentDays - 1);
    std::erase_if(recent.days, [from, &update](const DayFigures& d) {
      return d.date < from || d.date > *update.day;
    });
    // Before a move, a date of the last 30 days that a person put in kstdays.txt stays there.
    fuzz::Require(!update.movedDays || recent == update.history,
                  "the files read back as the update holds it");
    fuzz::Require(ReadDaysText(fake.fs.Content(files.recent)).history == update.history,
                  "kst30day.txt holds the last 30 days");
    const std::vector<DayFigures>& days = after.history.days;
    fuzz::Require(!days.empty(), "a day is kept");
    fuzz::Require(!update.movedDays || days.size() <= static_cast<std::size_t>(moment.keep),
                  "a move keeps at most the retention");
    for (std::size_t i = 1; i < days.size(); ++i) {
      fuzz::Require(days[i - 1].date < days[i].date, "days stand in date order, each once");
    }
    const DayFigures* counted = FindDay(update.history, *update.day);
    const DayFigures* was = FindDay(before, *update.day);
    fuzz::Require(counted != nullptr, "the day counted on is kept");
    fuzz::Require(counted->calls == (was ? std::min(was->calls + 1, kMostDayCount) : 1u),
                  "the call adds one to its day");
    fuzz::Require(update.history.callNumber == std::min(before.callNumber + 1, kMostCallNumber),
                  "the call adds one to the caller number");

    fake.fs.log.clear();
    DaysUpdate again = UpdateDayHistory(call, moment.now, moment.keep, files, fake.fs);
    fuzz::Require(!again.movedDays && !fuzz::WasReplaced(fake.fs, files.archive),
                  "a second call of the day replaces kst30day.txt alone");
    fuzz::Require(again.damaged.empty(), "a damaged line is reported once");
    const DayFigures* twice = FindDay(again.history, *update.day);
    fuzz::Require(twice != nullptr && twice->calls == std::min(counted->calls + 1, kMostDayCount),
                  "the second call adds one to its day");
  }
  return 0;
}
