#include "stats/top_ten.h"

#include <string_view>
#include <utility>

#include "input/caller_fields.h"
#include "text/fields.h"
#include "text/number.h"

namespace kst3x {

namespace {

RankingLine CallerLine(const RankingKindInfo& info, const CallerRecord& caller,
                       const ClockReading& today) {
  std::string line = caller.name + caller.city;
  if (info.layout == RankingLayout::Sized) {
    line += " " + caller.*info.count + " " + caller.*info.kilobytes + "k";
  } else {
    line += caller.*info.count + "  " + ShortDate(today.date);
  }
  return FitRankingLine(line);
}

// The count stands in positions 56-61 of a dated line, 57-62 of a sized one.
double Key(const RankingKindInfo& info, const RankingLine& line) {
  std::size_t start = info.layout == RankingLayout::Sized ? 56 : 55;
  return ReadNumber(std::string_view(line).substr(start, 6));
}

// Adjacent exchanges until a pass moves nothing: a line passes another only
// on a strictly greater key, so equal keys keep their order.
void OrderByKey(const RankingKindInfo& info, RankingTable& table, int n) {
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int i = 1; i < n; ++i) {
      if (Key(info, table[i + 1]) > Key(info, table[i])) {
        std::swap(table[i], table[i + 1]);
        exchanged = true;
      }
    }
  }
}

}  // namespace

void UpdateTopTen(RankingKind kind, RankingTable& table, DosTextReader& reader,
                  const CallerRecord& caller, const ClockReading& today, Console& console) {
  const RankingKindInfo& info = KindInfo(kind);
  console.PrintLine(info.progressLine);
  const RankingLine callerLine = CallerLine(info, caller, today);
  const std::string_view name = std::string_view(callerLine).substr(0, kNameWidth);
  bool found = false;
  for (int slot = 1; slot <= kRankingFileLines; ++slot) {
    table[slot] = ReadRankingLine(reader);
    if (std::string_view(table[slot]).substr(0, kNameWidth) == name) {
      table[slot] = callerLine;  // every line under the name is replaced
      found = true;
    }
  }
  if (found) {
    OrderByKey(info, table, kRankingFileLines);
  } else {
    table[kRankingSlots] = callerLine;
    OrderByKey(info, table, kRankingSlots);
  }
}

}  // namespace kst3x
