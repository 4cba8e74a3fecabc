/*
 * Writes the history by day as a run of JSON members, built by joining strings. DaysJsonMembers
 * passes today's figures and each kept day to DayObject, which spells the date through IsoDate and
 * the counts by hour and node through NumberArray. The result starts with a comma and has no
 * enclosing braces, so it is valid only after at least one other member.
 */
#include "bulletin/days_json.h"

namespace kst3x {

namespace {

template <typename Counts>
std::string NumberArray(const Counts& counts, std::size_t from, std::size_t to) {
  std::string out = "[";
  for (std::size_t i = from; i < to; ++i) {
    out += (i == from ? "" : ", ") + std::to_string(counts[i]);
  }
  return out + "]";
}

std::string DayObject(const DayFigures& day) {
  // The array stops before slot kHistoryNodes of nodes, which goes out by itself as otherNodes.
  return "{\"date\": \"" + IsoDate(day.date) + "\", \"calls\": " + std::to_string(day.calls) +
         ", \"local\": " + std::to_string(day.local) +
         ", \"newCallers\": " + std::to_string(day.newCallers) +
         ", \"hours\": " + NumberArray(day.hours, 0, day.hours.size()) +
         ", \"nodes\": " + NumberArray(day.nodes, 0, kHistoryNodes) +
         ", \"otherNodes\": " + std::to_string(day.nodes[kHistoryNodes]) + "}";
}

}  // namespace

std::string IsoDate(DayNumber day) {
  std::string date = DateText(day);  // "mm-dd-yyyy"
  // 03-09-2024 becomes 2024-03-09; the fixed offsets need two-digit months and days.
  return date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2);
}

std::string DaysJsonMembers(const DayHistory& history, DayNumber today) {
  DayFigures none;
  none.date = today;
  const DayFigures* found = FindDay(history, today);
  std::string out = ",\n  \"today\": " + DayObject(found ? *found : none);
  std::string days;
  for (const DayFigures& day : history.days) {
    days += std::string(days.empty() ? "" : ",") + "\n    " + DayObject(day);
  }
  out += ",\n  \"days\": " + (days.empty() ? std::string("[]") : "[" + days + "\n  ]");
  out += ",\n  \"callNumber\": " + std::to_string(history.callNumber);
  out += ",\n  \"record\": ";
  if (history.record.date) {
    out += "{\"date\": \"" + IsoDate(*history.record.date) +
           "\", \"calls\": " + std::to_string(history.record.calls) + "}";
  } else {
    out += "null";
  }
  return out;
}

}  // namespace kst3x
