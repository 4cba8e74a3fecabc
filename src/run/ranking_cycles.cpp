#include "run/ranking_cycles.h"

#include <memory>

#include "bulletin/bulletin_writer.h"
#include "run/period_step.h"
#include "run/run.h"
#include "stats/last_ten.h"
#include "stats/top_ten.h"

namespace kst3x {

namespace {

std::string StatsPath(RankingKind kind, const RunState& state) {
  return state.settings.dataDir + KindInfo(kind).fileName;
}

void RankingCycle(RankingKind kind, RunState& state, const Platform& platform) {
  const RankingKindInfo& info = KindInfo(kind);
  if (info.layout == RankingLayout::LastCall) {
    const std::string statsPath = StatsPath(kind, state);
    RankingTable& table = state.table(kind);
    {
      // The file is closed before the save opens it anew.
      std::unique_ptr<DosTextReader> reader =
          OpenRankingFile(platform.fs, statsPath, info.seedLine);
      UpdateLastTen(table, *reader, state.caller, platform.console);
    }
    SaveRankingFile(platform.fs, statsPath, table);
    // The log and the period files are saved with the Last Ten, before its bulletin.
    LogCallInPeriods(state, platform);
  } else {
    const RankedCaller caller[] = {{state.caller, platform.clock.Now()}};
    FoldRanking(kind, caller, state, platform);
  }
  WriteRankingBulletin(kind, state.table(kind), BuildTitle(info.titlePrefix, platform.clock.Now()),
                       state.settings, platform);
}

}  // namespace

int FoldRanking(RankingKind kind, std::span<const RankedCaller> callers, RunState& state,
                const Platform& platform) {
  const RankingKindInfo& info = KindInfo(kind);
  const std::string statsPath = StatsPath(kind, state);
  RankingTable& table = state.table(kind);
  {
    // The file is closed before the save opens it anew.
    std::unique_ptr<DosTextReader> reader = OpenRankingFile(platform.fs, statsPath, info.seedLine);
    platform.console.PrintLine(info.progressLine);
    ReadTopTen(table, *reader);
  }
  const RankingTable read = table;
  for (const RankedCaller& ranked : callers) {
    FoldIntoTopTen(kind, table, TopTenLine(kind, ranked.caller, ranked.when),
                   state.settings.host.totals);
  }
  SaveRankingFile(platform.fs, statsPath, table);
  int changed = 0;
  for (int slot = 1; slot <= kRankingFileLines; ++slot) changed += table[slot] != read[slot];
  return changed;
}

void RunRankingCycles(RunState& state, const Platform& platform) {
  for (RankingKind kind : kRankingKinds) RankingCycle(kind, state, platform);
  WritePeriodBulletins(state, platform);
}

}  // namespace kst3x
