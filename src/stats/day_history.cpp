#include "stats/day_history.h"

#include <algorithm>
#include <cstdio>

#include "platform/failure.h"
#include "platform/memory_input_file.h"
#include "text/number.h"

namespace kst3x {

namespace {

constexpr const char* kNoDate = "00-00-0000";
constexpr std::size_t kCounts = 3;  // calls, local, new callers
constexpr std::size_t kDayFields = 1 + kCounts + 1 + 24 + 1 + (kHistoryNodes + 1);
// A day line as written is at most about 700 bytes; a longer one was not.
constexpr std::size_t kLineKeep = 1024;

// Days from civil and back (proleptic Gregorian), after the well-known
// era-of-400-years method; no library's time zone or locale takes part.
DayNumber DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int year;
  int month;
  int day;
};

Civil CivilFromDays(DayNumber z) {
  z += 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int d = doy - (153 * mp + 2) / 5 + 1;
  const int m = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (m <= 2), m, d};
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A run of 1 to `digits` decimal digits and nothing else.
template <typename Number>
std::optional<Number> ParseCount(std::string_view text, std::size_t digits) {
  if (text.empty() || text.size() > digits) return std::nullopt;
  Number value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<Number>(c - '0');
  }
  return value;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    fields.push_back(line.substr(i, end - i));
    i = end;
  }
  return fields;
}

// A date field: a date, or the no-date mark when `noneAllowed`. Outer none: not a date field.
std::optional<std::optional<DayNumber>> ParseDateField(std::string_view text, bool noneAllowed) {
  if (noneAllowed && text == kNoDate) return std::optional<DayNumber>();
  std::optional<DayNumber> day = ParseDate(text);
  if (!day) return std::nullopt;
  return day;
}

// The day line `line`, or the reason it is none.
std::optional<DayFigures> ParseDayLine(std::string_view line, std::string& reason) {
  std::vector<std::string_view> fields = Fields(line);
  if (fields.size() != kDayFields || fields[1 + kCounts] != "|" ||
      fields[1 + kCounts + 1 + 24] != "|") {
    reason = "not a date, 3 counts, \"|\", 24 hours, \"|\" and 33 nodes";
    return std::nullopt;
  }
  DayFigures day;
  std::optional<DayNumber> date = ParseDate(fields[0]);
  if (!date) {
    reason = "not a date";
    return std::nullopt;
  }
  day.date = *date;
  std::vector<std::uint32_t> counts;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    if (fields[i] == "|") continue;
    std::optional<std::uint32_t> count = ParseCount<std::uint32_t>(fields[i], 9);
    if (!count) {
      reason = "a count is not a number of at most 9 digits";
      return std::nullopt;
    }
    counts.push_back(*count);
  }
  day.calls = counts[0];
  day.local = counts[1];
  day.newCallers = counts[2];
  std::copy_n(counts.begin() + kCounts, day.hours.size(), day.hours.begin());
  std::copy_n(counts.begin() + kCounts + 24, day.nodes.size(), day.nodes.begin());
  std::uint64_t hours = 0;
  std::uint64_t nodes = 0;
  for (std::uint32_t n : day.hours) hours += n;
  for (std::uint32_t n : day.nodes) nodes += n;
  if (hours != day.calls) {
    reason = "the hours do not add up to the calls";
  } else if (nodes != day.calls) {
    reason = "the nodes do not add up to the calls";
  } else if (day.local > day.calls || day.newCallers > day.calls) {
    reason = "more local sessions or new callers than calls";
  } else {
    return day;
  }
  return std::nullopt;
}

// "Calls N since DATE record DATE N", or none.
std::optional<DayHistory> ParseBoardLine(std::string_view line) {
  std::vector<std::string_view> fields = Fields(line);
  if (fields.size() != 7 || fields[0] != "Calls" || fields[2] != "since" || fields[4] != "record") {
    return std::nullopt;
  }
  std::optional<std::uint64_t> calls = ParseCount<std::uint64_t>(fields[1], 15);
  auto since = ParseDateField(fields[3], true);
  auto recordDate = ParseDateField(fields[5], true);
  std::optional<std::uint32_t> recordCalls = ParseCount<std::uint32_t>(fields[6], 9);
  if (!calls || !since || !recordDate || !recordCalls) return std::nullopt;
  if (!*recordDate && *recordCalls != 0) return std::nullopt;
  DayHistory history;
  history.callNumber = *calls;
  history.since = *since;
  history.record = RecordDay{*recordDate, *recordCalls};
  return history;
}

void RebuildBoardLine(DayHistory& history) {
  history.callNumber = 0;
  history.since.reset();
  history.record = {};
  for (const DayFigures& day : history.days) {
    history.callNumber = std::min<std::uint64_t>(history.callNumber + day.calls, kMostCallNumber);
    if (!history.since) history.since = day.date;
    if (!history.record.date || day.calls > history.record.calls) {
      history.record = {day.date, day.calls};
    }
  }
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string DateOrNone(const std::optional<DayNumber>& day) {
  return day ? DateText(*day) : std::string(kNoDate);
}

auto ByDate(const DayFigures& day, DayNumber date) {
  return day.date < date;
}

}  // namespace

std::optional<DayNumber> ParseDate(std::string_view text) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return std::nullopt;
  auto month = ParseCount<int>(text.substr(0, 2), 2);
  auto day = ParseCount<int>(text.substr(3, 2), 2);
  auto year = ParseCount<int>(text.substr(6, 4), 4);
  if (!month || !day || !year || *year < 1 || *month < 1 || *month > 12 || *day < 1) {
    return std::nullopt;
  }
  static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
  int last = *month == 2 && !leap ? 28 : kMonthDays[*month - 1];
  if (*day > last) return std::nullopt;
  return DaysFromCivil(*year, *month, *day);
}

std::string DateText(DayNumber day) {
  Civil c = CivilFromDays(day);
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", c.month, c.day, c.year);
  return text;
}

MonthDay MonthDayOf(DayNumber day) {
  Civil c = CivilFromDays(day);
  return {c.month, c.day};
}

std::string DaysSeedText() {
  return DaysFileText(DayHistory{});
}

DaysReading ReadDays(DosTextReader& reader) {
  DaysReading reading;
  DayHistory& history = reading.history;
  reader.SkipByteOrderMark();
  TextLine line;
  std::size_t number = 0;
  bool boardRead = false;
  auto drop = [&](std::string reason) {
    reading.damaged.push_back(
        {number, std::move(reason), std::string(line.kept.substr(0, kDamagedLineShown))});
  };
  while (reader.ReadLine(line, KeepRule{kLineKeep})) {
    ++number;
    std::string reason;
    if (line.length > line.kept.size()) {
      drop("longer than any line of the file");
      continue;
    }
    if (number == 1) {
      if (std::optional<DayHistory> board = ParseBoardLine(line.kept)) {
        history = *board;
        boardRead = true;
        continue;
      }
    }
    if (IsBlank(line.kept)) {
      if (number == 1) drop("not the board line");
      continue;
    }
    std::optional<DayFigures> day = ParseDayLine(line.kept, reason);
    if (!day) {
      drop(number == 1 ? "not the board line" : reason);
      continue;
    }
    if (number == 1) drop("not the board line; kept as a day");
    auto at = std::lower_bound(history.days.begin(), history.days.end(), day->date, ByDate);
    if (at != history.days.end() && at->date == day->date) {
      drop("a date listed before");
      continue;
    }
    history.days.insert(at, *day);
  }
  if (!boardRead) RebuildBoardLine(history);
  return reading;
}

DaysReading ReadDaysText(std::string_view bytes) {
  MemoryInputFile file{std::string(bytes)};
  DosTextReader reader(file, kDaysFile);
  return ReadDays(reader);
}

std::string DaysFileText(const DayHistory& history) {
  DosTextWriter writer;
  writer.Line("Calls " + std::to_string(history.callNumber) + " since " +
              DateOrNone(history.since) + " record " + DateOrNone(history.record.date) + " " +
              std::to_string(history.record.calls));
  std::string text;
  for (const DayFigures& day : history.days) {
    text = DateText(day.date);
    for (std::uint32_t n : {day.calls, day.local, day.newCallers}) text += " " + std::to_string(n);
    text += " |";
    for (std::uint32_t n : day.hours) text += " " + std::to_string(n);
    text += " |";
    for (std::uint32_t n : day.nodes) text += " " + std::to_string(n);
    writer.Line(text);
  }
  return writer.content();
}

std::string DamagedDayLineWarning(std::string_view path, const DamagedDayLine& damaged) {
  std::size_t slash = path.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return std::string(name) + " line " + std::to_string(damaged.line) + " dropped (" +
         damaged.reason + "): \"" + damaged.start + "\"";
}

int CallHour(std::string_view callTime) {
  double hour = ReadNumber(callTime.substr(0, 2));
  if (!(hour >= 1)) return 0;
  if (hour >= 23) return 23;
  return static_cast<int>(hour);
}

std::optional<DayNumber> DayOfCall(const ClockReading& now, const DayCall& call) {
  std::optional<DayNumber> today = ParseDate(now.date);
  if (!today) return std::nullopt;
  if (!call.timeOfThisCall || !now.time.starts_with("00")) return today;
  double hour = ReadNumber(std::string_view(call.callTime).substr(0, 2));
  bool beforeMidnight = hour >= 23 && hour < 24;
  if (beforeMidnight && *today > DaysFromCivil(1, 1, 1)) return *today - 1;
  return today;
}

std::size_t NodeIndex(long node) {
  if (node < 1 || node > static_cast<long>(kHistoryNodes)) return kHistoryNodes;
  return static_cast<std::size_t>(node - 1);
}

void FoldCall(DayHistory& history, DayNumber day, const DayCall& call, long keepDays) {
  auto at = std::lower_bound(history.days.begin(), history.days.end(), day, ByDate);
  if (at == history.days.end() || at->date != day) {
    at = history.days.insert(at, DayFigures{});
    at->date = day;
  }
  // A full day stays as it is, so that its hours and nodes still add up.
  if (at->calls < kMostDayCount) {
    ++at->calls;
    at->local += call.local ? 1 : 0;
    at->newCallers += call.newCaller ? 1 : 0;
    ++at->hours[static_cast<std::size_t>(CallHour(call.callTime))];
    ++at->nodes[NodeIndex(call.node)];
  }
  if (history.callNumber < kMostCallNumber) ++history.callNumber;
  if (!history.since) history.since = day;
  if (!history.record.date || at->calls > history.record.calls) {
    history.record = {day, at->calls};
  }
  std::size_t keep = static_cast<std::size_t>(std::max(keepDays, 1L));
  if (history.days.size() <= keep) return;
  // The oldest go, in one pass however many; the day just counted stays even
  // when a clock set back made it the oldest.
  std::size_t drop = history.days.size() - keep;
  std::erase_if(history.days, [&drop, day](const DayFigures& figures) {
    if (drop == 0 || figures.date == day) return false;
    --drop;
    return true;
  });
}

const DayFigures* FindDay(const DayHistory& history, DayNumber day) {
  auto at = std::lower_bound(history.days.begin(), history.days.end(), day, ByDate);
  return at != history.days.end() && at->date == day ? &*at : nullptr;
}

DaysUpdate UpdateDayHistory(const DayCall& call, const ClockReading& now, long keepDays,
                            const std::string& statsPath, FileSystem& fs) {
  DaysUpdate update;
  update.day = DayOfCall(now, call);
  if (!update.day) return update;
  OpenResult opened = fs.OpenForReading(statsPath);
  if (opened.status == OpenStatus::NotFound) {
    // False means another run created it first; it is then read as it is.
    fs.CreateIfAbsent(statsPath, DaysSeedText());
    opened = fs.OpenForReading(statsPath);
  }
  if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, statsPath);
  {
    DosTextReader reader(std::move(opened.file), statsPath);
    DaysReading read = ReadDays(reader);
    update.damaged = std::move(read.damaged);
    update.history = std::move(read.history);
  }
  FoldCall(update.history, *update.day, call, keepDays);
  fs.ReplaceFile(statsPath, DaysFileText(update.history), FileRole::Statistics);
  return update;
}

DaysReading ReadDayHistory(FileReader& files, const std::string& statsPath) {
  OpenResult opened = files.OpenForReading(statsPath);
  if (opened.status == OpenStatus::NotFound) return {};
  if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, statsPath);
  DosTextReader reader(std::move(opened.file), statsPath);
  return ReadDays(reader);
}

}  // namespace kst3x
