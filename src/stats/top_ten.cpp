#include "stats/top_ten.h"

#include <string_view>
#include <utility>
#include <span>

#include "input/caller_fields.h"
#include "text/fields.h"
#include "text/number.h"

namespace kst3x {

namespace {

// Where a line's count and, when sized, its kilobytes stand: the count in
// positions 56-61 of a dated line, 57-62 of a sized one.
struct Total {
  std::size_t start;
  std::size_t width;
};

constexpr Total kDatedTotals[] = {{55, 6}};
constexpr Total kSizedTotals[] = {{56, 6}, {63, 7}};

std::span<const Total> Totals(const RankingKindInfo& info) {
  if (info.layout == RankingLayout::Sized) return kSizedTotals;
  return kDatedTotals;
}

double Key(const RankingKindInfo& info, const RankingLine& line) {
  Total count = Totals(info).front();
  return ReadNumber(std::string_view(line).substr(count.start, count.width));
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

// The caller's line with each total of `stored` that is higher than its own.
RankingLine KeepHigher(const RankingKindInfo& info, RankingLine line, const RankingLine& stored) {
  for (const Total& total : Totals(info)) {
    std::string_view mine = std::string_view(line).substr(total.start, total.width);
    std::string_view theirs = std::string_view(stored).substr(total.start, total.width);
    if (ReadNumber(theirs) > ReadNumber(mine)) {
      line.replace(total.start, total.width, theirs);
    }
  }
  return line;
}

}  // namespace

RankingLine TopTenLine(RankingKind kind, const CallerRecord& caller, const ClockReading& today) {
  const RankingKindInfo& info = KindInfo(kind);
  std::string line = caller.name + caller.city;
  if (info.layout == RankingLayout::Sized) {
    line += " " + caller.*info.count + " " + caller.*info.kilobytes + "k";
  } else {
    line += caller.*info.count + "  " + ShortDate(today.date);
  }
  return FitRankingLine(line);
}

void ReadTopTen(RankingTable& table, DosTextReader& reader) {
  for (int slot = 1; slot <= kRankingFileLines; ++slot) table[slot] = ReadRankingLine(reader);
}

void FoldIntoTopTen(RankingKind kind, RankingTable& table, const RankingLine& callerLine,
                    TotalsRule totals) {
  const RankingKindInfo& info = KindInfo(kind);
  const std::string_view name = std::string_view(callerLine).substr(0, kNameWidth);
  bool found = false;
  for (int slot = 1; slot <= kRankingFileLines; ++slot) {
    if (std::string_view(table[slot]).substr(0, kNameWidth) != name) continue;
    // Every line under the name is replaced.
    table[slot] =
        totals == TotalsRule::Highest ? KeepHigher(info, callerLine, table[slot]) : callerLine;
    found = true;
  }
  if (found) {
    OrderByKey(info, table, kRankingFileLines);
  } else {
    table[kRankingSlots] = callerLine;
    OrderByKey(info, table, kRankingSlots);
  }
}

void UpdateTopTen(RankingKind kind, RankingTable& table, DosTextReader& reader,
                  const CallerRecord& caller, const ClockReading& today, Console& console,
                  TotalsRule totals) {
  console.PrintLine(KindInfo(kind).progressLine);
  const RankingLine callerLine = TopTenLine(kind, caller, today);
  ReadTopTen(table, reader);
  FoldIntoTopTen(kind, table, callerLine, totals);
}

}  // namespace kst3x
