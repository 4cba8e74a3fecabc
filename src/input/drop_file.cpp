#include "input/drop_file.h"

#include <deque>
#include <iterator>
#include <optional>

#include "base/failure.h"
#include "input/caller_fields.h"
#include "input/counted_drop_files.h"
#include "platform/text_file.h"
#include "text/dos_text.h"
#include "text/fields.h"
#include "text/number.h"
#include "text/utf8.h"
#include "text/utf8_to_cp437.h"

namespace kst3x {

namespace {

// One byte past a field's width is enough to fit a value; the full length,
// which the reader measures anyway, decides whether it fits at all.
constexpr std::size_t OneMoreThan(std::size_t width) {
  return width + 1;
}

// Line 1 is kept only as far as "COM0:" and a blank could reach.
constexpr std::size_t kPortKeep = 8;
// Line 44 holds this call's time on many hosts.
constexpr int kThisCallTimeLine = 44;
// The node the call came in on, for the history by day.
constexpr int kNodeLine = 4;
constexpr std::size_t kNodeKeep = 16;
// A count that is cut to fit is read as a number, blanks and all.
constexpr std::size_t kCutCountKeep = kSpeedNumberWindow;
// A character of UTF-8 takes at most four bytes.
constexpr std::size_t kUtf8BytesPerCharacter = 4;

// What lies after MaximusNG's line 13: every line of the rest of the file,
// split at CR LF, LF and CR, of which only the last 17 are kept (line 14 is
// the others together, raw digest bytes). A Ctrl-Z ends the file only once 17
// line ends are behind it, so one inside line 14 is a byte like any other.
class MaximusTail {
 public:
  MaximusTail(InputFile& file, std::uint64_t offset, std::size_t keep) : keep_(keep) {
    char buf[65536];
    bool afterCr = false;
    while (std::size_t got = file.ReadAt(offset, buf, sizeof buf)) {
      offset += got;
      for (std::size_t i = 0; i < got; ++i) {
        char c = buf[i];
        bool lfOfCrLf = afterCr && c == '\n';
        afterCr = c == '\r';
        if (lfOfCrLf) continue;
        if (c == kCtrlZ && ends_ >= kMaximusLinesAfterDigest) return;
        if (c == '\r' || c == '\n') {
          End();
        } else {
          Take(c);
        }
      }
    }
    if (line_.length > 0) End();
  }

  // Lines 14 to 31 are all there.
  bool Whole() const { return lines_ > static_cast<std::size_t>(kMaximusLinesAfterDigest); }

  bool AtEnd() const { return last_.empty(); }

  // The next of lines 15 to 31, its first `keep` bytes kept; false after line 31.
  bool Next(TextLine& line, std::size_t keep) {
    if (last_.empty()) return false;
    line = std::move(last_.front());
    last_.pop_front();
    if (line.kept.size() > keep) line.kept.resize(keep);
    return true;
  }

 private:
  static constexpr char kCtrlZ = 26;

  void Take(char c) {
    ++line_.length;
    if (c != ' ') line_.trimmedLength = line_.valueTrimmedLength = line_.length;
    if (line_.kept.size() < keep_) line_.kept += c;
  }

  void End() {
    ++ends_;
    ++lines_;
    last_.push_back(std::move(line_));
    line_ = TextLine{};
    if (last_.size() > static_cast<std::size_t>(kMaximusLinesAfterDigest)) last_.pop_front();
  }

  std::size_t keep_;
  std::size_t ends_ = 0;
  std::size_t lines_ = 0;
  TextLine line_;
  std::deque<TextLine> last_;
};

// Reads the drop file's lines as the host options say: with UTF-8 text, a
// line of well-formed UTF-8 is CP437 before anything else looks at it.
class DropLines {
 public:
  DropLines(std::unique_ptr<DosTextReader> reader, const HostOptions& options)
      : reader_(std::move(reader)),
        utf8_(options.dropFileText == DropFileText::Utf8 ||
              options.dropFileLines == DropFileForm::Lines51) {}

  // The next line, kept to `keep` characters.
  TextLine Read(std::size_t keep) {
    if (!utf8_) return Next(keep);
    TextLine line = Next(keep * kUtf8BytesPerCharacter);
    if (line.trimmedLength <= line.kept.size() &&
        HoldsUtf8BeyondAscii(Cut(line.kept, line.trimmedLength))) {
      ++utf8Lines_;
    }
    TurnUtf8LineIntoCp437(line, keep);
    return line;
  }

  int utf8Lines() const { return utf8Lines_; }

  void Skip() { Next(0); }
  bool AtEnd() { return tail_ ? tail_->AtEnd() : reader_->AtEnd(); }

  // MaximusNG's line 14, whatever bytes lie between line 13 and the last 17
  // lines; it is read over, never kept. Fails when the file has no line 31.
  void SkipDigestLine() {
    std::uint64_t offset = reader_->Offset();
    file_ = reader_->TakeFile();
    tail_.emplace(*file_, offset, kUtf8BytesPerCharacter * kCutCountKeep);
    if (!tail_->Whole()) throw Failure(kInputPastEnd, reader_->path());
  }

 private:
  TextLine Next(std::size_t keep) {
    if (!tail_) return reader_->ReadLineOrFail(KeepRule{keep, -1});
    TextLine line;
    if (!tail_->Next(line, keep)) throw Failure(kInputPastEnd, reader_->path());
    return line;
  }

  std::unique_ptr<DosTextReader> reader_;
  std::unique_ptr<InputFile> file_;
  std::optional<MaximusTail> tail_;
  bool utf8_;
  int utf8Lines_ = 0;
};

bool IsPortLocal(const TextLine& port) {
  return port.trimmedLength <= port.kept.size() && IsLocalPort(port.kept);
}

// Lines 1 and 2: whether the caller is local and how, with line 2 as read
// into `speed` and fitted into `baud` (kLocalBaud for a local caller).
LocalBy ReadLocality(DropLines& lines, LocalWhen when, TextLine& speed, std::string& baud) {
  bool portLocal = false;
  if (when == LocalWhen::Speed) {
    lines.Skip();
  } else {
    portLocal = IsPortLocal(lines.Read(kPortKeep));
  }
  speed = lines.Read(kSpeedNumberWindow);
  baud = FitBaud(speed.kept, speed.trimmedLength);
  bool speedLocal = baud == kLocalBaud;
  switch (when) {
    case LocalWhen::Speed:
      break;
    case LocalWhen::Port:
      if (!portLocal) return LocalBy::NotLocal;
      break;
    case LocalWhen::Either:
      if (!speedLocal && !portLocal) return LocalBy::NotLocal;
      break;
  }
  if (speedLocal) return LocalBy::Speed;
  if (when == LocalWhen::Speed) return LocalBy::NotLocal;
  baud = kLocalBaud;
  return LocalBy::Port;
}

// Which line the call's time is read from, or 0 when it comes from the clock.
int CallTimeLine(CallTimeSource source) {
  switch (source) {
    case CallTimeSource::Line45:
      break;
    case CallTimeSource::Line44:
      return kThisCallTimeLine;
    case CallTimeSource::Clock:
      return 0;
  }
  return kCallTimeLine;
}

// Whether the file ends where the original 31-line form may: before line
// `next` of 32 to 44, when the host options expect that form (MaximusNG's
// included).
bool EndsAsOriginalForm(DropLines& lines, int next, const HostOptions& options) {
  return ReadsAsOriginalForm(static_cast<std::size_t>(next - 1), options) && lines.AtEnd();
}

}  // namespace

std::string InvalidDropFileMessage(std::size_t length) {
  return "Invalid input from DOOR.SYS file. Only got " + NumberText(static_cast<float>(length)) +
         " characters.";
}

std::string DropFilePath(const Settings& settings) {
  return settings.dropFileDir + kDropFileName;
}

std::string CutValueWarning(std::string_view path, const LongValue& value) {
  std::size_t slash = path.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return LongValueWarning(name, value.line, value.length, value.width);
}

std::vector<std::string> HostOptionEffects(const DropFileReading& reading,
                                           const HostOptions& options, std::string_view path,
                                           std::string_view callTime) {
  std::vector<std::string> effects;
  if (reading.local == LocalBy::Port)
    effects.push_back("local: line 1 names port COM0 (LocalWhen)");
  if (reading.fate == CallFate::NotCounted || reading.fate == CallFate::Refused) return effects;
  if (reading.originalForm) {
    effects.push_back(
        "read as the original 31-line form (DropFileLines = 31): lines 48, 49 and 52 as 0");
  }
  std::string time = "\"" + std::string(callTime) + "\"";
  if (reading.callTimeFromClock) {
    effects.push_back("the call's time " + time + " from the clock" +
                      (reading.originalForm ? "" : " (CallTime = clock)"));
  } else if (options.callTime == CallTimeSource::Line44) {
    effects.push_back("the call's time " + time + " from line 44 (CallTime = line44)");
  }
  for (const LongValue& value : reading.cutValues) {
    effects.push_back(CutValueWarning(path, value) + " (LongValues = cut)");
  }
  if (reading.speedLabelled) {
    effects.push_back("the Last Ten speed column shows \"" + reading.caller.baud + "\" (Speed)");
  }
  if (reading.utf8Lines > 0) {
    effects.push_back(std::to_string(reading.utf8Lines) + " line" +
                      (reading.utf8Lines == 1 ? "" : "s") +
                      " of UTF-8 turned into CP437 (DropFileText = utf-8)");
  }
  return effects;
}

std::string ClockCallTime(std::string_view time) {
  return FitCallTime(Cut(time, kCallTimeWidth));
}

std::optional<LocalBy> ReadCallerLocality(FileReader& files, const std::string& path,
                                          const HostOptions& options) {
  DropLines lines(OpenTextOrFail(files, path), options);
  TextLine speed;
  std::string baud;
  try {
    return ReadLocality(lines, options.localWhen, speed, baud);
  } catch (const Failure& failure) {
    if (failure.reason() == kInputPastEnd) return std::nullopt;
    throw;
  }
}

DropFileReading ReadDropFile(FileReader& files, const std::string& path, const Settings& settings,
                             const LockoutList& lockout) {
  const HostOptions& options = settings.host;
  DropLines lines(OpenTextOrFail(files, path), options);
  DropFileReading reading;
  CallerRecord& caller = reading.caller;

  TextLine speed;
  reading.local = ReadLocality(lines, options.localWhen, speed, caller.baud);
  bool local = reading.local != LocalBy::NotLocal;
  if (local && settings.localCallsFlag == kLocalCallsOff) return reading;
  // Every decision takes the speed itself; a label only changes what is shown.
  bool speedReadsZero = ReadNumber(caller.baud) == 0;
  if (!local && speed.trimmedLength <= speed.kept.size()) {
    std::optional<std::string> label = FindSpeedLabel(options.speedLabels, speed.kept);
    if (label) caller.baud = SpeedLabelField(*label);
    reading.speedLabelled = label.has_value();
  }

  // The eight caller-line values are joined into one 93-character line and
  // cut into the fields again; that equals fitting each value into its field
  // as long as the line's length comes out right, so only the length is summed.
  bool cut = options.longValues == LongValueRule::Cut;
  int timeLine = CallTimeLine(options.callTime);
  std::size_t lineLength = 0;
  const CallerLineField* next = std::begin(kCallerLineFields);
  for (int n = kSpeedLine + 1; n <= kDropFileLines; ++n) {
    if (EndsAsOriginalForm(lines, n, options)) {
      reading.originalForm = true;
      break;
    }
    if (n == kMissingLineOf51 && options.dropFileLines == DropFileForm::Lines51) continue;
    if (next != std::end(kCallerLineFields) && n == next->line) {
      bool count = next->fill == FieldFill::SpacesBefore;
      TextLine value = lines.Read(cut && count ? kCutCountKeep : OneMoreThan(next->width));
      if (cut && value.length > next->width) {
        caller.*(next->member) = FitLongValue(value.kept, *next);
        reading.cutValues.push_back({n, value.length, next->width});
        lineLength += next->width;
      } else {
        lineLength += CallerLineShare(value.length, *next);
        caller.*(next->member) = FitCallerValue(value.kept, *next);
      }
      ++next;
    } else if (n == timeLine) {
      caller.callTime = FitCallTime(lines.Read(OneMoreThan(kCallTimeWidth)).kept);
    } else if (n == kPasswordLine && options.dropFileLines == DropFileForm::Maximus) {
      lines.SkipDigestLine();
    } else if (n == kNodeLine) {
      double node = ReadNumber(lines.Read(kNodeKeep).kept);
      reading.node = node >= 1 && node < kMostNodeNumber + 1 ? static_cast<long>(node) : 0;
    } else {
      // Dropped unkept: the caller's password on line 14 is never held.
      lines.Skip();
    }
  }
  // The original form has no kilobytes, messages or call times.
  for (; next != std::end(kCallerLineFields); ++next) {
    caller.*(next->member) = FitCallerValue("0", *next);
    lineLength += next->width;
  }
  reading.callTimeFromClock = reading.originalForm || timeLine == 0;
  reading.utf8Lines = lines.utf8Lines();

  reading.callerLineLength = lineLength;
  if (lineLength != kCallerLineWidth) {
    reading.fate = CallFate::Refused;
  } else if (speedReadsZero) {
    // Local callers, and any whose fitted speed reads as zero (a number
    // starting past the eight characters kept), are never ranked.
    reading.fate = CallFate::ChartOnly;
  } else if (IsLockedOut(caller.name, lockout)) {
    reading.fate = CallFate::ChartOnly;
    reading.lockedOut = true;
  } else {
    reading.fate = CallFate::Ranked;
  }
  return reading;
}

}  // namespace kst3x
