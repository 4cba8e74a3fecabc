#include "run/ranking_cycles.h"

#include <memory>

#include "bulletin/bulletin_writer.h"
#include "run/run.h"
#include "stats/last_ten.h"
#include "stats/top_ten.h"

namespace kst3x {

namespace {

const char* TitlePrefix(RankingKind kind) {
  switch (kind) {
    case RankingKind::Calls:
      return "Top 10 Callers as of ";
    case RankingKind::Messages:
      return "Top 10 Message Writers as of ";
    case RankingKind::Uploads:
      return "Top 10 Uploaders as of ";
    case RankingKind::Downloads:
      return "Top 10 Downloaders as of ";
    case RankingKind::LastTen:
      break;
  }
  return "Last Ten Callers as of ";
}

void RankingCycle(RankingKind kind, RunState& state, const Platform& platform) {
  state.seedLine = RankingSeedLine(kind);
  state.statsPath = state.settings.dataDir + RankingFileName(kind);
  RankingTable& table = state.table(kind);
  {
    // The file is closed before the save opens it anew.
    std::unique_ptr<DosTextReader> reader =
        OpenRankingFile(platform.fs, state.statsPath, state.seedLine);
    if (kind == RankingKind::LastTen) {
      UpdateLastTen(table, *reader, state.caller, platform.console);
    } else {
      UpdateTopTen(kind, table, *reader, state.caller, platform.clock.Now(), platform.console);
    }
  }
  SaveRankingFile(platform.fs, state.statsPath, table);
  state.bulletinTitle = BuildTitle(TitlePrefix(kind), platform.clock.Now());
  WriteRankingBulletin(kind, table, state.bulletinTitle, state.settings, platform);
}

}  // namespace

void RunRankingCycles(RunState& state, const Platform& platform) {
  for (RankingKind kind : kRankingKinds) RankingCycle(kind, state, platform);
}

}  // namespace kst3x
