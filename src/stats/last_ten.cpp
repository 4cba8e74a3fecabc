#include "stats/last_ten.h"

namespace kst3x {

void UpdateLastTen(RankingTable&, DosTextReader&, const CallerRecord&, Console&) {}

}  // namespace kst3x
