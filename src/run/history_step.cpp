/*
 * Counts a call under its date and passes the figures on to a bulletin, the board's JSON file and
 * the dry-run report. CountCallInHistory fills `state.days`, which WriteRunDaysBulletin and
 * HistoryReport read, so it has to run before them; while it is empty they produce nothing.
 * WriteStandingDaysBulletin and AddHistoryFigures read the day files themselves, and so show what
 * is stored there at that moment.
 */
#include "run/history_step.h"

#include "bulletin/bulletin_writer.h"
#include "input/caller_fields.h"
#include "run/run.h"
#include "text/number.h"

namespace kst3x {

namespace {

// The lines a real run reports about the day file it read.
std::vector<std::string> DamagedLineWarnings(const std::vector<DamagedDayLine>& damaged) {
  std::vector<std::string> warnings;
  for (std::size_t i = 0; i < damaged.size() && i < kDamagedLinesShown; ++i) {
    warnings.push_back(DamagedDayLineWarning(damaged[i]));
  }
  // With 13 damaged lines the first 10 get a warning each and one more line tells of the other 3,
  // under the file name of the last.
  if (damaged.size() > kDamagedLinesShown) {
    warnings.push_back(damaged.back().file + ": " +
                       std::to_string(damaged.size() - kDamagedLinesShown) +
                       " more damaged lines dropped");
  }
  return warnings;
}

// The day the bulletin and the JSON file show as today: the clock's date.
DayNumber TodayOf(const ClockReading& now, DayNumber otherwise) {
  return ParseDate(now.date).value_or(otherwise);
}

}  // namespace

DayFiles DayFilesOf(const Settings& settings) {
  // The names are joined without a separator, so `dataDir` must already end in one.
  return {settings.dataDir + kDaysFile, settings.dataDir + kRecentDaysFile};
}

DayCall DayCallOf(const RunState& state, const DropFileReading& reading) {
  DayCall call;
  call.callTime = state.caller.callTime;
  // Line 44 and the clock time this call; line 45 is often the previous call's.
  call.timeOfThisCall =
      reading.callTimeFromClock || state.settings.host.callTime == CallTimeSource::Line44;
  call.local = state.caller.baud == kLocalBaud;
  // Both tests must hold: a first call whose caller is not Ranked does not count as a new caller.
  call.newCaller = reading.fate == CallFate::Ranked && ReadNumber(state.caller.totalCalls) == 1;
  call.node = reading.node;
  return call;
}

void CountCallInHistory(RunState& state, const DropFileReading& reading, const Platform& platform) {
  const Settings& settings = state.settings;
  if (settings.historyDays == 0) return;
  // The lock is only lent to the update; `state` goes on owning it.
  state.days =
      UpdateDayHistory(DayCallOf(state, reading), platform.clock.Now(), settings.historyDays,
                       DayFilesOf(settings), platform.fs, state.dataDirLock.get());
  for (const std::string& warning : DamagedLineWarnings(state.days->damaged)) {
    platform.console.PrintErrorLine("kst3x: warning: " + warning);
  }
}

void WriteRunDaysBulletin(const RunState& state, const Platform& platform) {
  // The order matters: `state.days` must be known to hold a value before its `day` is looked at.
  if (state.settings.daysBulletin.empty() || !state.days || !state.days->day) return;
  ClockReading now = platform.clock.Now();
  WriteDaysBulletin(state.days->history, TodayOf(now, *state.days->day),
                    BuildTitle("Calls per Day as of ", now), state.settings, platform);
}

void WriteStandingDaysBulletin(const RunState& state, const Platform& platform) {
  const Settings& settings = state.settings;
  if (settings.daysBulletin.empty() || settings.historyDays == 0) return;
  ClockReading now = platform.clock.Now();
  std::optional<DayNumber> today = ParseDate(now.date);
  // No call was counted, so there is no day to fall back on when the date cannot be read.
  if (!today) return;
  WriteDaysBulletin(ReadDayHistory(platform.fs, DayFilesOf(settings)).history, *today,
                    BuildTitle("Calls per Day as of ", now), settings, platform);
}

void AddHistoryFigures(BoardFigures& figures, const RunState& state, FileReader& files) {
  if (state.settings.historyDays == 0) return;
  // 0 stands in only when the run counted no day; it is used only if the clock's date cannot be
  // read either.
  DayNumber fallback = state.days && state.days->day ? *state.days->day : 0;
  figures.today = TodayOf(figures.generated, fallback);
  // Read back whole: the run holds only the recent days.
  figures.history = ReadDayHistory(files, DayFilesOf(state.settings)).history;
}

std::string HistoryReport(const RunState& state) {
  if (state.settings.historyDays == 0 || !state.days) return {};
  const DaysUpdate& update = *state.days;
  std::string out;
  if (!update.day) return "History: the clock gives no date; nothing is counted.\n";
  // Looked up in the history as updated, so the number includes this call: a day that held 4 calls
  // is reported with 5.
  const DayFigures* day = FindDay(update.history, *update.day);
  out += "History: the call would add one to " + DateText(*update.day) + " in " +
         DayFilesOf(state.settings).recent + ", which would then hold " +
         std::to_string(day ? day->calls : 0) + (day && day->calls == 1 ? " call" : " calls") +
         "; caller number " + std::to_string(update.history.callNumber) + ".\n";
  if (update.movedDays) {
    out += "  A new date: the days before the last 30 would go into " +
           DayFilesOf(state.settings).archive + ".\n";
  }
  for (const std::string& warning : DamagedLineWarnings(update.damaged)) {
    out += "  " + warning + "\n";
  }
  return out;
}

}  // namespace kst3x
