/*
 * Collects the call-time histogram, a clock reading and one list of lines per ranking kind into a
 * single value, then turns that value into JSON text and replaces the file beside the call-time
 * bulletin with it.
 */
#include "run/board_json_file.h"

#include "stats/ranking_kind.h"

namespace kst3x {

std::string BoardJsonPath(const Settings& settings) {
  return BesideCallTimeBulletin(settings, kBoardJsonFile);
}

BoardFigures GatherBoardFigures(const Settings& settings, const TimeHistogram& histogram,
                                const PerRankingKind<RankingTable>* ranked, FileReader& files,
                                const ClockReading& now) {
  BoardFigures figures;
  figures.histogram = histogram;
  figures.generated = now;
  for (RankingKind kind : kRankingKinds) {
    // The enum value doubles as the array index, so `rankings` and `*ranked` must both stay laid
    // out in the order of RankingKind.
    std::size_t k = static_cast<std::size_t>(kind);
    figures.rankings[k] =
        ranked ? TableLines((*ranked)[k])
               : ReadRankingLines(files, settings.dataDir + KindInfo(kind).fileName, kind);
  }
  return figures;
}

void WriteBoardJson(const BoardFigures& figures, const Settings& settings, FileSystem& files) {
  files.ReplaceFile(BoardJsonPath(settings), BoardJson(figures), FileRole::Bulletin);
}

}  // namespace kst3x
