/*
 * Works out what each caller gained in a week, month or year by comparing the totals they bring
 * with the ones kept from their last call. TotalsOf reads the totals, GainOf takes the difference,
 * FoldIntoPeriod adds it to a period's figures and PeriodTopTen ranks them. Around that stand
 * three text forms, the call log, the latest totals and the period files, each with a writer and a
 * strict reader. They share fixed-width columns, one order of the six totals and a 16-digit
 * fingerprint, so a change to a writer needs the same change in its reader. Everything works on
 * strings and structures; no file is opened here.
 */
#include "stats/call_periods.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "input/caller_fields.h"
#include "text/number.h"

namespace kst3x {

namespace {

constexpr std::size_t kTownWidth = 30;
constexpr std::size_t kTimeWidth = 5;
constexpr std::size_t kNodeWidth = 5;
constexpr std::size_t kSpeedWidth = 8;
constexpr std::size_t kFingerprintWidth = 16;
// The most that fits kNodeWidth, so a node never widens the column that ParseLogLine finds by
// position.
constexpr long kMostNode = 99999;
// Words::Number accepts the same ten digits at most; raising this limit alone would write totals
// that the readers refuse.
constexpr std::uint64_t kMostTotal = 9999999999;  // ten digits

// A value too long for its column is kept whole and would shift what follows, so LogLine and
// CountColumn cap theirs first.
std::string RightAligned(std::uint64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() >= width) return digits;
  return std::string(width - digits.size(), ' ') + digits;
}

std::string Fitted(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::uint64_t TotalOf(const std::string& field) {
  double value = ReadNumber(field);
  // Negated so that NaN, for which the comparison is false, gives 0 along with zero and negative
  // values.
  if (!(value > 0)) return 0;
  // Capped before the cast, since converting a double beyond the integer's range is undefined. The
  // cast drops a fraction: 12.9 gives 12.
  if (value >= static_cast<double>(kMostTotal)) return kMostTotal;
  return static_cast<std::uint64_t>(value);
}

// Reads the blank-separated words of `text` in turn.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}
  std::optional<std::string_view> Next() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    std::size_t end = text_.find(' ', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view word = text_.substr(pos_, end - pos_);
    pos_ = end;
    return word;
  }
  // Takes plain digits only: from_chars accepts no sign for an unsigned type, and the pointer test
  // refuses a word such as "12x". A refused word is used up all the same.
  std::optional<std::uint64_t> Number() {
    std::optional<std::string_view> word = Next();
    if (!word || word->empty() || word->size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(word->data(), word->data() + word->size(), value);
    if (ec != std::errc() || ptr != word->data() + word->size()) return std::nullopt;
    return value;
  }
  // Uses up a word when there is one, so it has to be the last question put to a Words.
  bool AtEnd() { return !Next().has_value(); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The six totals, one blank between them, after `out`: in place, since the
// files of every caller of a period are written at each call.
void AppendTotals(std::string& out, const CallTotals& t) {
  // The largest 64-bit value has 20 digits, so to_chars cannot run out of room and its error code
  // is not looked at.
  char digits[24];
  bool first = true;
  // The order must match the one in ReadTotals, since position alone tells the six totals apart.
  for (std::uint64_t value :
       {t.calls, t.messages, t.uploads, t.uploadKilobytes, t.downloads, t.downloadKilobytes}) {
    if (!first) out += ' ';
    first = false;
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
  }
}

std::string TotalsText(const CallTotals& t) {
  std::string out;
  AppendTotals(out, t);
  return out;
}

// `text` cut or filled with blanks to `width`, after `out`.
void AppendFitted(std::string& out, std::string_view text, std::size_t width) {
  text = text.substr(0, width);
  out.append(text);
  out.append(width - text.size(), ' ');
}

std::optional<CallTotals> ReadTotals(Words& words) {
  CallTotals t;
  for (std::uint64_t CallTotals::*field :
       {&CallTotals::calls, &CallTotals::messages, &CallTotals::uploads,
        &CallTotals::uploadKilobytes, &CallTotals::downloads, &CallTotals::downloadKilobytes}) {
    std::optional<std::uint64_t> value = words.Number();
    if (!value) return std::nullopt;
    t.*field = *value;
  }
  return t;
}

bool IsFingerprint(std::string_view text) {
  if (text.size() != kFingerprintWidth) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

// Each line of `bytes` without its line end, a last line without one
// included; a Ctrl-Z ends the text, as in every file kst3x reads, unless
// `throughCtrlZ`: the log is only appended to, so a Ctrl-Z a person left in
// it stands before lines that are read all the same.
template <typename Each>
void ForEachLine(std::string_view bytes, Each each, bool throughCtrlZ = false) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    std::string_view line = bytes.substr(start, next - start);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // The whole line holding the Ctrl-Z is dropped, with any text before it.
    if (!throughCtrlZ && line.find('\x1a') != std::string_view::npos) return;
    each(line);
    start = next;
  }
}

std::string FingerprintOrBlank(const std::string& fingerprint) {
  // The zeros keep the field at its full width, so a line without a fingerprint still passes
  // IsFingerprint when read back.
  return fingerprint.empty() ? std::string(kFingerprintWidth, '0') : fingerprint;
}

// Six digits at most for a count, seven for kilobytes: the columns of the
// all-time lines.
std::string CountColumn(std::uint64_t value, std::size_t width) {
  // Capped so that the column cannot widen: 1234567 at width 6 prints as 999999.
  std::uint64_t most = width == 6 ? 999999 : 9999999;
  return RightAligned(std::min(value, most), width);
}

std::uint64_t CountOf(const CallTotals& t, RankingKind kind) {
  switch (kind) {
    case RankingKind::Calls:
      return t.calls;
    case RankingKind::Messages:
      return t.messages;
    case RankingKind::Uploads:
      return t.uploads;
    case RankingKind::Downloads:
      return t.downloads;
    case RankingKind::LastTen:
      break;
  }
  return 0;
}

std::uint64_t KilobytesOf(const CallTotals& t, RankingKind kind) {
  return kind == RankingKind::Uploads ? t.uploadKilobytes : t.downloadKilobytes;
}

}  // namespace

std::string_view PeriodWord(Period period) {
  switch (period) {
    case Period::Week:
      return "week";
    case Period::Month:
      return "month";
    case Period::Year:
      return "year";
  }
  return "";
}

std::string_view PeriodTitle(Period period) {
  switch (period) {
    case Period::Week:
      return "This Week";
    case Period::Month:
      return "This Month";
    case Period::Year:
      return "This Year";
  }
  return "";
}

const char* PeriodFileName(Period period) {
  switch (period) {
    case Period::Week:
      return kWeekFile;
    case Period::Month:
      return kMonthFile;
    case Period::Year:
      return kYearFile;
  }
  return kWeekFile;
}

long LongestDays(Period period) {
  switch (period) {
    case Period::Week:
      return 7;
    case Period::Month:
      return 31;
    case Period::Year:
      return 366;
  }
  return 0;
}

PeriodSpan SpanOf(Period kind, WeekStart weekStart, DayNumber day) {
  switch (kind) {
    case Period::Week: {
      // 01-01-1970, day 0, was a Thursday: three days after a Monday.
      int shift = weekStart == WeekStart::Monday ? 3 : 4;
      // In C++ % keeps the sign of the dividend, so 7 is added and the remainder taken again to
      // bring days before 1970 into 0 to 6. With weeks from Monday, day 0 gives 3 and the span -3
      // to 3; day -5 gives -2, then 5, and the span -10 to -4.
      DayNumber into = ((day + shift) % 7 + 7) % 7;
      return {day - into, day - into + 6};
    }
    case Period::Month: {
      DayNumber start = day - (MonthDayOf(day).day - 1);
      // Going 31 days past the first lands in the next month whatever the length of this one. From
      // 1 February of a 28-day month that is 4 March; stepping back 3 days gives 1 March, so the
      // span ends on 28 February.
      DayNumber next = start + 31;
      next -= MonthDayOf(next).day - 1;
      return {start, next - 1};
    }
    case Period::Year: {
      std::string date = DateText(day);  // "mm-dd-yyyy"
      DayNumber start = *ParseDate("01-01-" + date.substr(6));
      DayNumber end = *ParseDate("12-31-" + date.substr(6));
      return {start, end};
    }
  }
  return {day, day};
}

CallTotals TotalsOf(const CallerRecord& caller) {
  return {TotalOf(caller.totalCalls),     TotalOf(caller.totalMessages),
          TotalOf(caller.totalUploads),   TotalOf(caller.uploadKilobytes),
          TotalOf(caller.totalDownloads), TotalOf(caller.downloadKilobytes)};
}

CallGain GainOf(const std::optional<CallTotals>& latest, const CallTotals& now) {
  CallGain out;
  // With nothing to subtract from, the caller's totals would all count as gained in this period,
  // so a first sighting gains just the present call.
  if (!latest) {
    out.firstSighting = true;
    out.gain.calls = 1;
    return out;
  }
  auto field = [&](std::uint64_t CallTotals::*member) {
    // Subtracting here would wrap round to a huge unsigned gain. Each total is judged alone: calls
    // from 10 to 11 with uploads from 5 to 3 gain 1 call and no uploads, and wentDown is set.
    if (now.*member < (*latest).*member) {
      out.wentDown = true;
    } else {
      out.gain.*member = now.*member - (*latest).*member;
    }
  };
  field(&CallTotals::calls);
  field(&CallTotals::messages);
  field(&CallTotals::uploads);
  field(&CallTotals::uploadKilobytes);
  field(&CallTotals::downloads);
  field(&CallTotals::downloadKilobytes);
  return out;
}

std::string LogLine(const LoggedCall& call) {
  long node = std::clamp(call.node, 0L, kMostNode);
  return DateText(call.date) + " " + Fitted(call.time, kTimeWidth) + " " +
         RightAligned(static_cast<std::uint64_t>(node), kNodeWidth) + " " +
         Fitted(call.name, kNameWidth) + " " + Fitted(call.town, kTownWidth) + " " +
         Fitted(call.speed, kSpeedWidth) + " " + TotalsText(call.totals) + " " +
         FingerprintOrBlank(call.fingerprint) + "\r\n";
}

std::optional<DayNumber> LogLineDate(std::string_view line) {
  if (line.size() < 10) return std::nullopt;
  return ParseDate(line.substr(0, 10));
}

std::optional<LoggedCall> ParseLogLine(std::string_view line) {
  // Date, time, node, then the three fixed fields, each after one blank.
  constexpr std::size_t kTime = 11;
  // Fields are found by position because a name or town can hold blanks itself. The date fills 0
  // to 9, so the time starts at 11, the node at 17 and the name at 23.
  constexpr std::size_t kNode = kTime + kTimeWidth + 1;
  constexpr std::size_t kName = kNode + kNodeWidth + 1;
  constexpr std::size_t kTown = kName + kNameWidth + 1;
  constexpr std::size_t kSpeed = kTown + kTownWidth + 1;
  constexpr std::size_t kRest = kSpeed + kSpeedWidth;
  // Also keeps every index of the loop below, kRest being the highest, inside the line.
  if (line.size() <= kRest) return std::nullopt;
  for (std::size_t at : {kTime - 1, kNode - 1, kName - 1, kTown - 1, kSpeed - 1, kRest}) {
    if (line[at] != ' ') return std::nullopt;
  }
  LoggedCall call;
  std::optional<DayNumber> date = LogLineDate(line);
  if (!date) return std::nullopt;
  call.date = *date;
  call.time = std::string(line.substr(kTime, kTimeWidth));
  Words node(line.substr(kNode, kNodeWidth));
  std::optional<std::uint64_t> nodeNumber = node.Number();
  if (!nodeNumber || !node.AtEnd()) return std::nullopt;
  call.node = static_cast<long>(*nodeNumber);
  // Name, town and speed keep their padding, so the name compares equal to the padded ones of the
  // other two files.
  call.name = std::string(line.substr(kName, kNameWidth));
  call.town = std::string(line.substr(kTown, kTownWidth));
  call.speed = std::string(line.substr(kSpeed, kSpeedWidth));
  Words rest(line.substr(kRest));
  std::optional<CallTotals> totals = ReadTotals(rest);
  std::optional<std::string_view> fingerprint = rest.Next();
  // Anything after the fingerprint voids the line, so two calls run together are not taken for
  // one.
  if (!totals || !fingerprint || !IsFingerprint(*fingerprint) || !rest.AtEnd()) {
    return std::nullopt;
  }
  call.totals = *totals;
  call.fingerprint = std::string(*fingerprint);
  return call;
}

bool TailHoldsFingerprint(std::string_view tail, std::string_view fingerprint) {
  bool found = false;
  // Only complete lines: a torn last one is no call logged.
  std::size_t lastEnd = tail.rfind('\n');
  if (lastEnd == std::string_view::npos) return false;
  ForEachLine(
      tail.substr(0, lastEnd + 1),
      [&](std::string_view line) {
        std::size_t blank = line.rfind(' ');
        // The cheap comparison comes first, so the full parse runs only on a match. The parse then
        // keeps a fragment that merely ends in the same digits from counting as a logged call.
        if (blank != std::string_view::npos && line.substr(blank + 1) == fingerprint &&
            ParseLogLine(line)) {
          found = true;
        }
      },
      true);
  return found;
}

// Names compare byte for byte, and ParseLatestTotals keeps them padded to kNameWidth, so a shorter
// name has to be padded before it is looked up here or in SetLatest.
std::optional<CallTotals> FindLatest(const LatestTotals& latest, std::string_view name) {
  for (const auto& [callerName, totals] : latest.callers) {
    if (callerName == name) return totals;
  }
  return std::nullopt;
}

void SetLatest(LatestTotals& latest, std::string_view name, const CallTotals& totals) {
  for (auto& [callerName, kept] : latest.callers) {
    if (callerName == name) {
      kept = totals;
      return;
    }
  }
  latest.callers.emplace_back(std::string(name), totals);
}

std::string LatestTotalsText(const LatestTotals& latest) {
  std::string out = LatestTotalsHead(latest.fingerprint);
  out.reserve(out.size() + latest.callers.size() * (kNameWidth + 32));
  for (const auto& [name, totals] : latest.callers) AppendLatestLine(out, name, totals);
  return out;
}

std::string LatestTotalsHead(const std::string& fingerprint) {
  return FingerprintOrBlank(fingerprint) + "\r\n";
}

void AppendLatestLine(std::string& out, std::string_view name, const CallTotals& totals) {
  AppendFitted(out, name, kNameWidth);
  out += ' ';
  AppendTotals(out, totals);
  out += "\r\n";
}

// A caller's line can never pass, since it has a blank at kNameWidth and a fingerprint holds none.
bool IsLatestTotalsHead(std::string_view line) {
  return IsFingerprint(line);
}

std::optional<CallTotals> LatestLineTotals(std::string_view line) {
  if (line.size() <= kNameWidth || line[kNameWidth] != ' ') return std::nullopt;
  Words words(line.substr(kNameWidth));
  std::optional<CallTotals> totals = ReadTotals(words);
  if (!totals || !words.AtEnd()) return std::nullopt;
  return totals;
}

LatestTotals ParseLatestTotals(std::string_view bytes) {
  LatestTotals latest;
  // A caller's first line counts; the names seen so far, found without a
  // walk through every caller before.
  std::unordered_set<std::string_view> seen;
  seen.reserve(bytes.size() / 40);  // a caller's line is some 50 bytes
  latest.callers.reserve(bytes.size() / 50);
  bool first = true;
  ForEachLine(bytes, [&](std::string_view line) {
    if (first) {
      first = false;
      // A first line that is no head is not lost: it goes on to be read as a caller's line.
      if (IsLatestTotalsHead(line)) {
        latest.fingerprint = std::string(line);
        return;
      }
    }
    std::optional<CallTotals> totals = LatestLineTotals(line);
    if (!totals) return;
    std::string_view name = line.substr(0, kNameWidth);
    // The set holds views into `bytes`, which outlasts it, while `latest` gets its own copies. A
    // name counts as seen only once its totals have been read, so a damaged line does not block a
    // good one after it.
    if (seen.insert(name).second) latest.callers.emplace_back(std::string(name), *totals);
  });
  return latest;
}

std::string PeriodFileText(const PeriodFigures& figures) {
  // Without a span no callers are written either, and ParsePeriodFile reads such a file back as
  // empty figures.
  if (!figures.span) return FingerprintOrBlank(figures.fingerprint) + "\r\n";
  std::string out = DateText(figures.span->start) + " " + DateText(figures.span->end) + " " +
                    FingerprintOrBlank(figures.fingerprint) + "\r\n";
  out.reserve(out.size() + figures.callers.size() * (kNameWidth + kTownWidth + 44));
  // The callers of a period share few dates: each date's text is made once.
  std::optional<DayNumber> day;
  std::string date;
  for (const PeriodCaller& caller : figures.callers) {
    // An empty optional differs from every day, so the first caller always gets its date made.
    if (day != caller.last) {
      day = caller.last;
      date = DateText(caller.last);
    }
    AppendFitted(out, caller.name, kNameWidth);
    out += ' ';
    AppendFitted(out, caller.town, kTownWidth);
    out += ' ';
    out += date;
    out += ' ';
    AppendTotals(out, caller.gain);
    out += "\r\n";
  }
  return out;
}

PeriodFigures ParsePeriodFile(std::string_view bytes) {
  PeriodFigures figures;
  std::unordered_set<std::string_view> seen;  // the names of the callers kept
  // A caller's line is some 80 bytes, and the callers of a period share few dates.
  seen.reserve(bytes.size() / 64);
  figures.callers.reserve(bytes.size() / 80);
  std::string_view lastText;
  std::optional<DayNumber> lastDay;
  bool first = true;
  bool dropAll = false;
  ForEachLine(bytes, [&](std::string_view line) {
    if (dropAll) return;
    if (first) {
      first = false;
      std::optional<DayNumber> start = LogLineDate(line);
      std::optional<DayNumber> end =
          line.size() >= 21 ? ParseDate(line.substr(11, 10)) : std::nullopt;
      // The head is 10 + 1 + 10 + 1 + 16 = 38 characters, as PeriodFileText writes it. The size is
      // tested first, which keeps the indexes after it inside the line.
      if (line.size() == 38 && line[10] == ' ' && line[21] == ' ' && start && end &&
          *start <= *end && IsFingerprint(line.substr(22))) {
        figures.span = PeriodSpan{*start, *end};
        figures.fingerprint = std::string(line.substr(22));
      } else {
        // Gains without a valid span belong to no known days, so a bad head empties the whole
        // result, whereas a bad caller's line costs only itself. ForEachLine cannot be stopped
        // from inside, hence the flag.
        dropAll = true;
      }
      return;
    }
    constexpr std::size_t kTown = kNameWidth + 1;
    constexpr std::size_t kLast = kTown + kTownWidth + 1;
    constexpr std::size_t kRest = kLast + 10;
    if (line.size() <= kRest || line[kTown - 1] != ' ' || line[kLast - 1] != ' ' ||
        line[kRest] != ' ') {
      return;
    }
    // A date that fails to parse is remembered too: lastDay stays empty, and following lines with
    // the same text are refused without another try.
    if (line.substr(kLast, 10) != lastText) {
      lastText = line.substr(kLast, 10);
      lastDay = ParseDate(lastText);
    }
    Words words(line.substr(kRest));
    std::optional<CallTotals> gain = ReadTotals(words);
    if (!lastDay || !gain || !words.AtEnd()) return;
    if (!seen.insert(line.substr(0, kNameWidth)).second) return;
    figures.callers.push_back({std::string(line.substr(0, kNameWidth)),
                               std::string(line.substr(kTown, kTownWidth)), *gain, *lastDay});
  });
  if (dropAll) return {};
  return figures;
}

void FoldIntoPeriod(PeriodFigures& figures, Period kind, WeekStart weekStart, DayNumber day,
                    const std::string& name, const std::string& town, const CallGain& gain,
                    const std::string& fingerprint) {
  // A day before the span starts a new one just as a day after it does. With a weekly span of days
  // 100 to 106, both 99 and 107 clear the callers and set the span of their own week.
  if (!figures.span || day < figures.span->start || day > figures.span->end) {
    figures.span = SpanOf(kind, weekStart, day);
    figures.callers.clear();
  }
  figures.fingerprint = fingerprint;
  // Padded as ParsePeriodFile leaves the names, so a caller read from the file is found again and
  // not added twice.
  std::string key = Fitted(name, kNameWidth);
  for (PeriodCaller& caller : figures.callers) {
    if (caller.name != key) continue;
    // Town and date are replaced by those of the call being folded, while the gains add up.
    caller.town = Fitted(town, kTownWidth);
    caller.last = day;
    caller.gain.calls += gain.gain.calls;
    caller.gain.messages += gain.gain.messages;
    caller.gain.uploads += gain.gain.uploads;
    caller.gain.uploadKilobytes += gain.gain.uploadKilobytes;
    caller.gain.downloads += gain.gain.downloads;
    caller.gain.downloadKilobytes += gain.gain.downloadKilobytes;
    return;
  }
  figures.callers.push_back({key, Fitted(town, kTownWidth), gain.gain, day});
}

RankingTable PeriodTopTen(const PeriodFigures& figures, RankingKind kind) {
  const RankingKindInfo& info = KindInfo(kind);
  std::vector<const PeriodCaller*> order;
  for (const PeriodCaller& caller : figures.callers) order.push_back(&caller);
  // Stable, so callers with equal counts stay in the order of `figures`, and the same figures
  // always give the same list.
  std::stable_sort(order.begin(), order.end(), [&](const PeriodCaller* a, const PeriodCaller* b) {
    return CountOf(a->gain, kind) > CountOf(b->gain, kind);
  });
  RankingTable table;
  for (int slot = 1; slot <= kRankingSlots; ++slot) {
    std::size_t i = static_cast<std::size_t>(slot - 1);
    // Free slots among the file's lines get the kind's seed line, the slots beyond them a line
    // fitted from empty text.
    if (slot > kRankingFileLines || i >= order.size()) {
      table[slot] = FitRankingLine(slot > kRankingFileLines ? "" : info.seedLine);
      continue;
    }
    const PeriodCaller& caller = *order[i];
    // Both are already padded to their widths by FoldIntoPeriod or ParsePeriodFile, which is what
    // keeps the columns after them in place.
    std::string line = caller.name + caller.town;
    if (info.layout == RankingLayout::Sized) {
      line += " " + CountColumn(CountOf(caller.gain, kind), 6) + " " +
              CountColumn(KilobytesOf(caller.gain, kind), 7) + "k";
    } else {
      std::string date = DateText(caller.last);  // mm-dd-yyyy to mm-dd-yy
      // From "03-14-2025" the first six characters and the last two make "03-14-25".
      line +=
          CountColumn(CountOf(caller.gain, kind), 6) + "  " + date.substr(0, 6) + date.substr(8, 2);
    }
    table[slot] = FitRankingLine(line);
  }
  return table;
}

std::string WentDownWarning(std::string_view name) {
  // Only the trailing filler goes, blanks and \xfa alike; those inside the name stay.
  std::string trimmed(name);
  while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\xfa')) {
    trimmed.pop_back();
  }
  return "a total of " + trimmed +
         " is below the one logged last (a host reset or a name reused); it gains 0";
}

}  // namespace kst3x
