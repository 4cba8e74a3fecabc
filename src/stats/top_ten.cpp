#include "stats/top_ten.h"

namespace kst3x {

void UpdateTopTen(RankingKind, RankingTable&, DosTextReader&, const CallerRecord&,
                  const ClockReading&, Console&) {}

}  // namespace kst3x
