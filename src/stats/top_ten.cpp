#include "stats/top_ten.h"

#include <string_view>
#include <utility>

#include "input/caller_fields.h"
#include "text/fields.h"
#include "text/number.h"

namespace kst3x {

namespace {

const char* ProgressLine(RankingKind kind) {
  switch (kind) {
    case RankingKind::Calls:
      return "Sorting calls.....";
    case RankingKind::Messages:
      return "Sorting messages....";
    case RankingKind::Uploads:
      return "Sorting uploads.....";
    case RankingKind::Downloads:
      return "Sorting downloads.....";
    case RankingKind::LastTen:
      break;
  }
  return "";
}

RankingLine CallerLine(RankingKind kind, const CallerRecord& caller, const ClockReading& today) {
  std::string line = caller.name + caller.city;
  switch (kind) {
    case RankingKind::Calls:
      line += caller.totalCalls + "  " + ShortDate(today.date);
      break;
    case RankingKind::Messages:
      line += caller.totalMessages + "  " + ShortDate(today.date);
      break;
    case RankingKind::Uploads:
      line += " " + caller.totalUploads + " " + caller.uploadKilobytes + "k";
      break;
    case RankingKind::Downloads:
      line += " " + caller.totalDownloads + " " + caller.downloadKilobytes + "k";
      break;
    case RankingKind::LastTen:
      break;
  }
  return FitRankingLine(line);
}

// Layout A holds the count in positions 56-61, layout B in 57-62.
double Key(RankingKind kind, const RankingLine& line) {
  std::size_t start = (kind == RankingKind::Calls || kind == RankingKind::Messages) ? 55 : 56;
  return ReadNumber(std::string_view(line).substr(start, 6));
}

// Adjacent exchanges until a pass moves nothing: a line passes another only
// on a strictly greater key, so equal keys keep their order.
void OrderByKey(RankingKind kind, RankingTable& table, int n) {
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int i = 1; i < n; ++i) {
      if (Key(kind, table[i + 1]) > Key(kind, table[i])) {
        std::swap(table[i], table[i + 1]);
        exchanged = true;
      }
    }
  }
}

}  // namespace

void UpdateTopTen(RankingKind kind, RankingTable& table, DosTextReader& reader,
                  const CallerRecord& caller, const ClockReading& today, Console& console) {
  console.PrintLine(ProgressLine(kind));
  const RankingLine callerLine = CallerLine(kind, caller, today);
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
    OrderByKey(kind, table, kRankingFileLines);
  } else {
    table[kRankingSlots] = callerLine;
    OrderByKey(kind, table, kRankingSlots);
  }
}

}  // namespace kst3x
