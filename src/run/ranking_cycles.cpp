#include "run/ranking_cycles.h"

#include <memory>

#include "bulletin/bulletin_writer.h"
#include "run/period_step.h"
#include "run/run.h"
#include "stats/last_ten.h"
#include "stats/top_ten.h"

namespace kst3x {

namespace {

void RankingCycle(RankingKind kind, RunState& state, const Platform& platform) {
  const RankingKindInfo& info = KindInfo(kind);
  const std::string statsPath = state.settings.dataDir + info.fileName;
  RankingTable& table = state.table(kind);
  {
    // The file is closed before the save opens it anew.
    std::unique_ptr<DosTextReader> reader = OpenRankingFile(platform.fs, statsPath, info.seedLine);
    if (info.layout == RankingLayout::LastCall) {
      UpdateLastTen(table, *reader, state.caller, platform.console);
    } else {
      UpdateTopTen(kind, table, *reader, state.caller, platform.clock.Now(), platform.console);
    }
  }
  SaveRankingFile(platform.fs, statsPath, table);
  // The log and the period files are saved with the Last Ten, before its bulletin.
  if (info.layout == RankingLayout::LastCall) LogCallInPeriods(state, platform);
  WriteRankingBulletin(kind, table, BuildTitle(info.titlePrefix, platform.clock.Now()),
                       state.settings, platform);
}

}  // namespace

void RunRankingCycles(RunState& state, const Platform& platform) {
  for (RankingKind kind : kRankingKinds) RankingCycle(kind, state, platform);
  WritePeriodBulletins(state, platform);
}

}  // namespace kst3x
