#include "stats/day_history.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cstdio>

#include "base/failure.h"
#include "platform/memory_input_file.h"
#include "text/number.h"

namespace kst3x {

namespace {

constexpr const char* kNoDate = "00-00-0000";
// Spans reserved up front at most; a longer file grows the list as it goes.
constexpr long kMostKeptSpans = 4096;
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

// The blank-separated fields of `line`, up to `N`; `count` says how many
// there were, up to N + 1 (more than N).
template <std::size_t N>
struct FieldList {
  std::array<std::string_view, N> fields;
  std::size_t count = 0;
};

template <std::size_t N>
FieldList<N> Fields(std::string_view line) {
  FieldList<N> list;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    if (list.count == N) {
      ++list.count;
      break;
    }
    list.fields[list.count++] = line.substr(i, end - i);
    i = end;
  }
  return list;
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
  FieldList<kDayFields> list = Fields<kDayFields>(line);
  const auto& fields = list.fields;
  if (list.count != kDayFields || fields[1 + kCounts] != "|" ||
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
  std::array<std::uint32_t*, kDayFields> places{};
  std::size_t k = 1;
  for (std::uint32_t* count : {&day.calls, &day.local, &day.newCallers}) places[k++] = count;
  ++k;
  for (std::uint32_t& count : day.hours) places[k++] = &count;
  ++k;
  for (std::uint32_t& count : day.nodes) places[k++] = &count;
  std::uint64_t hours = 0;
  std::uint64_t nodes = 0;
  for (std::size_t i = 1; i < kDayFields; ++i) {
    if (places[i] == nullptr) continue;  // a "|"
    std::optional<std::uint32_t> count = ParseCount<std::uint32_t>(fields[i], 9);
    if (!count) {
      reason = "a count is not a number of at most 9 digits";
      return std::nullopt;
    }
    *places[i] = *count;
    if (i > 1 + kCounts + 1 + 24) {
      nodes += *count;
    } else if (i > 1 + kCounts) {
      hours += *count;
    }
  }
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
  FieldList<7> list = Fields<7>(line);
  const auto& fields = list.fields;
  if (list.count != 7 || fields[0] != "Calls" || fields[2] != "since" || fields[4] != "record") {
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

std::string FileName(std::string_view path) {
  std::size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// What a pass over a day file found besides its days.
struct DaysScan {
  std::optional<DayHistory> board;  // line 1 as the board line, without days
  std::vector<DamagedDayLine> damaged;
  bool blank = false;     // a blank line was passed over
  std::uint64_t end = 0;  // the byte after the last line read
};

// Reads the lines of a day file, handing each sound day line to `onDay`
// with its offset and length; `onDay` returns why it refuses the line, or "".
template <typename OnDay>
DaysScan ScanDays(DosTextReader& reader, OnDay onDay) {
  DaysScan scan;
  reader.SkipByteOrderMark();
  TextLine line;
  std::size_t number = 0;
  const std::string file = FileName(reader.path());
  auto drop = [&](std::string reason) {
    scan.damaged.push_back(
        {file, number, std::move(reason), std::string(line.kept.substr(0, kDamagedLineShown))});
  };
  for (std::uint64_t offset = reader.Offset(); reader.ReadLine(line, KeepRule{kLineKeep});
       offset = reader.Offset()) {
    ++number;
    std::string reason;
    if (line.length > line.kept.size()) {
      drop("longer than any line of the file");
      continue;
    }
    if (number == 1) {
      if (std::optional<DayHistory> board = ParseBoardLine(line.kept)) {
        scan.board = std::move(board);
        continue;
      }
    }
    if (IsBlank(line.kept)) {
      if (number == 1) drop("not the board line");
      scan.blank = true;
      continue;
    }
    std::optional<DayFigures> day = ParseDayLine(line.kept, reason);
    if (!day) {
      drop(number == 1 ? "not the board line" : reason);
      continue;
    }
    if (number == 1) drop("not the board line; kept as a day");
    std::string refused = onDay(*day, offset, line.length);
    if (!refused.empty()) drop(std::move(refused));
  }
  scan.end = reader.Offset();
  return scan;
}

void TakeBoardLine(DayHistory& history, const DayHistory& board) {
  history.callNumber = board.callNumber;
  history.since = board.since;
  history.record = board.record;
}

void AppendNumber(std::string& text, std::uint64_t n) {
  char digits[24];
  std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, n);
  text.append(digits, end.ptr);
}

std::string BoardLineText(const DayHistory& history) {
  std::string text = "Calls ";
  AppendNumber(text, history.callNumber);
  text +=
      " since " + DateOrNone(history.since) + " record " + DateOrNone(history.record.date) + " ";
  AppendNumber(text, history.record.calls);
  return text + "\r\n";
}

void AppendDayLine(std::string& text, const DayFigures& day) {
  text += DateText(day.date);
  for (std::uint32_t n : {day.calls, day.local, day.newCallers}) {
    text += ' ';
    AppendNumber(text, n);
  }
  text += " |";
  for (std::uint32_t n : day.hours) {
    text += ' ';
    AppendNumber(text, n);
  }
  text += " |";
  for (std::uint32_t n : day.nodes) {
    text += ' ';
    AppendNumber(text, n);
  }
  text += "\r\n";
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
  std::vector<DayFigures>& days = reading.history.days;
  DaysScan scan = ScanDays(reader, [&days](const DayFigures& day, std::uint64_t, std::size_t) {
    auto at = std::lower_bound(days.begin(), days.end(), day.date, ByDate);
    if (at != days.end() && at->date == day.date) return "a date listed before";
    days.insert(at, day);
    return "";
  });
  reading.damaged = std::move(scan.damaged);
  reading.boardLine = scan.board.has_value();
  if (scan.board) {
    TakeBoardLine(reading.history, *scan.board);
  } else {
    RebuildBoardLine(reading.history);
  }
  return reading;
}

DaysReading ReadDaysText(std::string_view bytes) {
  MemoryInputFile file{std::string(bytes)};
  DosTextReader reader(file, kDaysFile);
  return ReadDays(reader);
}

std::string DaysFileText(const DayHistory& history) {
  std::string text = BoardLineText(history);
  text.reserve(text.size() + history.days.size() * 160);
  for (const DayFigures& day : history.days) AppendDayLine(text, day);
  return text;
}

std::string DamagedDayLineWarning(const DamagedDayLine& damaged) {
  return damaged.file + " line " + std::to_string(damaged.line) + " dropped (" + damaged.reason +
         "): \"" + damaged.start + "\"";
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

namespace {

// Where a sound day line lies in the file read.
struct DaySpan {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;  // with its CR LF
  DayNumber date = 0;
};

// A day file as it stands, or none when it does not exist.
std::optional<DaysReading> ReadIfPresent(FileReader& files, const std::string& path) {
  OpenResult opened = files.OpenForReading(path);
  if (opened.status == OpenStatus::NotFound) return std::nullopt;
  if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, path);
  DosTextReader reader(std::move(opened.file), path);
  return ReadDays(reader);
}

const DayFigures* FindIn(const std::vector<DayFigures>& days, DayNumber date) {
  auto at = std::lower_bound(days.begin(), days.end(), date, ByDate);
  return at != days.end() && at->date == date ? &*at : nullptr;
}

// The board line of both files: kst30day.txt's when it has one, else
// kstdays.txt's (as it stood before the first call of kst30day.txt's
// latest date), its record and start raised by the recent days.
void TakeBoardOfBoth(DayHistory& history, const DaysReading* recent, const DayHistory& archive) {
  if (recent != nullptr && recent->boardLine) {
    TakeBoardLine(history, recent->history);
    return;
  }
  TakeBoardLine(history, archive);
  if (recent == nullptr) return;
  for (const DayFigures& day : recent->history.days) {
    if (!history.since || day.date < *history.since) history.since = day.date;
    if (!history.record.date || day.calls > history.record.calls) {
      history.record = {day.date, day.calls};
    }
  }
}

std::unique_ptr<DosTextReader> OpenSeeded(FileSystem& fs, const std::string& path) {
  OpenResult opened = fs.OpenForReading(path);
  if (opened.status == OpenStatus::NotFound) {
    // False means another run created it first; it is then read as it is.
    fs.CreateIfAbsent(path, DaysSeedText());
    opened = fs.OpenForReading(path);
  }
  if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, path);
  return std::make_unique<DosTextReader>(std::move(opened.file), path);
}

// The first call of a date (or a kst30day.txt missing, damaged or left by a
// clock set back): both files rebuilt around the day counted.
DaysUpdate MoveDays(const DayCall& call, DayNumber day, long keepDays,
                    std::optional<DaysReading> recent, const DayFiles& files, FileSystem& fs,
                    DirectoryLock* held) {
  const DayNumber from = day - (kRecentDays - 1);
  auto inWindow = [from, day](DayNumber date) { return date >= from && date <= day; };
  std::unique_ptr<DosTextReader> reader = OpenSeeded(fs, files.archive);

  // A kstdays.txt as this program writes it (the board line, then sound days
  // in date order, each ended by CR LF) keeps its lines as they are: they are
  // copied from the old file, never held, and only the days of the last 30
  // are read into memory.
  std::vector<DaySpan> spans;
  spans.reserve(static_cast<std::size_t>(std::min(keepDays, kMostKeptSpans)) + 1);
  std::vector<DayFigures> window;  // the archive's days of the last 30
  bool ordered = true;
  DaysScan scan =
      ScanDays(*reader, [&](const DayFigures& figures, std::uint64_t offset, std::size_t length) {
        if (!spans.empty() && figures.date <= spans.back().date) ordered = false;
        spans.push_back({offset, length + 2, figures.date});
        if (inWindow(figures.date)) window.push_back(figures);
        return "";
      });
  bool asWritten = ordered && scan.board && scan.damaged.empty() && !scan.blank;
  for (std::size_t i = 0; asWritten && i < spans.size(); ++i) {
    std::uint64_t next = i + 1 < spans.size() ? spans[i + 1].offset : scan.end;
    asWritten = spans[i].offset + spans[i].length == next;
  }
  DaysUpdate update;
  update.day = day;
  DayHistory archiveBoard;
  std::vector<DayFigures> whole;  // any other kstdays.txt, read whole
  if (asWritten) {
    TakeBoardLine(archiveBoard, *scan.board);
  } else {
    reader = OpenSeeded(fs, files.archive);
    DaysReading read = ReadDays(*reader);
    reader.reset();
    update.damaged = std::move(read.damaged);
    TakeBoardLine(archiveBoard, read.history);
    whole = std::move(read.history.days);
    spans.clear();
    window.clear();
  }
  const std::vector<DayFigures>& archiveDays = asWritten ? window : whole;
  const std::size_t lines = asWritten ? spans.size() : whole.size();
  auto archiveDate = [&](std::size_t i) { return asWritten ? spans[i].date : whole[i].date; };
  static const std::vector<DayFigures> kNone;
  const std::vector<DayFigures>& recentDays = recent ? recent->history.days : kNone;

  // The last keepDays dates of both files and the day counted, which stays.
  std::vector<DayNumber> dates;
  dates.reserve(lines + recentDays.size() + 1);
  for (std::size_t i = 0; i < lines; ++i) dates.push_back(archiveDate(i));
  for (const DayFigures& figures : recentDays) dates.push_back(figures.date);
  dates.push_back(day);
  std::sort(dates.begin(), dates.end());
  dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
  std::size_t keep = static_cast<std::size_t>(std::max(keepDays, 1L));
  std::size_t cutCount = dates.size() > keep ? dates.size() - keep : 0;
  std::vector<DayNumber> cut;
  for (std::size_t i = 0; cut.size() < cutCount; ++i) {
    if (dates[i] != day) cut.push_back(dates[i]);
  }
  auto isCut = [&cut](DayNumber date) { return std::binary_search(cut.begin(), cut.end(), date); };

  // kst30day.txt: the board line and the kept dates of the last 30 days.
  DayHistory& next = update.history;
  TakeBoardOfBoth(next, recent ? &*recent : nullptr, archiveBoard);
  for (DayNumber date : dates) {
    if (!inWindow(date) || isCut(date)) continue;
    const DayFigures* figures = FindIn(recentDays, date);
    if (figures == nullptr) figures = FindIn(archiveDays, date);
    if (figures != nullptr) next.days.push_back(*figures);
  }
  // kstdays.txt's board line is the figures before this call: when a crash
  // leaves it without the kst30day.txt that counts the call, it does not
  // count it either.
  std::string text = BoardLineText(next);
  FoldCall(next, day, call, std::numeric_limits<long>::max());

  // kstdays.txt: its kept lines, each date kst30day.txt holds outside the
  // last 30 days in place of its own. A date of the last 30 that only it
  // holds stays there too until a kst30day.txt that holds it is in place.
  struct Piece {
    bool fromFile = false;  // else: bytes of `text`
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
  };
  std::vector<Piece> pieces{{false, 0, text.size()}};
  auto add = [&pieces](bool fromFile, std::uint64_t offset, std::uint64_t length) {
    Piece& last = pieces.back();
    if (last.fromFile == fromFile && last.offset + last.length == offset) {
      last.length += length;
    } else {
      pieces.push_back({fromFile, offset, length});
    }
  };
  auto addDay = [&](const DayFigures& figures) {
    std::size_t at = text.size();
    AppendDayLine(text, figures);
    add(false, at, text.size() - at);
  };
  std::size_t j = 0;
  for (std::size_t i = 0; i <= lines; ++i) {
    DayNumber date = i < lines ? archiveDate(i) : std::numeric_limits<DayNumber>::max();
    for (; j < recentDays.size() && recentDays[j].date <= date; ++j) {
      if (!inWindow(recentDays[j].date) && !isCut(recentDays[j].date)) addDay(recentDays[j]);
    }
    if (i == lines || isCut(date) || FindIn(recentDays, date) != nullptr) continue;
    if (asWritten) {
      add(true, spans[i].offset, spans[i].length);
    } else {
      addDay(whole[i]);
    }
  }
  std::unique_ptr<InputFile> file = asWritten ? reader->TakeFile() : nullptr;
  reader.reset();
  std::size_t lastFromFile = pieces.size();
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (pieces[k].fromFile) lastFromFile = k;
  }
  FileContent content;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Piece& piece = pieces[k];
    if (!piece.fromFile) {
      content.Add(std::string_view(text).substr(piece.offset, piece.length));
    } else if (k == lastFromFile) {
      // The last stretch of the old file takes it over, so it is closed with the content.
      content.AddFrom(std::move(file), piece.offset, piece.length);
    } else {
      content.AddFrom(*file, piece.offset, piece.length);
    }
  }
  file.reset();
  fs.ReplaceFile(files.archive, std::move(content), FileRole::Statistics);
  // kstdays.txt is on the disk, its new dates with it, before kst30day.txt
  // lets them go: a crash between the two leaves a date in both, never in none.
  fs.FlushStatisticsFolders(held);
  fs.ReplaceFile(files.recent, DaysFileText(next), FileRole::Statistics);
  update.movedDays = true;
  if (recent) {
    for (DamagedDayLine& damaged : recent->damaged) update.damaged.push_back(std::move(damaged));
  }
  return update;
}

}  // namespace

DaysUpdate UpdateDayHistory(const DayCall& call, const ClockReading& now, long keepDays,
                            const DayFiles& files, FileSystem& fs, DirectoryLock* held) {
  std::optional<DayNumber> day = DayOfCall(now, call);
  if (!day) return {};
  std::optional<DaysReading> recent = ReadIfPresent(fs, files.recent);
  // Another call of the latest date: only kst30day.txt changes.
  if (recent && recent->boardLine && !recent->history.days.empty() &&
      recent->history.days.back().date == *day &&
      recent->history.days.front().date >= *day - (kRecentDays - 1)) {
    DaysUpdate update;
    update.day = day;
    FoldCall(recent->history, *day, call, std::numeric_limits<long>::max());
    fs.ReplaceFile(files.recent, DaysFileText(recent->history), FileRole::Statistics);
    update.damaged = std::move(recent->damaged);
    update.history = std::move(recent->history);
    return update;
  }
  return MoveDays(call, *day, keepDays, std::move(recent), files, fs, held);
}

DaysReading ReadDayHistory(FileReader& files, const DayFiles& paths) {
  std::optional<DaysReading> archive = ReadIfPresent(files, paths.archive);
  std::optional<DaysReading> recent = ReadIfPresent(files, paths.recent);
  DaysReading both = archive ? std::move(*archive) : DaysReading{};
  if (!recent) return both;
  for (const DayFigures& day : recent->history.days) {
    auto at =
        std::lower_bound(both.history.days.begin(), both.history.days.end(), day.date, ByDate);
    if (at != both.history.days.end() && at->date == day.date) {
      *at = day;
    } else {
      both.history.days.insert(at, day);
    }
  }
  DayHistory archiveBoard;
  TakeBoardLine(archiveBoard, both.history);
  TakeBoardOfBoth(both.history, &*recent, archiveBoard);
  both.boardLine = both.boardLine || recent->boardLine;
  for (DamagedDayLine& damaged : recent->damaged) both.damaged.push_back(std::move(damaged));
  return both;
}

}  // namespace kst3x
