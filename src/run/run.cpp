#include "run/run.h"

#include <chrono>
#include <new>
#include <string_view>

#include "base/failure.h"
#include "bulletin/board_pages.h"
#include "bulletin/bulletin_writer.h"
#include "input/caller_fields.h"
#include "input/counted_drop_files.h"
#include "input/drop_file.h"
#include "input/drop_file_choice.h"
#include "run/board_json_file.h"
#include "run/command_line.h"
#include "run/dry_run.h"
#include "run/history_step.h"
#include "run/period_step.h"
#include "run/exit_status.h"
#include "run/ranking_cycles.h"
#include "run/seed_run.h"
#include "run/run_state.h"
#include "text/fields.h"

#ifndef KST3X_BUILD_DATE
#define KST3X_BUILD_DATE "unknown"
#endif

namespace kst3x {

namespace {

// Nodes of one board run the analyzer on one data directory; an overlapping
// run would overwrite this one's counts. A missing directory fails later,
// where it would anyway; where no run can lock (a file system without locks)
// the run warns and goes on; a lock that exists but cannot be had stops it.
void LockDataDirectory(RunState& state, const Platform& platform) {
  const std::string& dir = state.settings.dataDir;
  LockResult result =
      platform.locker.LockDirectory(dir, std::chrono::seconds(state.settings.lockWaitSeconds));
  switch (result.status) {
    case LockStatus::Locked:
      state.dataDirLock = std::move(result.lock);
      platform.fs.HoldsNodeLock(true);
      break;
    case LockStatus::NoDirectory:
      break;
    case LockStatus::Busy:
      throw Failure("data directory busy", dir);
    case LockStatus::Failed:
      throw Failure(result.reason, result.path.empty() ? dir : result.path);
    case LockStatus::Unavailable:
      platform.console.PrintErrorLine("kst3x: warning: cannot lock data directory " + dir + " (" +
                                      result.reason + "); going on unlocked");
      break;
  }
}

void StartUp(RunState& state, const CommandLine& line, const Platform& platform) {
  platform.console.ClearScreen();
  platform.console.PrintLine("TARVINE! Caller Statistics Analyzer - v2.0");
  platform.console.PrintLine("Caller statistics and bulletins for DOS-style bulletin boards");
  platform.console.PrintLine("Built " KST3X_BUILD_DATE);
  state.settings = LoadSettings(platform.fs, line.configPath);
  state.outcome.settingsRead = true;
  for (const SettingsWarning& warning : state.settings.warnings) {
    platform.console.PrintErrorLine("kst3x: warning: " + WarningText(state.settings, warning));
  }
  if (std::string warning = ShortCallLogWarning(state.settings); !warning.empty()) {
    platform.console.PrintErrorLine("kst3x: warning: " + warning);
  }
  LockDataDirectory(state, platform);
  state.lockoutList =
      LoadLockoutList(state.settings.dataDir, platform, state.settings.host.dropFileText);
  platform.console.PrintLine(" ");
  platform.console.PrintLine(" ");
}

void ResetRun(RunState& state, const Platform& platform) {
  state.histogram = ResetTimeHistogram(state.settings.dataDir + kTimesFile, platform);
  WriteBoardFilesAtEnd(state, platform, false);
}

// The drop file a host hands over replaces line 3's; a folder means the
// door.sys in it, found in any case like every name.
std::string DropFileToRead(const CommandLine& line, const Settings& settings, FileSystem& fs) {
  if (!line.dropFile) return DropFilePath(settings);
  const std::string given = MapDriveLetter(*line.dropFile, settings.drives);
  Resolution where = fs.Locate(given);
  bool folder =
      where.kind == Resolution::Found && fs.Access(where.hostPath).kind == HostAccess::Directory;
  return folder ? given + "/" + kDropFileName : given;
}

void NormalRun(RunState& state, const CommandLine& line, const Platform& platform) {
  DropFileChoice choice =
      ChooseDropFile(platform.fs, DropFileToRead(line, state.settings, platform.fs));
  state.outcome.dropFilePath = choice.path;
  state.outcome.dropFileOthers = choice.others;
  if (!choice.others.empty()) {
    platform.console.PrintErrorLine("kst3x: warning: " + DropFileChoiceWarning(choice));
  }
  if (choice.modified) state.outcome.dropFileAge = platform.clock.Seconds() - *choice.modified;
  DropFileCheck check = CheckDropFile(platform.fs, platform.clock.Seconds(), state.settings,
                                      state.outcome.dropFilePath);
  if (!check.skipMessage.empty()) {
    state.outcome.skipped = check.skipMessage;
    platform.console.PrintLine(check.skipMessage);
    return;
  }
  DropFileReading reading =
      ReadDropFile(platform.fs, state.outcome.dropFilePath, state.settings, state.lockoutList);
  state.outcome.reading = reading;
  switch (reading.fate) {
    case CallFate::NotCounted:
      return;
    case CallFate::Refused:
      platform.speaker.Tone(kWarningHertz, kWarningTicks);
      platform.console.PrintLine(InvalidDropFileMessage(reading.callerLineLength));
      return;
    case CallFate::ChartOnly:
    case CallFate::Ranked:
      break;
  }
  for (const LongValue& value : reading.cutValues) {
    platform.console.PrintErrorLine("kst3x: warning: " +
                                    CutValueWarning(state.outcome.dropFilePath, value));
  }
  state.caller = reading.caller;
  if (reading.callTimeFromClock) state.caller.callTime = ClockCallTime(platform.clock.Now().time);

  if (!check.finishMessage.empty()) {
    state.outcome.finished = true;
    platform.console.PrintLine(check.finishMessage);
  }
  if (char begun = BegunStep(check)) {
    std::size_t step = kCallSteps.find(begun);
    SettleBegunStep(
        platform.fs, state.settings, check,
        SeedContent(step == 0 ? kTimesSeedLine : KindInfo(kRankingKinds[step - 1]).seedLine));
  }

  // Each step is recorded as begun before its file changes, so that a rerun
  // after a failure or a kill does the steps left and none twice.
  const std::string timesPath = state.settings.dataDir + kTimesFile;
  if (StepDone(check, kCallSteps[0])) {
    state.histogram = ReadTimeHistogram(platform.fs, timesPath);
  } else {
    BeginStep(platform.fs, state.settings, check, kCallSteps[0], timesPath);
    state.histogram = UpdateTimeHistogram(state.caller, timesPath, platform);
    // The day's count goes with the chart's step: a rerun that finds the
    // chart counted leaves the day as it is.
    CountCallInHistory(state, reading, platform);
  }
  WriteCallTimeBulletin(state.histogram,
                        BuildTitle("Times of Incoming Calls ", platform.clock.Now()),
                        state.settings, platform);
  WriteRunDaysBulletin(state, platform);

  bool ranked = reading.fate == CallFate::Ranked;
  if (ranked) RunRankingCycles(state, platform, check);
  WriteBoardFilesAtEnd(state, platform, ranked);
  RememberDropFile(platform.fs, state.settings, check);
}

}  // namespace

// Last, so that the front page shows what every bulletin shows. Not beside
// a device, where it would be a new file in a system folder.
void WriteBoardFilesAtEnd(RunState& state, const Platform& platform, bool ranked) {
  const Settings& settings = state.settings;
  if (!settings.formats.json && !settings.formats.html) return;
  if (IsDevicePath(platform.fs, settings.callTimesBulletin)) return;
  BoardFigures figures =
      GatherBoardFigures(settings, state.histogram, ranked ? &state.tables : nullptr, platform.fs,
                         platform.clock.Now());
  AddHistoryFigures(figures, state, platform.fs);
  AddPeriodFigures(figures, state, platform.fs);
  if (settings.formats.json) WriteBoardJson(figures, settings, platform.fs);
  if (settings.formats.html) WriteIndexPage(settings, platform.fs, figures);
}

bool IsResetTail(std::string_view tail) {
  return UpperAscii(TrimLeftSpaces(tail)).starts_with("/RT");
}

std::string BuildTitle(std::string_view prefix, const ClockReading& now) {
  return CentreInBox(std::string(prefix) + ShortDate(now.date) + "  " + now.time);
}

namespace {

// Tells the file system, however the run ends, that it no longer holds the node lock.
class NodeLockNotice {
 public:
  explicit NodeLockNotice(FileSystem& fs) : fs_(fs) { fs_.HoldsNodeLock(false); }
  ~NodeLockNotice() { fs_.HoldsNodeLock(false); }
  NodeLockNotice(const NodeLockNotice&) = delete;
  NodeLockNotice& operator=(const NodeLockNotice&) = delete;

 private:
  FileSystem& fs_;
};

}  // namespace

int RunWith(const CommandLine& line, const Platform& platform, RunState& state, RunCheck check) {
  NodeLockNotice notice(platform.fs);
  bool outOfMemory = false;
  try {
    StartUp(state, line, platform);
    state.outcome.reset = IsResetTail(line.tail);
    // A fault of a path would stop the run between two files, one of them
    // counting the call and the next not; found first, it counts nothing.
    Forecast forecast;
    if (check == RunCheck::ForeseeFailures) forecast = ForeseeRun(line, platform);
    state.outcome.filesForeseen = forecast.files;
    if (!forecast.failure.empty()) {
      state.outcome.failure = forecast.failure;
    } else if (line.seedFile) {
      SeedRun(state, line, platform);
    } else if (state.outcome.reset) {
      ResetRun(state, platform);
    } else {
      NormalRun(state, line, platform);
    }
  } catch (const Failure& failure) {
    state.outcome.failure = std::string("kst3x: ") + failure.what();
  } catch (const std::bad_alloc&) {
    // Only an absurd hand-edited file can get here; stop like any failure.
    outOfMemory = true;
  }
  // The statistics files put in place so far reach the disk's folders before
  // the run reports anything, a stopped run too; the lock is still held.
  try {
    platform.fs.FlushStatisticsFolders(state.dataDirLock.get());
  } catch (const std::bad_alloc&) {
    outOfMemory = true;  // a folder perhaps not flushed: the run did not succeed
  }
  if (outOfMemory) {
    // The message is printed as it stands, needing no memory.
    constexpr std::string_view kOutOfMemory = "kst3x: Out of memory";
    try {
      state.outcome.failure = kOutOfMemory;
    } catch (const std::bad_alloc&) {
    }
    platform.console.PrintErrorLine(kOutOfMemory);
    return kExitFailure;
  }
  if (!state.outcome.failure.empty()) {
    platform.console.PrintErrorLine(state.outcome.failure);
    return kExitFailure;
  }
  platform.console.Flush();
  return kExitOk;
}

}  // namespace kst3x
