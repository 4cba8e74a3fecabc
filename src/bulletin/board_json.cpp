/*
 * Turns the board's figures into one JSON object, built by appending text in a fixed member order.
 * Ranking lines arrive as fixed-width CP437 text; RankedEntries drops the seed lines and cuts the
 * others into fields by column, and Entry writes the fields that the kind's layout has. Board text
 * goes through JsonString, which escapes it and converts it to UTF-8, and figures go through
 * JsonNumber. Periods reuse the same ranking code at a deeper indent.
 */
#include "bulletin/board_json.h"

#include <charconv>
#include <cmath>

#include "bulletin/call_time_chart.h"
#include "bulletin/days_json.h"
#include "stats/ranking_kind.h"
#include "text/fields.h"
#include "text/number.h"
#include "text/cp437.h"

namespace kst3x {

namespace {

// Indexed like the histogram's counters, so the order must match theirs. The first four bands last
// four hours and the last four two hours; each end is the band's last minute.
constexpr const char* kBandClocks[8][2] = {
    {"00:00", "03:59"}, {"04:00", "07:59"}, {"08:00", "11:59"}, {"12:00", "15:59"},
    {"16:00", "17:59"}, {"18:00", "19:59"}, {"20:00", "21:59"}, {"22:00", "23:59"},
};

// A line too short to reach the column gives an empty field, where substr alone could throw. The
// result points into `line`, which must outlive it.
std::string_view Field(const RankingLine& line, std::size_t from, std::size_t width) {
  std::string_view text(line);
  return from < text.size() ? text.substr(from, width) : std::string_view();
}

// The name without the fill on its right, the town without the fill on its left.
std::string_view Name(const RankingLine& line) {
  std::string_view name = Field(line, 0, 25);
  while (!name.empty() && name.back() == kMiddleDot) name.remove_suffix(1);
  return name;
}

std::string_view City(const RankingLine& line) {
  std::string_view city = Field(line, 25, 30);
  while (!city.empty() && city.front() == kMiddleDot) city.remove_prefix(1);
  return city;
}

std::string_view Trimmed(std::string_view text) {
  return TrimRightSpaces(TrimLeftSpaces(text));
}

// `value` must already be JSON text, and `key` is written without escaping.
std::string Pair(const char* key, const std::string& value) {
  return std::string("\"") + key + "\": " + value;
}

// One entry of a ranking, in the columns of the kind's layout.
std::string Entry(RankingKind kind, const RankedEntry& e,
                  const std::optional<DayNumber>* date = nullptr) {
  std::string entry =
      "{" + Pair("name", JsonString(e.name)) + ", " + Pair("city", JsonString(e.city)) + ", ";
  switch (KindInfo(kind).layout) {
    case RankingLayout::Dated:
      entry += Pair("count", JsonNumber(e.count)) + ", " + Pair("lastCall", JsonString(e.lastCall));
      break;
    case RankingLayout::Sized:
      entry +=
          Pair("files", JsonNumber(e.count)) + ", " + Pair("kilobytes", JsonNumber(e.kilobytes));
      break;
    case RankingLayout::LastCall:
      entry += Pair("time", JsonString(e.time)) + ", " + Pair("speed", JsonString(e.speed));
      // A null pointer leaves the member out; a pointer to an empty optional writes null, for a
      // call whose date is not known.
      if (date) {
        entry += ", " + Pair("date", *date ? "\"" + IsoDate(**date) + "\"" : "null");
      }
      break;
  }
  return entry + "}";
}

std::string Ranking(RankingKind kind, const std::vector<RankingLine>& lines,
                    const std::vector<std::optional<DayNumber>>* dates = nullptr,
                    const std::string& indent = "\n  ") {
  std::string entries;
  for (const RankedEntry& e : RankedEntries(kind, lines)) {
    const std::optional<DayNumber>* date = nullptr;
    static const std::optional<DayNumber> kNone;
    if (dates) date = e.place < dates->size() ? &(*dates)[e.place] : &kNone;
    entries += std::string(entries.empty() ? "" : ",") + indent + "  " + Entry(kind, e, date);
  }
  return entries.empty() ? "[]" : "[" + entries + indent + "]";
}

std::string Periods(const std::vector<PeriodJson>& periods) {
  std::string out;
  for (const PeriodJson& period : periods) {
    out += std::string(out.empty() ? "" : ",") + "\n    \"" + period.key + "\": {" +
           Pair("start", "\"" + IsoDate(period.start) + "\"") + ", " +
           Pair("end", "\"" + IsoDate(period.end) + "\"");
    for (RankingKind kind : kRankingKinds) {
      if (kind == RankingKind::LastTen) continue;
      // The rankings are indexed by the kind's numeric value, as in BoardJson.
      out += ",\n      " + Pair(KindInfo(kind).jsonKey,
                                Ranking(kind, period.rankings[static_cast<std::size_t>(kind)],
                                        nullptr, "\n      "));
    }
    out += "\n    }";
  }
  return out.empty() ? "{}" : "{" + out + "\n  }";
}

std::string CallTimes(const TimeHistogram& histogram) {
  float busiest = ChartOf(histogram).busiestCount;
  std::string bands;
  for (std::size_t band = 0; band < 8; ++band) {
    float count = histogram.counters[band];
    bands += std::string(band == 0 ? "" : ",") + "\n    {" +
             Pair("from", std::string("\"") + kBandClocks[band][0] + "\"") + ", " +
             Pair("to", std::string("\"") + kBandClocks[band][1] + "\"") + ", " +
             Pair("calls", JsonNumber(count)) + ", " +
             Pair("percentOfBusiest", JsonNumber(PercentOfBusiest(count, busiest))) + "}";
  }
  return "[" + bands + "\n  ]";
}

}  // namespace

// Reorders mm-dd-yyyy: "03-09-2024" becomes "2024-03-09", then "T" and the time as given. A date
// under 10 bytes is kept as it is, since its parts cannot be cut out.
std::string IsoTime(const ClockReading& now) {
  std::string_view date(now.date);
  if (date.size() < 10) return now.date + "T" + now.time;
  return std::string(date.substr(6, 4)) + "-" + std::string(date.substr(0, 2)) + "-" +
         std::string(date.substr(3, 2)) + "T" + now.time;
}

std::vector<RankedEntry> RankedEntries(RankingKind kind, const std::vector<RankingLine>& lines) {
  // The seed and each line are fitted the same way before comparing, so a difference in width
  // alone does not make an empty slot look like an entry.
  RankingLine seed = FitRankingLine(KindInfo(kind).seedLine);
  std::vector<RankedEntry> entries;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const RankingLine& line = lines[i];
    if (FitRankingLine(line) == seed) continue;
    RankedEntry e;
    e.place = i;
    e.name = Name(line);
    e.city = City(line);
    switch (KindInfo(kind).layout) {
      // The columns add up to the 71-byte line: 25 for the name, 30 for the town, 6 for the count,
      // 2 skipped and 8 for the date.
      case RankingLayout::Dated:
        e.count = ReadNumber(Field(line, 55, 6));
        e.lastCall = Field(line, 63, 8);
        break;
      case RankingLayout::Sized:
        // The count starts one column later here than in a Dated line, at 56 instead of 55.
        e.count = ReadNumber(Field(line, 56, 6));
        e.kilobytes = ReadNumber(Field(line, 63, 7));
        break;
      case RankingLayout::LastCall:
        e.time = Trimmed(Field(line, 56, 5));
        e.speed = Trimmed(Field(line, 63, 8));
        break;
    }
    entries.push_back(e);
  }
  return entries;
}

std::vector<RankingLine> TableLines(const RankingTable& table) {
  std::vector<RankingLine> lines;
  // Table slots start at 1 and the vector at 0, so slot 1 becomes place 0.
  for (int slot = 1; slot <= kRankingFileLines; ++slot) lines.push_back(table[slot]);
  return lines;
}

std::string JsonString(std::string_view cp437) {
  std::string out = "\"";
  for (char b : cp437) {
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    char32_t c = Cp437CodePoint(static_cast<unsigned char>(b));
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      // The table draws every control byte as a glyph; this only guards the rule.
      constexpr const char* kHex = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      AppendUtf8(out, c);
    }
  }
  return out + "\"";
}

std::string JsonNumber(double value) {
  // JSON has no spelling for NaN or infinity.
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  std::to_chars_result result{};
  // Whole numbers go through long long to print as plain digits: 1000000 would otherwise come out
  // as "1e+06". Below 1e15 the conversion is exact and cannot overflow.
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
  } else {
    result = std::to_chars(buffer, buffer + sizeof buffer, value);
  }
  // to_chars writes no terminating zero, so the end comes from result.ptr.
  return std::string(buffer, result.ptr);
}

std::string BoardJson(const BoardFigures& figures) {
  std::string out = "{\n  " + Pair("generated", JsonString(IsoTime(figures.generated)));
  for (RankingKind kind : kRankingKinds) {
    std::size_t k = static_cast<std::size_t>(kind);
    // Without dates the pointer stays null, and the entries then carry no "date" member.
    const auto* dates =
        kind == RankingKind::LastTen && figures.lastTenDates ? &*figures.lastTenDates : nullptr;
    out += ",\n  " + Pair(KindInfo(kind).jsonKey, Ranking(kind, figures.rankings[k], dates));
  }
  out += ",\n  " + Pair("callTimes", CallTimes(figures.histogram));
  out += ",\n  " + Pair("since", JsonString(figures.histogram.sinceLine));
  out += ",\n  " + Pair("total", JsonNumber(figures.histogram.total));
  // Appended with no separator, so the returned members must bring their own leading comma.
  if (figures.history) out += DaysJsonMembers(*figures.history, figures.today);
  if (figures.periods) out += ",\n  " + Pair("periods", Periods(*figures.periods));
  return out + "\n}\n";
}

}  // namespace kst3x
