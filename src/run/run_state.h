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

/// What a seed run read and did, for its summary line.
struct SeedTally {
  std::string path;           // the user base, as given
  std::string form;           // its form's name, once read
  std::size_t users = 0;      // users the base holds, the host's deleted and inactive among them
  std::size_t removed = 0;    // deleted or inactive at the host
  std::size_t allZero = 0;    // every total 0
  std::size_t lockedOut = 0;  // on the lock-out list
  std::size_t tooLong = 0;    // a name, town or total longer than its field (LongValues = drop)
  std::size_t cutValues = 0;  // values fitted to their fields (LongValues = cut)
  int rowsChanged = 0;        // ranking lines that differ afterwards, over the four lists
  bool folded = false;        // the four lists were folded and saved
};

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
  std::optional<SeedTally> seed;           // a seed run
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
