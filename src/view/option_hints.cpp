#include "view/option_hints.h"

#include <algorithm>

#include "text/fields.h"

namespace kst3x {

namespace {

// Speeds that hosts write for every call, whatever the connection.
constexpr std::string_view kConstantSpeeds[] = {"38400", "57600"};

// The result is a view that owns nothing, so the text behind it must outlive it.
std::string_view Trimmed(std::string_view text) {
  return TrimLeftSpaces(TrimRightSpaces(text));
}

// Only these two exact spellings count once blanks are trimmed: "0:00" or "00:00:00" is not taken
// as constant.
bool IsConstantTime(std::string_view text) {
  std::string_view value = Trimmed(text);
  return value == "00:00" || value == "00:01";
}

// The hour of a "h:mm" or "hh:mm" text, or -1.
int HourOf(std::string_view text) {
  text = Trimmed(text);
  // The bound is tested before the character, so an index past the end simply reads as no digit
  // and the checks below need no length tests.
  auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  std::size_t digits = digit(0) ? (digit(1) ? 2 : 1) : 0;
  // "9:05" has one leading digit and "09:05" two; "123:45" fails because its third character is no
  // colon.
  if (digits == 0 || digits >= text.size() || text[digits] != ':') return -1;
  if (!digit(digits + 1) || !digit(digits + 2)) return -1;
  // What follows the minutes is ignored and the hour has no upper limit, so "99:00" gives 99.
  int hour = 0;
  for (std::size_t i = 0; i < digits; ++i) hour = hour * 10 + (text[i] - '0');
  return hour;
}

// Minutes from `time` ("h:mm" or "hh:mm") forward to `clockTime`, across
// midnight when need be; -1 when `time` is none.
int MinutesBefore(std::string_view time, std::string_view clockTime) {
  int hour = HourOf(time);
  // An empty clock text is allowed: substr(0, 5) of it is empty and HourOf then gives -1.
  int clockHour = HourOf(clockTime.substr(0, 5));
  if (hour < 0 || clockHour < 0) return -1;
  // Reads two digits after the colon unchecked, which holds only because HourOf has accepted both
  // texts by now.
  auto minutes = [](std::string_view t) {
    t = Trimmed(t);
    std::size_t colon = t.find(':');
    return (t[colon + 1] - '0') * 10 + (t[colon + 2] - '0');
  };
  int from = hour * 60 + minutes(time);
  int to = clockHour * 60 + minutes(clockTime);
  // The remainder of a negative number is negative in C++, hence the second step. From 23:50 to
  // 00:10 the difference is -1420, plus 1440 gives 20 minutes.
  return ((to - from) % 1440 + 1440) % 1440;
}

// A time of this afternoon or evening written on a 12-hour clock without
// am/pm: its hour is the clock's less twelve (or less thirteen for a call
// that began in the hour before).
bool LooksTwelveHour(std::string_view time, std::string_view clockTime) {
  // With the clock at 14:05, "2:03" matches by twelve and "1:58" by thirteen. A clock hour below
  // 13, or no clock at all, matches nothing.
  int hour = HourOf(time);
  int clockHour = HourOf(clockTime.substr(0, 5));
  return clockHour >= 13 && hour >= 0 && (hour == clockHour - 12 || hour == clockHour - 13);
}

std::string Hint(std::string_view optionLine, std::string_view why) {
  return "\"" + std::string(optionLine) + "\": " + std::string(why);
}

void CallTimeHints(const DropFileSigns& signs, const HostOptions& options,
                   std::vector<std::string>& hints) {
  if (options.callTime != CallTimeSource::Line45 || !signs.callTime) return;
  const std::string& line45 = *signs.callTime;
  bool line44Usable = signs.thisCallTime && HourOf(*signs.thisCallTime) >= 0 &&
                      !IsConstantTime(*signs.thisCallTime) &&
                      !LooksTwelveHour(*signs.thisCallTime, signs.clockTime);
  if (IsConstantTime(line45)) {
    if (line44Usable) {
      hints.push_back(Hint("CallTime = line44", "line 45 is " + std::string(Trimmed(line45)) +
                                                    ", line 44 holds this call's time"));
    } else {
      hints.push_back(Hint("CallTime = clock", "line 45 is " + std::string(Trimmed(line45)) +
                                                   "; the time of the run stands for the call's"));
    }
  } else if (LooksTwelveHour(line45, signs.clockTime)) {
    hints.push_back(Hint("CallTime = clock",
                         "line 45 is " + std::string(Trimmed(line45)) + " while the clock says " +
                             signs.clockTime.substr(0, 5) + ": a 12-hour time without am or pm"));
  } else if (line44Usable && HourOf(line45) >= 0 &&
             MinutesBefore(*signs.thisCallTime, signs.clockTime) <
                 MinutesBefore(line45, signs.clockTime)) {
    // This call began after the previous one, so its time is the nearer one.
    hints.push_back(Hint("CallTime = line44",
                         "line 44 holds " + std::string(Trimmed(*signs.thisCallTime)) +
                             ", which many hosts write for this call; line 45 the previous one"));
  }
}

void FormHints(const DropFileSigns& signs, const HostOptions& options,
               std::vector<std::string>& hints) {
  if (HasOriginalFormLength(signs.lineCount) && options.dropFileLines == DropFileForm::Lines52) {
    hints.push_back(Hint("DropFileLines = 31",
                         "the file has " + std::to_string(signs.lineCount) +
                             " lines, the original form; lines 48, 49 and 52 then read as 0"
                             " and the call's time is the clock's"));
  }
  if (signs.lineCount == static_cast<std::size_t>(kDropFileLines) - 1 &&
      options.dropFileLines != DropFileForm::Lines51) {
    hints.push_back(Hint("DropFileLines = 51",
                         "the file has 51 lines, icy_board's form: line 5 left out, every later"
                         " line one early, its text UTF-8"));
  }
}

void CallerHints(const DropFileSigns& signs, const HostOptions& options,
                 std::vector<std::string>& hints) {
  if (!signs.utf8Lines.empty() && options.dropFileText == DropFileText::Cp437 &&
      options.dropFileLines != DropFileForm::Lines51) {
    const std::vector<int>& n = signs.utf8Lines;
    std::string which =
        n.size() == 1 ? "line " + std::to_string(n[0]) + " is"
                      : "lines " + std::to_string(n[0]) + " and " + std::to_string(n[1]) + " are";
    hints.push_back(Hint("DropFileText = utf-8", which + " UTF-8 text, turned into CP437 then"));
  }
  bool speedLocal = signs.speed && IsLocalSpeed(*signs.speed);
  if (signs.port && IsLocalPort(*signs.port) && signs.speed && !speedLocal &&
      options.localWhen == LocalWhen::Speed) {
    hints.push_back(Hint("LocalWhen = port",
                         "line 1 names port COM0, a local session, while line 2 holds a speed"));
  }
  if (signs.speed && !FindSpeedLabel(options.speedLabels, *signs.speed)) {
    std::string_view speed = Trimmed(*signs.speed);
    if (std::find(std::begin(kConstantSpeeds), std::end(kConstantSpeeds), speed) !=
        std::end(kConstantSpeeds)) {
      hints.push_back(Hint("Speed " + std::string(speed) + " = Telnet",
                           "many hosts write " + std::string(speed) +
                               " for every call; the Last Ten speed column then shows the text"));
    }
  }
  if (!signs.longValues.empty() && options.longValues == LongValueRule::Drop) {
    for (const LongValue& v : signs.longValues) {
      hints.push_back(Hint("LongValues = cut",
                           "line " + std::to_string(v.line) + " is " + std::to_string(v.length) +
                               " characters, " + std::to_string(v.length - v.width) +
                               " more than its field of " + std::to_string(v.width) +
                               "; cut to fit, the call is counted"));
    }
  }
}

}  // namespace

std::vector<std::string> OptionHints(const DropFileSigns& signs, const HostOptions& options) {
  std::vector<std::string> hints;
  CallTimeHints(signs, options, hints);
  FormHints(signs, options, hints);
  CallerHints(signs, options, hints);
  return hints;
}

}  // namespace kst3x
