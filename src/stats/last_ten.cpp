#include "stats/last_ten.h"

namespace kst3x {

void UpdateLastTen(RankingTable& table, DosTextReader& reader, const CallerRecord& caller,
                   Console& console) {
  console.PrintLine(KindInfo(RankingKind::LastTen).progressLine);
  // The file's tenth line is never read: it is the one that drops off.
  for (int slot = 2; slot <= kRankingFileLines; ++slot) table[slot] = ReadRankingLine(reader);
  table[1] = FitRankingLine(caller.name + caller.city + " " + caller.callTime + "  " + caller.baud);
}

}  // namespace kst3x
