#include "run/period_step.h"

#include <algorithm>
#include <cstring>

#include "base/failure.h"
#include "bulletin/bulletin_writer.h"
#include "input/counted_drop_files.h"
#include "run/history_step.h"
#include "run/run.h"
#include "stats/call_periods.h"

namespace kst3x {

namespace {

// The last bytes of the log read for the fingerprints of its last lines and
// the date of its last call: some twenty lines.
constexpr std::size_t kTailBytes = 4096;

std::string InData(const Settings& settings, const char* name) {
  return settings.dataDir + name;
}

// The whole of a small file, or none when it does not exist.
std::optional<std::string> ReadIfThere(FileReader& files, const std::string& path) {
  OpenResult opened = files.OpenForReading(path);
  if (opened.status == OpenStatus::NotFound) return std::nullopt;
  if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, path);
  std::string bytes;
  char buffer[65536];
  for (std::size_t n; (n = opened.file->Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  return bytes;
}

std::string ReadWhole(FileReader& files, const std::string& path) {
  return ReadIfThere(files, path).value_or("");
}

std::string ReadStretch(InputFile& file, std::uint64_t offset, std::size_t length) {
  std::string bytes(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    std::size_t n = file.ReadAt(offset + got, bytes.data() + got, length - got);
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return bytes;
}

// The offset of the first line of the log dated `cutoff` or later, reading
// from the start only as far as that line; `end` when there is none.
std::uint64_t FirstKeptLine(InputFile& file, std::uint64_t end, DayNumber cutoff) {
  std::uint64_t offset = 0;
  std::string line;
  char buffer[65536];
  std::uint64_t lineStart = 0;
  while (offset < end) {
    std::size_t n =
        file.ReadAt(offset, buffer,
                    static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, end - offset)));
    if (n == 0) break;
    for (std::size_t i = 0; i < n; ++i) {
      if (line.size() < 10) line += buffer[i];
      if (buffer[i] != '\n') continue;
      std::optional<DayNumber> date = LogLineDate(line);
      // A line without a date goes with the old ones before it.
      if (date && *date >= cutoff) return lineStart;
      lineStart = offset + i + 1;
      line.clear();
    }
    offset += n;
  }
  return end;
}

struct LogState {
  bool logged = false;                // the call's line is in the log already
  std::optional<DayNumber> lastDate;  // of the log's last complete line
};

// Adds the call's line unless the log's last lines hold its fingerprint, in
// one flushed write at the log's end, so that its cost does not grow with the
// log. Two things rewrite the log instead, as a statistics file is replaced
// (its owner, group and mode kept, its kept lines copied in blocks, never
// held whole): a last line without its line end (a write cut short by a power
// cut or a full disk), which goes; and the first call of a new date, when the
// lines older than `keepDays` go.
LogState AppendToLog(const std::string& path, const LoggedCall& call, long keepDays,
                     FileSystem& fs) {
  LogState state;
  const std::string line = LogLine(call);
  OpenResult opened = fs.OpenForReading(path);
  if (opened.status == OpenStatus::NotFound) {
    fs.AppendToFile(path, line, Durable::Yes);
    return state;
  }
  if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, path);
  InputFile& file = *opened.file;
  std::uint64_t size = SizeOfFile(file);
  std::uint64_t tailStart = size > kTailBytes ? size - kTailBytes : 0;
  std::string tail = ReadStretch(file, tailStart, static_cast<std::size_t>(size - tailStart));
  if (TailHoldsFingerprint(tail, call.fingerprint)) {
    state.logged = true;
    return state;
  }
  std::size_t lastEnd = tail.rfind('\n');
  // The bytes up to the end of the last whole line.
  std::uint64_t whole = lastEnd == std::string::npos ? tailStart : tailStart + lastEnd + 1;
  if (lastEnd != std::string::npos) {
    std::size_t before = lastEnd == 0 ? std::string::npos : tail.rfind('\n', lastEnd - 1);
    std::size_t start = before == std::string::npos ? 0 : before + 1;
    state.lastDate = LogLineDate(std::string_view(tail).substr(start));
  }
  std::uint64_t keepFrom = 0;
  if (!state.lastDate || *state.lastDate < call.date) {
    keepFrom = FirstKeptLine(file, whole, call.date - static_cast<DayNumber>(keepDays) + 1);
  }
  if (keepFrom == 0 && whole == size) {
    opened.file.reset();
    fs.AppendToFile(path, line, Durable::Yes);
    return state;
  }
  FileContent content;
  content.AddFrom(std::move(opened.file), keepFrom, whole - keepFrom);
  content.Add(line);
  fs.ReplaceFile(path, std::move(content), FileRole::Statistics);
  return state;
}

// Where one caller stands in the latest totals, found by reading the file
// through as a stream: only the lines that begin with the name are parsed, so
// a board of thousands of callers costs a copy of the file, no more.
struct LatestScan {
  std::string fingerprint;           // on the first line, or none
  std::uint64_t body = 0;            // where the callers' lines start
  std::optional<CallTotals> totals;  // the caller's, on the first line that is theirs
  std::uint64_t lineStart = 0;       // that line, its line end included
  std::uint64_t lineEnd = 0;
  std::uint64_t end = 0;  // the end of the lines read: a Ctrl-Z's line ends them
  bool openEnd = false;   // the last line read has no line end
};

LatestScan ScanLatest(InputFile& file, std::string_view name) {
  LatestScan scan;
  // The start of the current line and its first bytes: enough for any line
  // AppendLatestLine writes, and a longer line is none.
  constexpr std::size_t kLongest = 160;
  std::string line;
  std::uint64_t start = 0;
  bool first = true;
  bool stopped = false;
  auto take = [&](std::uint64_t next) {
    std::string_view text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.find('\x1a') != std::string_view::npos) {
      stopped = true;
      return;
    }
    if (first) {
      first = false;
      if (IsLatestTotalsHead(text)) {
        scan.fingerprint = std::string(text);
        scan.body = next;
        return;
      }
    }
    if (scan.totals || line.size() > kLongest || !text.starts_with(name)) return;
    scan.totals = LatestLineTotals(text);
    scan.lineStart = start;
    scan.lineEnd = next;
  };
  char buffer[65536];
  std::uint64_t offset = 0;
  for (std::size_t n; !stopped && (n = file.Read(buffer, sizeof buffer)) > 0; offset += n) {
    std::size_t at = 0;
    while (!stopped && at < n) {
      const char* found = static_cast<const char*>(std::memchr(buffer + at, '\n', n - at));
      std::size_t stop = found ? static_cast<std::size_t>(found - buffer) + 1 : n;
      if (line.size() <= kLongest) {
        line.append(buffer + at, std::min(stop - at, kLongest + 1 - line.size()));
      }
      at = stop;
      if (!found) break;
      take(offset + at);
      if (!stopped) {
        line.clear();
        start = offset + at;
      }
    }
    if (stopped) offset += at;
  }
  if (stopped) {
    scan.end = start;
  } else {
    scan.end = offset;
    if (!line.empty()) {
      scan.openEnd = true;
      take(offset);
    }
  }
  return scan;
}

LoggedCall LoggedCallOf(const RunState& state, DayNumber day, const std::string& fingerprint) {
  LoggedCall call;
  call.date = day;
  call.time = state.caller.callTime;
  call.node = state.outcome.reading ? state.outcome.reading->node : 0;
  call.name = state.caller.name;
  call.town = state.caller.city;
  call.speed = state.caller.baud;
  call.totals = TotalsOf(state.caller);
  call.fingerprint = fingerprint;
  return call;
}

const ReadOptionLine* OptionLineOf(const Settings& settings, std::string_view name) {
  for (const ReadOptionLine& line : settings.optionLines) {
    if (line.name == name) return &line;
  }
  return nullptr;
}

}  // namespace

std::string ShortCallLogWarning(const Settings& settings) {
  if (settings.callLogDays == 0) return {};
  long longest = 0;
  Period which = Period::Week;
  for (Period period : kPeriods) {
    if (settings.periods[static_cast<std::size_t>(period)] && LongestDays(period) > longest) {
      longest = LongestDays(period);
      which = period;
    }
  }
  if (settings.callLogDays >= longest) return {};
  const ReadOptionLine* log = OptionLineOf(settings, "CallLog");
  const ReadOptionLine* periods = OptionLineOf(settings, "Periods");
  std::string logLine = log ? " line " + std::to_string(log->line) : "";
  std::string periodsLine = periods ? " line " + std::to_string(periods->line) : "";
  return settings.path + logLine + ": CallLog = " + std::to_string(settings.callLogDays) +
         " keeps fewer days than a " + std::string(PeriodWord(which)) + " of Periods (" +
         settings.path + periodsLine + ") may span, " + std::to_string(longest) +
         "; the log then lacks the period's first calls";
}

void LogCallInPeriods(RunState& state, const Platform& platform) {
  const Settings& settings = state.settings;
  if (settings.callLogDays == 0 || !state.outcome.reading) return;
  std::optional<DayNumber> day =
      DayOfCall(platform.clock.Now(), DayCallOf(state, *state.outcome.reading));
  if (!day) return;
  std::string fingerprint = DropFileFingerprint(platform.fs, state.outcome.dropFilePath);
  LoggedCall call = LoggedCallOf(state, *day, fingerprint);
  AppendToLog(InData(settings, kLogFile), call, settings.callLogDays, platform.fs);

  // The latest totals go last: while they lack the call's fingerprint the
  // gain is found against the totals before it, and a period file that has
  // the fingerprint already is not counted again.
  const std::string latestPath = InData(settings, kLatestTotalsFile);
  OpenResult latestFile = platform.fs.OpenForReading(latestPath);
  if (latestFile.status == OpenStatus::Error) throw Failure(latestFile.reason, latestPath);
  const std::string& name = call.name;  // 25 bytes, as the rankings hold it
  LatestScan latest = latestFile.file ? ScanLatest(*latestFile.file, name) : LatestScan{};
  if (latest.fingerprint == fingerprint) {
    state.periodFigures = ReadPeriodFigures(settings, platform.fs);
    return;
  }
  CallGain gain = GainOf(latest.totals, call.totals);
  if (gain.wentDown) {
    platform.console.PrintErrorLine("kst3x: warning: " + WentDownWarning(call.name));
  }
  state.periodFigures.clear();
  for (Period period : kPeriods) {
    if (!settings.periods[static_cast<std::size_t>(period)]) continue;
    const std::string path = InData(settings, PeriodFileName(period));
    PeriodFigures figures = ParsePeriodFile(ReadWhole(platform.fs, path));
    if (figures.fingerprint != fingerprint) {
      FoldIntoPeriod(figures, period, settings.weekStart, *day, call.name, call.town, gain,
                     fingerprint);
      platform.fs.ReplaceFile(path, PeriodFileText(figures), FileRole::Statistics);
    }
    state.periodFigures.emplace_back(period, std::move(figures));
  }
  // The file again with the new fingerprint and the caller's new line in
  // place of their old one (or after the others), the rest copied in blocks.
  const std::string head = LatestTotalsHead(fingerprint);
  std::string line;
  AppendLatestLine(line, name, call.totals);
  FileContent content;
  content.Add(head);
  if (!latestFile.file) {
    // A new file is made empty as the lock file is (the folder's owner and
    // group, its mode), then replaced as every statistics file, which keeps them.
    platform.fs.AppendToFile(latestPath, "", Durable::Yes);
    content.Add(line);
  } else if (latest.totals) {
    InputFile& file = *latestFile.file;
    content.AddFrom(file, latest.body, latest.lineStart - latest.body).Add(line);
    content.AddFrom(std::move(latestFile.file), latest.lineEnd, latest.end - latest.lineEnd);
  } else {
    content.AddFrom(std::move(latestFile.file), latest.body, latest.end - latest.body);
    if (latest.openEnd && latest.end > latest.body) content.Add("\r\n");
    content.Add(line);
  }
  // The period files reach the disk before the totals that say the call is
  // folded in: a power cut that kept only the totals would lose the call's
  // gain from every period, the next run taking it as folded.
  if (!state.periodFigures.empty()) platform.fs.FlushStatisticsFolders(state.dataDirLock.get());
  platform.fs.ReplaceFile(latestPath, std::move(content), FileRole::Statistics);
}

void WritePeriodBulletins(const RunState& state, const Platform& platform) {
  const Settings& settings = state.settings;
  for (const auto& [period, figures] : state.periodFigures) {
    const auto& paths = settings.periodBulletins[static_cast<std::size_t>(period)];
    for (std::size_t k = 0; k < kPeriodRankingCount; ++k) {
      if (paths[k].empty()) continue;
      RankingKind kind = kPeriodKinds[k];
      std::string prefix(KindName(kind));
      prefix += " " + std::string(PeriodTitle(period)) + " as of ";
      WriteRankingBulletinTo(paths[k], kind, PeriodTopTen(figures, kind),
                             BuildTitle(prefix, platform.clock.Now()), settings, platform);
    }
  }
}

std::vector<std::pair<Period, PeriodFigures>> ReadPeriodFigures(const Settings& settings,
                                                                FileReader& files) {
  std::vector<std::pair<Period, PeriodFigures>> out;
  for (Period period : kPeriods) {
    if (!settings.periods[static_cast<std::size_t>(period)]) continue;
    out.emplace_back(period,
                     ParsePeriodFile(ReadWhole(files, InData(settings, PeriodFileName(period)))));
  }
  return out;
}

void AddPeriodFigures(BoardFigures& figures, const RunState& state, FileReader& files) {
  const Settings& settings = state.settings;
  if (settings.callLogDays == 0) return;
  std::vector<std::pair<Period, PeriodFigures>> kept =
      state.periodFigures.empty() ? ReadPeriodFigures(settings, files) : state.periodFigures;
  if (!kept.empty()) {
    std::vector<PeriodJson> periods;
    DayNumber today = ParseDate(figures.generated.date).value_or(0);
    for (const auto& [period, held] : kept) {
      PeriodSpan span = held.span.value_or(SpanOf(period, settings.weekStart, today));
      PeriodJson json{std::string(PeriodWord(period)), span.start, span.end, {}};
      for (RankingKind kind : kPeriodKinds) {
        json.rankings[static_cast<std::size_t>(kind)] = TableLines(PeriodTopTen(held, kind));
      }
      periods.push_back(std::move(json));
    }
    figures.periods = std::move(periods);
  }
  // Newest first, as the Last Ten lines; a line the log lacks (a call before
  // the log began, a rerun counted again) has no date.
  std::vector<LoggedCall> calls = LastLoggedCalls(settings, files);
  std::vector<std::optional<DayNumber>> dates;
  std::size_t next = 0;
  for (const RankingLine& line : figures.rankings[static_cast<std::size_t>(RankingKind::LastTen)]) {
    std::optional<DayNumber> date;
    if (line.size() < kRankingLineWidth) {
      dates.push_back(date);
      continue;
    }
    std::string_view name = std::string_view(line).substr(0, 25);
    std::string_view time = std::string_view(line).substr(56, 5);
    for (std::size_t j = next; j < calls.size(); ++j) {
      if (calls[j].name == name && calls[j].time == time) {
        date = calls[j].date;
        next = j + 1;
        break;
      }
    }
    dates.push_back(date);
  }
  figures.lastTenDates = std::move(dates);
}

std::vector<LoggedCall> LastLoggedCalls(const Settings& settings, FileReader& files) {
  std::vector<LoggedCall> calls;
  if (settings.callLogDays == 0) return calls;
  const std::string path = InData(settings, kLogFile);
  OpenResult opened = files.OpenForReading(path);
  if (opened.status == OpenStatus::NotFound) return calls;
  if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, path);
  std::uint64_t size = SizeOfFile(*opened.file);
  std::uint64_t start = size > kTailBytes ? size - kTailBytes : 0;
  std::string tail = ReadStretch(*opened.file, start, static_cast<std::size_t>(size - start));
  std::size_t end = tail.rfind('\n');
  if (end == std::string::npos) return calls;
  tail.resize(end + 1);
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < tail.size()) {
    std::size_t next = tail.find('\n', at);
    std::string_view line = std::string_view(tail).substr(at, next - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = next + 1;
  }
  for (auto it = lines.rbegin(); it != lines.rend() && calls.size() < kRankingFileLines; ++it) {
    if (std::optional<LoggedCall> call = ParseLogLine(*it)) calls.push_back(*call);
  }
  return calls;
}

}  // namespace kst3x
