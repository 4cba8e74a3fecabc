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

void RankingCycle(RankingKind kind, RunState& state, const Platform& platform,
                  DropFileCheck& check) {
  const RankingKindInfo& info = KindInfo(kind);
  const std::string statsPath = StatsPath(kind, state);
  RankingTable& table = state.table(kind);
  const char step = kCallSteps[1 + static_cast<std::size_t>(kind)];
  if (StepDone(check, step)) {
    std::vector<RankingLine> lines = ReadRankingLines(platform.fs, statsPath, kind);
    for (std::size_t i = 0; i < lines.size() && i < table.slots.size(); ++i)
      table.slots[i] = lines[i];
    // The log keeps its own once-per-drop-file rule, so a rerun that finds
    // the Last Ten counted still logs a call a stop left unlogged.
    if (info.layout == RankingLayout::LastCall) LogCallInPeriods(state, platform);
    WriteRankingBulletin(kind, table, BuildTitle(info.titlePrefix, platform.clock.Now()),
                         state.settings, platform);
    return;
  }
  BeginStep(platform.fs, state.settings, check, step, statsPath);
  if (info.layout == RankingLayout::LastCall) {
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
  WriteRankingBulletin(kind, table, BuildTitle(info.titlePrefix, platform.clock.Now()),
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

void RunRankingCycles(RunState& state, const Platform& platform, DropFileCheck& check) {
  for (RankingKind kind : kRankingKinds) RankingCycle(kind, state, platform, check);
  WritePeriodBulletins(state, platform);
}

}  // namespace kst3x
