// The one record of a run: everything the steps read and change.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "input/caller_record.h"
#include "input/drop_file.h"
#include "input/lockout_list.h"
#include "input/settings.h"
#include "platform/lock.h"
#include "stats/call_periods.h"
#include "stats/day_history.h"
#include "stats/ranking_file.h"
#include "stats/ranking_kind.h"
#include "stats/time_histogram.h"

namespace kst3x {

/// How far the run came and what it found, for a report of it.
struct RunOutcome {
  bool settingsRead = false;
  bool reset = false;
  std::string dropFilePath;                 // once known
  std::vector<std::string> dropFileOthers;  // its names in other cases, not read
  std::optional<std::int64_t> dropFileAge;  // seconds since it last changed, once found
  std::string skipped;  // the message of a drop file not counted, as counted before or too old
  std::optional<DropFileReading> reading;  // once the drop file is read
  std::string failure;                     // the message of a failure that stopped the run
  bool finished = false;                   // an earlier run's call counted in part, finished
  std::size_t filesForeseen = 0;           // the files its forecast found the run writes
};

struct RunState {
  Settings settings;
  LockoutList lockoutList;
  CallerRecord caller;
  PerRankingKind<RankingTable> tables;  // indexed by RankingKind
  TimeHistogram histogram;
  std::optional<DaysUpdate> days;  // with HistoryDays, once the call is counted there
  std::vector<std::pair<Period, PeriodFigures>> periodFigures;  // with Periods, once logged
  std::unique_ptr<DirectoryLock> dataDirLock;  // held to the end of the run; may be empty
  RunOutcome outcome;

  RankingTable& table(RankingKind kind) { return tables[static_cast<std::size_t>(kind)]; }
};

}  // namespace kst3x
