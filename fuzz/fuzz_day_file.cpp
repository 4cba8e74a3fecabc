// A day file "kstdays.txt" as a person may have edited it, counted at the
// clock's edges of a day: whatever it held, and whichever way the update
// took (its lines copied, or the file written anew), the file written reads
// back without a damaged line as the history the call left, in date order,
// within its retention, with the call counted on its day.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "base/failure.h"
#include "stats/day_history.h"

using namespace kst3x;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const std::string path = std::string(fuzz::kDataDir) + kDaysFile;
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
    fake.fs.AddFile(path, content);
    DayCall call;
    call.callTime = moment.callTime;
    call.timeOfThisCall = true;
    call.node = moment.keep;
    DaysReading before = ReadDaysText(content);
    DaysUpdate update;
    try {
      update = UpdateDayHistory(call, moment.now, moment.keep, path, fake.fs);
    } catch (const Failure&) {
      continue;
    }
    fuzz::Require(fuzz::WasReplaced(fake.fs, path), "the day file is always replaced");
    DaysReading after = ReadDaysText(fake.fs.Content(path));
    fuzz::Require(after.damaged.empty(), "a written day file has no damaged line");
    DayHistory recent = after.history;
    DayNumber from = *update.day - (kRecentDays - 1);
    std::erase_if(recent.days, [from](const DayFigures& d) { return d.date < from; });
    fuzz::Require(recent == update.history, "the day file reads back as the update holds it");
    const std::vector<DayFigures>& days = after.history.days;
    fuzz::Require(!days.empty() && days.size() <= static_cast<std::size_t>(moment.keep),
                  "the day file keeps at most its retention");
    for (std::size_t i = 1; i < days.size(); ++i) {
      fuzz::Require(days[i - 1].date < days[i].date, "days stand in date order, each once");
    }
    const DayFigures* counted = FindDay(update.history, *update.day);
    const DayFigures* was = FindDay(before.history, *update.day);
    fuzz::Require(counted != nullptr, "the day counted on is kept");
    fuzz::Require(counted->calls == (was ? std::min(was->calls + 1, kMostDayCount) : 1u),
                  "the call adds one to its day");
    fuzz::Require(
        update.history.callNumber == std::min(before.history.callNumber + 1, kMostCallNumber),
        "the call adds one to the caller number");
  }
  return 0;
}
