#include "view/drop_doctor.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "base/failure.h"
#include "input/caller_fields.h"
#include "input/counted_drop_files.h"
#include "input/drop_file.h"
#include "input/drop_file_choice.h"
#include "platform/memory_input_file.h"
#include "input/fate_words.h"
#include "input/lockout_list.h"
#include "input/settings.h"
#include "text/cp437.h"
#include "text/dos_text.h"
#include "text/fields.h"
#include "text/utf8.h"
#include "text/utf8_to_cp437.h"
#include "view/option_hints.h"

namespace kst3x {

namespace {

constexpr const char* kProgram = "kst3x-view";

// Line 1 names the port ("COM0:" for a local session); line 44 holds this
// call's time on many hosts. Neither is shown: they only feed warnings.
constexpr int kPortLine = 1;
constexpr int kThisCallTimeLine = 44;

// Bytes kept of a line that is shown: every value that fits its field, the
// start of one that does not, and enough for the UTF-8 test. Of line 1 and
// line 44 only what their tests need.
constexpr std::size_t kShownKeep = 256;
constexpr std::size_t kShownBytes = 64;
constexpr std::size_t kPortKeep = 8;
constexpr std::size_t kTimeKeep = 16;

// The file as the analyzer would meet it: how many lines, how they end, and
// the few lines it uses, each kept in part.
struct DropScan {
  std::size_t lineCount = 0;
  LineEndCounts ends;
  std::map<int, TextLine> lines;
  std::size_t digestBytes = 0;  // MaximusNG's line 14 with its line end, when read as such

  bool Has(int n) const { return lines.count(n) != 0; }
};

// What the analyzer's settings say about this caller.
struct Board {
  Settings settings;  // without a usable kst3x.cfg, an empty first line: local callers counted
  LockoutList lockout;
};

struct Verdict {
  int status;
  std::string text;
};

std::size_t KeepFor(std::size_t n) {
  if (n == kPortLine) return kPortKeep;
  if (n == kSpeedLine) return kSpeedNumberWindow;
  if (n == kThisCallTimeLine) return kTimeKeep;
  if (n == kCallTimeLine) return kShownKeep;
  for (const CallerLineField& field : kCallerLineFields) {
    if (static_cast<std::size_t>(field.line) == n) return kShownKeep;
  }
  return 0;  // read over unkept, like the password on line 14
}

// Reads lines into `scan` as 52-line numbers from `number` on; `shift`
// gives the number of the line a file's line `n` stands for.
template <typename Shift>
void ScanLines(DosTextReader& reader, DropScan& scan, std::size_t first, Shift shift) {
  TextLine line;
  for (std::size_t n = first;; ++n) {
    std::size_t number = shift(n);
    std::size_t keep = KeepFor(number);
    if (!reader.ReadLine(line, KeepRule{keep, -1})) break;
    scan.lineCount = n;
    if (keep > 0) scan.lines[static_cast<int>(number)] = line;
  }
  const LineEndCounts& ends = reader.lineEnds();
  scan.ends.crlf += ends.crlf;
  scan.ends.lf += ends.lf;
  scan.ends.cr += ends.cr;
  scan.ends.none += ends.none;
}

// The file as the form of `options` has the analyzer read it: icy_board's
// lines one early from line 5 on, MaximusNG's line 14 found from the end and
// never kept.
DropScan ScanDropFile(std::unique_ptr<InputFile> file, const std::string& path,
                      const HostOptions& options) {
  DropScan scan;
  if (options.dropFileLines == DropFileForm::Lines51) {
    DosTextReader reader(std::move(file), path);
    ScanLines(reader, scan, 1, [](std::size_t n) { return n < kMissingLineOf51 ? n : n + 1; });
    return scan;
  }
  auto same = [](std::size_t n) { return n; };
  if (options.dropFileLines != DropFileForm::Maximus) {
    DosTextReader reader(std::move(file), path);
    ScanLines(reader, scan, 1, same);
    return scan;
  }
  ByteRange digest = MaximusDigestLine(*file);
  DosTextReader reader(*file, path);
  if (digest.to == 0) {
    ScanLines(reader, scan, 1, same);
    return scan;
  }
  // Lines 1 to 13, the digest as one line, then lines 15 to 31 from its end.
  TextLine line;
  for (std::size_t n = 1; n < static_cast<std::size_t>(kPasswordLine); ++n) {
    reader.ReadLine(line, KeepRule{KeepFor(n), -1});
    if (KeepFor(n) > 0) scan.lines[static_cast<int>(n)] = line;
  }
  scan.ends = reader.lineEnds();
  scan.digestBytes = digest.to - digest.from;
  std::string rest;
  char buf[65536];
  for (std::uint64_t at = digest.to;;) {
    std::size_t got = file->ReadAt(at, buf, sizeof buf);
    if (got == 0) break;
    rest.append(buf, got);
    at += got;
  }
  MemoryInputFile tail(std::move(rest));
  DosTextReader tailReader(tail, path);
  ++scan.ends.lf;  // the digest's own, as LF or CR LF
  ScanLines(tailReader, scan, kPasswordLine + 1, same);
  return scan;
}

std::string Count(std::size_t n) {
  return std::to_string(n);
}

// A value as bytes of CP437, quoted; control bytes show as their glyphs.
std::string Shown(std::string_view bytes, std::size_t length) {
  std::string out("\"");
  out.append(Cp437ToUtf8(Cut(bytes, kShownBytes))).append("\"");
  if (length > kShownBytes) out += "...";
  return out;
}

std::string LineEndsText(const LineEndCounts& ends) {
  struct Kind {
    std::size_t count;
    const char* name;
  } kinds[] = {{ends.crlf, "CR LF"}, {ends.lf, "LF"}, {ends.cr, "CR"}};
  std::vector<const Kind*> seen;
  for (const Kind& kind : kinds) {
    if (kind.count > 0) seen.push_back(&kind);
  }
  std::string out;
  if (seen.empty()) {
    out = "no line ends";
  } else if (seen.size() == 1) {
    out = std::string(seen[0]->name) + " line ends";
  } else {
    out = "mixed line ends:";
    for (const Kind* kind : seen) {
      out.append(" ").append(Count(kind->count)).append(" ").append(kind->name);
    }
  }
  if (ends.none > 0) out += ", the last line without one";
  if (ends.lf > 0 || ends.cr > 0) out += "; the analyzer reads CR LF, LF and CR alike";
  return out;
}

// The hours and minutes a line begins with ("9:05", "14:32 PM"), after blanks.
std::optional<std::string> TimeIn(std::string_view text) {
  text = TrimLeftSpaces(text);
  auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  std::size_t hourDigits = digit(0) ? (digit(1) ? 2 : 1) : 0;
  if (hourDigits == 0 || hourDigits >= text.size() || text[hourDigits] != ':') return std::nullopt;
  if (!digit(hourDigits + 1) || !digit(hourDigits + 2)) return std::nullopt;
  std::string hhmm(hourDigits == 1 ? "0" : "");
  hhmm.append(text.substr(0, hourDigits)).append(":").append(text.substr(hourDigits + 1, 2));
  return hhmm;
}

Board LoadBoard(FileReader& files, const std::string& configPath, std::string& out) {
  Board board;
  Settings settings;
  std::string shownPath = Cp437ToUtf8(configPath);
  try {
    settings = LoadSettings(files, configPath);
  } catch (const Failure& failure) {
    if (failure.reason() == kFileNotFound && configPath == kSettingsFile) {
      out +=
          "Settings: no kst3x.cfg in this directory: local callers taken as counted,\n"
          "  the lock-out list as empty\n";
    } else if (failure.reason() == kFileNotFound || failure.reason() == kPathNotFound) {
      out += "Settings: no " + shownPath +
             ": local callers taken as counted,\n"
             "  the lock-out list as empty\n";
    } else {
      out += "Settings: " + shownPath + " cannot be used (" + Cp437ToUtf8(failure.reason()) +
             "): the analyzer would stop there;\n"
             "  local callers taken as counted, the lock-out list as empty\n";
    }
    return board;
  }
  board.settings = settings;
  out += "Settings: " + shownPath + "\n  line 1 " + Shown(settings.localCallsFlag, 0) +
         (settings.localCallsFlag == kLocalCallsOff
              ? ": local callers are not counted at all\n"
              : ": local callers are counted, in the call-time chart only\n");
  std::string listPath = Cp437ToUtf8(settings.dataDir + kLockoutFile);
  try {
    std::optional<LockoutList> list =
        ReadLockoutList(settings.dataDir, files, settings.host.dropFileText);
    if (list) {
      board.lockout = *list;
      out += "  lock-out list " + listPath + ": " + Count(list->entries.size()) +
             (list->entries.size() == 1 ? " name\n" : " names\n");
    } else {
      out += "  lock-out list " + listPath +
             " not found: taken as empty (every run says so, with tones)\n";
    }
  } catch (const Failure& failure) {
    out += "  lock-out list " + listPath + " cannot be opened or read (" + failure.reason() +
           "): the analyzer would stop there; taken as empty\n";
  }
  out += "  the analyzer reads " + Cp437ToUtf8(settings.dropFileDir + kDropFileName) + "\n";
  for (const ReadOptionLine& option : settings.optionLines) {
    out += "  line " + Count(static_cast<std::size_t>(option.line)) + " " + option.name +
           (option.argument.empty() ? "" : " " + option.argument) + " = " +
           Cp437ToUtf8(option.value) + "\n";
  }
  return board;
}

void AddRow(const DropScan& scan, int n, const char* field, std::string& out) {
  std::string label =
      "  line " + PadLeft(Count(static_cast<std::size_t>(n)), 2) + "  " + FitLeft(field, 18);
  if (!scan.Has(n)) {
    out += label + "(missing)\n";
    return;
  }
  const TextLine& line = scan.lines.at(n);
  std::string fitted;
  std::size_t fittedLength = 0;  // more than is shown when a long value stays whole
  std::string note;
  if (n == kSpeedLine) {
    fitted = FitBaud(line.kept, line.trimmedLength);
  } else if (n == kCallTimeLine) {
    fitted = FitCallTime(line.kept);
  } else {
    for (const CallerLineField& f : kCallerLineFields) {
      if (f.line != n) continue;
      fitted = FitCallerValue(line.kept, f);  // a longer value stays whole
      fittedLength = std::max(fitted.size(), line.length);
      if (line.length > f.width) {
        note = "  (" + Count(line.length) + " characters, longer than its " + Count(f.width) + ")";
      }
    }
  }
  out += label + Shown(line.kept, line.length) + " -> " +
         Shown(fitted, std::max(fitted.size(), fittedLength)) + note + "\n";
}

void AddTable(const DropScan& scan, std::string& out) {
  out += "\nLines the analyzer uses (value in the file -> field):\n";
  for (int n = 1; n <= kDropFileLines; ++n) {
    if (n == kSpeedLine) AddRow(scan, n, "baud", out);
    if (n == kCallTimeLine) AddRow(scan, n, "callTime", out);
    for (const CallerLineField& f : kCallerLineFields) {
      if (f.line == n) AddRow(scan, n, f.fieldName, out);
    }
  }
}

// What the reader makes of lines 1 and 2, put into words.
std::string CallerText(std::optional<LocalBy> local, LocalWhen when) {
  if (!local) return "unknown: the file has no line 2";
  switch (*local) {
    case LocalBy::NotLocal:
      break;
    case LocalBy::Speed:
      return "local: line 2 reads as zero";
    case LocalBy::Port:
      return "local: line 1 names port COM0 (LocalWhen)";
  }
  return when == LocalWhen::Port ? "remote: line 1 names no port COM0 (LocalWhen)"
                                 : "remote: line 2 reads as a speed";
}

bool IsComZero(const DropScan& scan) {
  if (!scan.Has(kPortLine)) return false;
  const TextLine& port = scan.lines.at(kPortLine);
  return port.trimmedLength <= kPortKeep && IsLocalPort(port.kept);
}

std::vector<std::string> Warnings(const DropScan& scan, const HostOptions& options,
                                  std::optional<LocalBy> local) {
  std::vector<std::string> warnings;
  bool icyBoards = options.dropFileLines == DropFileForm::Lines51 &&
                   scan.lineCount == static_cast<std::size_t>(kDropFileLines) - 1;
  if (scan.lineCount < static_cast<std::size_t>(kDropFileLines) &&
      !ReadsAsOriginalForm(scan.lineCount, options) && !icyBoards) {
    warnings.push_back("only " + Count(scan.lineCount) +
                       " lines, where the analyzer reads 52: some hosts write 31 or 51,"
                       " or leave a line out so later values shift");
  }
  if (scan.Has(kCallTimeLine)) {
    const TextLine& line = scan.lines.at(kCallTimeLine);
    std::string_view value = TrimLeftSpaces(TrimRightSpaces(line.kept));
    if (value == "00:00" || value == "00:01") {
      warnings.push_back("line 45 is " + std::string(value) +
                         ", which many hosts write for every call: the call-time chart"
                         " would count every call at 00:00");
    }
    std::optional<std::string> thisCall;
    if (scan.Has(kThisCallTimeLine)) thisCall = TimeIn(scan.lines.at(kThisCallTimeLine).kept);
    if (thisCall && TimeIn(line.kept) != thisCall) {
      warnings.push_back(
          "line 45 holds the time of the previous call on many hosts; line 44 holds " + *thisCall +
          ", and the call-time chart counts line 45");
    }
  }
  if (IsComZero(scan) && local == LocalBy::NotLocal) {
    warnings.push_back(
        "line 1 names port COM0, a local session, but line 2 holds a speed:"
        " the analyzer counts this caller as remote");
  }
  for (int n : {kCallerLineFields[0].line, kCallerLineFields[1].line}) {
    if (!scan.Has(n)) continue;
    const TextLine& line = scan.lines.at(n);
    if (HoldsUtf8BeyondAscii(line.kept, line.kept.size() < line.length)) {
      warnings.push_back("line " + Count(static_cast<std::size_t>(n)) +
                         " is UTF-8 text; the bulletins are CP437 and show its bytes as above");
    }
  }
  return warnings;
}

// The lines as the analyzer's options have it read them: with UTF-8 text,
// each line of well-formed UTF-8 is shown and measured as CP437.
void ReadAsOptionsSay(DropScan& scan, const HostOptions& options) {
  // icy_board's form is UTF-8 whatever DropFileText says.
  if (options.dropFileText != DropFileText::Utf8 &&
      options.dropFileLines != DropFileForm::Lines51) {
    return;
  }
  for (auto& [n, line] : scan.lines) TurnUtf8LineIntoCp437(line, line.kept.size());
}

DropFileSigns SignsOf(const DropScan& scan, std::string_view clockTime) {
  DropFileSigns signs;
  signs.lineCount = scan.lineCount;
  auto kept = [&](int n) -> std::optional<std::string> {
    if (!scan.Has(n)) return std::nullopt;
    return scan.lines.at(n).kept;
  };
  signs.port = kept(kPortLine);
  signs.speed = kept(kSpeedLine);
  signs.thisCallTime = kept(kThisCallTimeLine);
  signs.callTime = kept(kCallTimeLine);
  for (const CallerLineField& f : kCallerLineFields) {
    if (!scan.Has(f.line)) continue;
    const TextLine& line = scan.lines.at(f.line);
    if (f.fill != FieldFill::SpacesBefore &&
        HoldsUtf8BeyondAscii(line.kept, line.kept.size() < line.length)) {
      signs.utf8Lines.push_back(f.line);
    }
    if (line.length > f.width) signs.longValues.push_back({f.line, line.length, f.width});
  }
  signs.clockTime = std::string(clockTime);
  return signs;
}

// Whether the reader takes the caller as local; a file that cannot be read
// again as it was scanned is reported by the verdict.
std::optional<LocalBy> Locality(FileReader& files, const std::string& path,
                                const HostOptions& options) {
  try {
    return ReadCallerLocality(files, path, options);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

int StatusOf(CallFate fate) {
  switch (fate) {
    case CallFate::NotCounted:
    case CallFate::Refused:
      return kDropNotCounted;
    case CallFate::ChartOnly:
      return kDropChartOnly;
    case CallFate::Ranked:
      break;
  }
  return kDropRanked;
}

Verdict PastEnd(std::size_t lineCount) {
  return {kDropNotCounted, "not counted: the file ends before line " + Count(lineCount + 1) +
                               ", and the analyzer stops with \"" + kInputPastEnd +
                               "\" (status 255)"};
}

// The verdict is the analyzer's own reading of the file, only put into words.
Verdict Judge(FileReader& files, const std::string& path, const DropScan& scan, const Board& board,
              std::int64_t now) {
  try {
    DropFileCheck check = CheckDropFile(files, now, board.settings, path);
    if (!check.skipMessage.empty()) {
      return {kDropNotCounted, "would be skipped, counting nothing: the analyzer prints \"" +
                                   check.skipMessage + "\""};
    }
  } catch (const Failure& failure) {
    return {kDropUnreadable, "cannot be checked against the drop files counted (" +
                                 std::string(failure.what()) +
                                 "), and the analyzer stops there (status 255)"};
  }
  DropFileReading reading;
  try {
    reading = ReadDropFile(files, path, board.settings, board.lockout);
  } catch (const Failure& failure) {
    if (failure.reason() == kInputPastEnd) return PastEnd(scan.lineCount);
    return {kDropUnreadable, "the file cannot be read (" + failure.reason() +
                                 "), and the analyzer stops there (status 255)"};
  }
  return {StatusOf(reading.fate), FateText(reading, FateReport::Verdict)};
}

}  // namespace

int ExplainDropFile(const std::string& asked, FileSystem& files, Console& console,
                    const std::string& configPath, std::int64_t now, std::string_view clockTime) {
  DropFileChoice choice{asked, {}};
  std::string out;
  Board board = LoadBoard(files, configPath, out);
  DropScan scan;
  try {
    choice = ChooseDropFile(files, asked);
    OpenResult opened = files.OpenForReading(choice.path);
    if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, choice.path);
    scan = ScanDropFile(std::move(opened.file), choice.path, board.settings.host);
  } catch (const Failure& failure) {
    console.PrintErrorLine(std::string(kProgram) + ": " + failure.reason() + ": " + failure.path());
    return kDropUnreadable;
  }
  const std::string& path = choice.path;
  out = "Drop file: " + path + "\n" +
        (choice.modified ? "  " + DropFileAgeText(now - *choice.modified) + "\n" : "") + "  " +
        Count(scan.lineCount) + " lines, " + LineEndsText(scan.ends) +
        (scan.lineCount > static_cast<std::size_t>(kDropFileLines) ? "; lines after 52 are not read"
                                                                   : "") +
        "\n" +
        (scan.digestBytes > 0 ? "  line 14, the password's digest: " + Count(scan.digestBytes) +
                                    " bytes with its line end, read over and never shown\n"
                              : "") +
        out;
  ReadAsOptionsSay(scan, board.settings.host);
  AddTable(scan, out);
  std::optional<LocalBy> local = Locality(files, path, board.settings.host);
  out += "\nCaller: " + CallerText(local, board.settings.host.localWhen) + "\n";
  if (!choice.others.empty()) out += "warning: " + DropFileChoiceWarning(choice) + "\n";
  for (const std::string& warning : Warnings(scan, board.settings.host, local))
    out += "warning: " + warning + "\n";
  for (const std::string& hint : OptionHints(SignsOf(scan, clockTime), board.settings.host)) {
    out += "hint: " + hint + "\n";
  }
  Verdict verdict = Judge(files, path, scan, board, now);
  out += "Verdict: " + verdict.text + "\n";
  console.Print(out);
  return verdict.status;
}

}  // namespace kst3x
