/*
 * Holds the one table of option rows and turns it into behaviour and text. On reading,
 * ReadOptionLines calls the matched row's `land` with a checked OptionValue, line by line in file
 * order, so a lander for a whole list has to clear what an earlier line set. For help,
 * OptionLinesHelp joins each row's Synopsis and Description and lets Wrapped lay them out in two
 * columns. The rows sit in a function-local static that is built on first use and then shared by
 * every caller. Their words are string_views, so whatever they point to must live as long as the
 * table.
 */
#include "input/option_table.h"

#include <algorithm>
#include <iterator>

#include "input/host_values.h"
#include "input/settings.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// The Formats words: the forms written beside a bulletin, as the form table
// names and orders them, then "json".
std::vector<std::string_view> FormatsWords() {
  // The order matters beyond the help: a ListOf value arrives as indexes into this list, and
  // LandFormats turns them back into words through a second list built here.
  std::vector<std::string_view> words = BesideFormNames();
  words.push_back("json");
  return words;
}

std::string_view DefaultExtensions() {
  // The row keeps only a view of this text, so the string is static; a local one would leave the
  // row's defaultValue dangling once this returns.
  static const std::string text = "the format's own: " + std::string(TwinExtensionList());
  return text;
}

// The line replaces any earlier one: the last line wins.
void LandFormats(Settings& s, const OptionValue& v) {
  static const std::vector<std::string_view> words = FormatsWords();
  // Only the three things this line chooses are reset. The dialects, extensions, Ice and Sauce
  // settings in the same struct belong to other rows, so those lines may stand before or after
  // Formats.
  s.formats.twins.clear();
  s.formats.html = false;
  s.formats.json = false;
  for (std::size_t choice : v.choices) {
    // ChooseForm sets the form a word names and returns false for a word it does not take. "json"
    // is meant to be the one such word, so a new word in FormatsWords that ChooseForm does not
    // know would switch json on.
    if (!ChooseForm(s.formats, words[choice])) s.formats.json = true;
  }
}

// The form's own dialect is the default, which no entry stands for.
void LandPipeDialect(Settings& s, const OptionValue& v) {
  // Erasing, rather than doing nothing, lets a later line naming the first dialect undo an earlier
  // one: choice 1 stores an entry, and choice 0 on a later line removes it again.
  if (v.choice == 0) {
    s.formats.dialects.erase(BulletinFormat::Pipe);
  } else {
    s.formats.dialects[BulletinFormat::Pipe] = v.choice;
  }
}

// The result of FormatNamed is used without a test, which holds because the argument is one of the
// row's argumentValues, the twin form names, by the time a lander runs. A second line for the same
// format overwrites the first, while other formats keep theirs.
void LandFormatExtension(Settings& s, const OptionValue& v) {
  s.formats.extensions[*FormatNamed(v.argument)] = v.text;
}

// A word's index is used as the Period: "week" is 0, "month" 1, "year" 2. The order must therefore
// match that enum, and the number of words must match kPeriodCount, since the index goes straight
// into arrays of that size.
std::vector<std::string_view> PeriodWords() {
  return {"week", "month", "year"};
}

// The four rankings with a count, in the order of the ranking kinds.
std::vector<std::string_view> PeriodRankingWords() {
  // The index of a word is the second subscript of periodBulletins, so the list must stay
  // kPeriodRankingCount long.
  return {"callers", "messages", "uploads", "downloads"};
}

// The line replaces any earlier one: the last line wins.
void LandPeriods(Settings& s, const OptionValue& v) {
  // Clearing first is what drops an earlier line's periods: after "Periods = month,year", a line
  // "Periods = week" leaves just periods[0] set.
  s.periods = {};
  for (std::size_t choice : v.choices) s.periods[choice] = true;
}

// The argument is "PERIOD KIND" as the row spells both words.
void LandPeriodBulletin(Settings& s, const OptionValue& v) {
  static const std::vector<std::string_view> periods = PeriodWords();
  static const std::vector<std::string_view> kinds = PeriodRankingWords();
  std::string_view argument = v.argument;
  // The one blank between the words is the split point: "month uploads" gives "month" and
  // "uploads", so p is 1 and k is 2.
  std::string_view period = argument.substr(0, argument.find(' '));
  std::string_view kind = argument.substr(argument.find(' ') + 1);
  // The search is exact, case included, so it depends on the argument carrying the row's spelling
  // and not the user's. A word outside the list would yield an index one past the end of
  // periodBulletins.
  std::size_t p =
      static_cast<std::size_t>(std::find(periods.begin(), periods.end(), period) - periods.begin());
  std::size_t k =
      static_cast<std::size_t>(std::find(kinds.begin(), kinds.end(), kind) - kinds.begin());
  // The path is stored even if its period is not kept. LoadSettings checks that after the last
  // line, so Periods may come later in the file than PeriodBulletin.
  s.periodBulletins[p][k] = v.text;
}

// The rows. Each default is what a board gets without the line, so a
// settings file without option lines reads as one without options. An
// option is a row here, a member of Settings starting at that default (a
// OneOf row's first value lands as the member's enum's first), and a row of
// the table in docs/options.md; the reader, its messages and --help follow.
const std::vector<OptionRow>& Rows() {
  // Built once, on the first call, and not changed afterwards, so spans from OptionTable and
  // pointers from FindOption stay good for the rest of the run. The designated initializers must
  // follow the member order of OptionRow, and a row that gives no kind is a OneOf.
  static const std::vector<OptionRow> rows = {
      {.name = "LockWait",
       .kind = OptionValueKind::Number,
       .minimum = 0,
       .maximum = 3600,
       .defaultNumber = kDefaultLockWaitSeconds,
       .valueName = "SECONDS",
       .help = "how long a run waits while another node's run has the data folder",
       .land = [](Settings& s, const OptionValue& v) { s.lockWaitSeconds = v.number; }},
      {.name = "SameDropFile",
       .values = {"count", "skip"},
       .help = "skip: a drop file counted before (line 14 aside) counts nothing; "
               "remembered in kstdrop.txt in the data folder",
       .land =
           [](Settings& s, const OptionValue& v) {
             // Tests the index, not the word: 1 is "skip". Reordering the values would swap the
             // two meanings and also change the default, which is the first value.
             s.sameDropFile = v.choice == 1 ? SameDropFile::Skip : SameDropFile::Count;
           }},
      {.name = "LogFile",
       .kind = OptionValueKind::Text,
       .maxLength = 4000,
       .valueName = "PATH",
       .defaultValue = "none",
       .help = "append one line per run to PATH: time, node, caller, fate, files, duration",
       .land = [](Settings& s, const OptionValue& v) { s.logFile = v.text; }},
      {.name = "DropFileAge",
       .kind = OptionValueKind::Number,
       .minimum = 0,
       .maximum = 525600,
       .valueName = "MINUTES",
       .help = "a drop file last changed longer ago counts nothing; 0: no limit",
       .land = [](Settings& s, const OptionValue& v) { s.dropFileAgeMinutes = v.number; }},
      {.name = "Drive",
       .argument = OptionArgument::DriveLetter,
       .kind = OptionValueKind::Text,
       .maxLength = 4000,
       .valueName = "FOLDER",
       .defaultValue = "none",
       .help = "paths on that DOS drive (C:\\BBS, c:bbs) are read under FOLDER, a path "
               "of this system; ignored on Windows",
       .land = [](Settings& s, const OptionValue& v) { s.drives.Set(v.argument[0], v.text); }},
      {.name = "CallTime",
       .values = {"line45", "line44", "clock"},
       .help = "where the call's time comes from, for the chart's band and the Last Ten time"
               " column: drop-file line 45 or 44, or the time of the run",
       .land =
           [](Settings& s, const OptionValue& v) {
             // The index is cast straight to the enum, so the words must stand in the order of its
             // enumerators. The same holds for the other rows that land with a cast.
             s.host.callTime = static_cast<CallTimeSource>(v.choice);
           }},
      {.name = "DropFileLines",
       .values = {"52", "31", "maximus", "51"},
       .help = "31: a drop file of 31 to 43 lines is the original form; lines 48, 49 and 52"
               " read as 0 and the call's time is the clock's; maximus: MaximusNG's 31 lines,"
               " line 14 whatever lies before the last 17; 51: icy_board's, without line 5,"
               " its text UTF-8",
       .land =
           [](Settings& s, const OptionValue& v) {
             // The index is cast, not the number in the word: "52" is 0, "31" is 1, "maximus" is 2
             // and "51" is 3.
             s.host.dropFileLines = static_cast<DropFileForm>(v.choice);
           }},
      {.name = "LongValues",
       .values = {"drop", "cut"},
       .help = "cut: a name, town or count longer than its field is fitted to it, with a"
               " warning, instead of dropping the call",
       .land =
           [](Settings& s, const OptionValue& v) {
             s.host.longValues = static_cast<LongValueRule>(v.choice);
           }},
      {.name = "DropFileText",
       .values = {"cp437", "utf-8"},
       .help = "utf-8: a drop-file or lock-out list line of UTF-8 is turned into CP437 first",
       .land =
           [](Settings& s, const OptionValue& v) {
             s.host.dropFileText = static_cast<DropFileText>(v.choice);
           }},
      {.name = "LocalWhen",
       .values = {"speed", "port", "either"},
       .help = "what shows a local session: a speed of 0 on line 2, port COM0 on line 1, or"
               " either",
       .land = [](Settings& s,
                  const OptionValue& v) { s.host.localWhen = static_cast<LocalWhen>(v.choice); }},
      {.name = "Totals",
       .values = {"drop-file", "highest"},
       .help = "highest: a ranking keeps the higher of the total it holds and the drop file's,"
               " for a host that writes 0 for totals it keeps",
       .land = [](Settings& s,
                  const OptionValue& v) { s.host.totals = static_cast<TotalsRule>(v.choice); }},
      {.name = "Speed",
       .argument = OptionArgument::Speed,
       .kind = OptionValueKind::Text,
       .maxLength = kSpeedLabelWidth,
       .valueName = "TEXT",
       .defaultValue = "the speed",
       .help = "the text the Last Ten speed column shows for calls at that speed",
       .land = [](Settings& s,
                  const OptionValue& v) { s.host.speedLabels[SpeedKey(v.argument)] = v.text; }},
      {.name = "Formats",
       .kind = OptionValueKind::ListOf,
       .values = FormatsWords(),
       .defaultValue = "none",
       .help = "the twins written beside each bulletin, comma- or blank-separated; html: a "
               "web page beside each and index.html beside the call-time bulletin; json: "
               "kst3x.json beside it, rewritten by every run that counts a call and by /RT",
       .land = LandFormats},
      {.name = "Ice",
       .values = {"no", "yes"},
       .help = "mark the ANSI twins for terminals that show backgrounds 8-F bright, not blinking",
       .land = [](Settings& s, const OptionValue& v) { s.formats.ice = v.choice == 1; }},
      {.name = "PipeDialect",
       .values = DialectNames(BulletinFormat::Pipe),
       .help = "how the pipe twins write their codes: as Mystic reads them, WWIV (no |CL: the"
               " ANSI clear), or ViSiON/3 (backgrounds |B0-|B15)",
       .land = LandPipeDialect},
      {.name = "Sauce",
       .values = {"yes", "no"},
       .help = "no: the ANSI twins end without Ctrl-Z and SAUCE record, for WWIV, which shows it",
       .land = [](Settings& s, const OptionValue& v) { s.formats.sauce = v.choice == 0; }},
      {.name = "FormatExtension",
       .argument = OptionArgument::FormatName,
       .argumentValues = FormNames(FormPlace::Twin),
       .kind = OptionValueKind::Name,
       .maxLength = 8,
       .valueName = "EXT",
       .defaultValue = DefaultExtensions(),
       .help = "another extension for a format's twins, without the dot",
       .land = LandFormatExtension},
      {.name = "BoardName",
       .kind = OptionValueKind::Text,
       .maxLength = 75,
       .valueName = "NAME",
       .defaultValue = "the first footer line",
       .help = "the board's name atop the web front page (index.html)",
       .land = [](Settings& s, const OptionValue& v) { s.boardName = v.text; }},
      {.name = "HistoryDays",
       .kind = OptionValueKind::Number,
       .minimum = 0,
       .maximum = kMostHistoryDays,
       .valueName = "DAYS",
       .help = "the dates of calls kept in kstdays.txt in the data folder, for the history by"
               " day; 0: none",
       .land = [](Settings& s, const OptionValue& v) { s.historyDays = v.number; }},
      {.name = "DaysBulletin",
       .kind = OptionValueKind::Text,
       .maxLength = 4000,
       .valueName = "PATH",
       .defaultValue = "none",
       .help = "the Calls per Day bulletin, with the twins Formats asks for; needs HistoryDays",
       .land = [](Settings& s, const OptionValue& v) { s.daysBulletin = v.text; }},
      {.name = "CallLog",
       .kind = OptionValueKind::Number,
       .minimum = 0,
       .maximum = kMostCallLogDays,
       .valueName = "DAYS",
       .help = "the days of calls kept in kstlog.txt in the data folder, one line a call, with"
               " each caller's latest totals in ksttots.txt; 0: no log",
       .land = [](Settings& s, const OptionValue& v) { s.callLogDays = v.number; }},
      {.name = "Periods",
       .kind = OptionValueKind::ListOf,
       .values = PeriodWords(),
       .defaultValue = "none",
       .help = "the calendar periods whose top tens are kept, from what each call gained over"
               " the caller's totals before; needs CallLog",
       .land = LandPeriods},
      {.name = "WeekStart",
       .values = {"monday", "sunday"},
       .help = "the day a week of Periods = week starts on",
       .land =
           [](Settings& s, const OptionValue& v) {
             // Index 1 is "sunday"; the default, "monday", is the first value and also the first
             // enumerator, where Settings starts.
             s.weekStart = v.choice == 1 ? WeekStart::Sunday : WeekStart::Monday;
           }},
      {.name = "PeriodBulletin",
       .argument = OptionArgument::WordPair,
       .argumentValues = PeriodWords(),
       .argumentValues2 = PeriodRankingWords(),
       .kind = OptionValueKind::Text,
       .maxLength = 4000,
       .valueName = "PATH",
       .defaultValue = "none",
       .help = "the period's top ten of that ranking, with the twins Formats asks for; needs"
               " the period in Periods",
       .land = LandPeriodBulletin},
  };
  return rows;
}

std::string_view ArgumentName(OptionArgument argument) {
  // There is no default label, so a compiler that checks enum switches can point out a new
  // argument kind that has no name here. The return after the switch covers a value outside the
  // enum.
  switch (argument) {
    case OptionArgument::None:
      return "";
    case OptionArgument::Speed:
      return "SPEED";
    case OptionArgument::DriveLetter:
      return "LETTER";
    case OptionArgument::FormatName:
      return "FORMAT";
    case OptionArgument::WordPair:
      return "PERIOD KIND";
  }
  return "";
}

std::string Joined(const std::vector<std::string_view>& words, std::string_view between) {
  std::string out;
  for (const std::string_view& word : words) {
    // The separator goes in only once there is text before it, so {"yes", "no"} with "|" gives
    // "yes|no" and an empty list gives an empty string.
    if (!out.empty()) out += between;
    out += word;
  }
  return out;
}

// How a row's line looks: "CallTime = line45|line44|clock".
std::string Synopsis(const OptionRow& row) {
  std::string out(row.name);
  // With an argument the line reads like "PeriodBulletin PERIOD KIND = PATH"; without one the name
  // is followed directly by " = ".
  if (row.argument != OptionArgument::None) {
    out += ' ';
    out += ArgumentName(row.argument);
  }
  out += " = ";
  switch (row.kind) {
    case OptionValueKind::OneOf:
      out += Joined(row.values, "|");
      break;
    case OptionValueKind::ListOf:
      out += Joined(row.values, ",");
      break;
    case OptionValueKind::Number:
    case OptionValueKind::Text:
    case OptionValueKind::Name:
      out += row.valueName;
      break;
  }
  return out;
}

// What a row's help says beyond its line: limits and the default.
std::string Description(const OptionRow& row) {
  std::string out(row.help);
  std::string limits;
  // Each limit ends in "; " so that the default can follow it: LockWait ends in "(0 to 3600;
  // default 30)". A OneOf row adds no limit, as its Synopsis already lists the words, and Ice ends
  // in "(default no)".
  if (row.kind == OptionValueKind::Number) {
    limits = std::to_string(row.minimum) + " to " + std::to_string(row.maximum) + "; ";
  } else if (row.kind == OptionValueKind::Text) {
    limits = "at most " + std::to_string(row.maxLength) + " characters; ";
  } else if (row.kind == OptionValueKind::Name) {
    limits = "1 to " + std::to_string(row.maxLength) + " letters, digits, _ or -; ";
  } else if (row.kind == OptionValueKind::ListOf) {
    limits = "any of them; ";
  }
  if (!out.empty()) out += ' ';
  out += "(" + limits + "default " + DefaultText(row) + ")";
  return out;
}

// `text` in lines of at most 79 columns, the first after `left`, the others
// indented to the same column.
std::string Wrapped(const std::string& left, const std::string& text) {
  // Help text starts after 26 columns, which leaves 53 for it on each line. Widths are counted in
  // bytes, so the columns line up for ASCII text.
  constexpr std::size_t kColumn = 26;
  constexpr std::size_t kWidth = 79;
  std::string out = "  " + left;
  std::size_t used = out.size();
  // At least two blanks must separate the line from its help. "LockWait = SECONDS" uses 20 columns
  // with the indent and gets six blanks of padding; "CallTime = line45|line44|clock" uses 32, so
  // its help starts on the next line. `left` itself is not broken, however long it is.
  if (used + 2 > kColumn) {
    out += "\n";
    used = 0;
  }
  bool lineStarted = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    // The last word has no blank after it. Taking the end of the text puts `start` one past the
    // size, which ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string_view word = std::string_view(text).substr(start, end - start);
    start = end + 1;
    // The extra 1 is the blank before the word: at column 70 a word of 8 still fits, since 70 + 1
    // + 8 is 79, and one of 9 moves down. A break needs a started line, so a word wider than the
    // help column runs over the edge instead of leaving an empty line before it.
    if (lineStarted && used + 1 + word.size() > kWidth) {
      out += "\n";
      used = 0;
      lineStarted = false;
    }
    if (!lineStarted) {
      // The subtraction is unsigned but cannot wrap: `used` is at most 24 on the first line and 0
      // after a break.
      out += std::string(kColumn - used, ' ');
      used = kColumn;
    } else {
      out += ' ';
      ++used;
    }
    out += word;
    used += word.size();
    lineStarted = true;
  }
  return out + "\n";
}

}  // namespace

std::string DefaultText(const OptionRow& row) {
  switch (row.kind) {
    case OptionValueKind::OneOf:
      // A OneOf row has no separate default text, so the word shown is the one whose index is 0.
      // The test keeps front() off an empty list.
      return row.values.empty() ? "" : std::string(row.values.front());
    case OptionValueKind::Number:
      return std::to_string(row.defaultNumber);
    case OptionValueKind::ListOf:
    case OptionValueKind::Text:
    case OptionValueKind::Name:
      break;
  }
  // These kinds show words for the reader of the help, such as "none" or "the speed". They are not
  // values that get landed; an absent line simply leaves the Settings member as it started.
  return std::string(row.defaultValue);
}

std::span<const OptionRow> OptionTable() {
  // The span refers to the static vector itself, so nothing is copied and the rows outlive every
  // caller's use.
  return Rows();
}

const OptionRow* FindOption(std::span<const OptionRow> table, std::string_view name) {
  // An empty name matches nothing, even if a table passed in has a row without a name.
  if (name.empty()) return nullptr;
  std::string wanted = UpperAscii(name);
  for (const OptionRow& row : table) {
    // The pointer leads into the caller's table and is good only as long as that table is. If two
    // rows shared a name, the first would be found.
    if (UpperAscii(row.name) == wanted) return &row;
  }
  return nullptr;
}

// Gives other files the same text OptionLinesHelp prints, since both go through Synopsis.
std::string OptionSynopsis(const OptionRow& row) {
  return Synopsis(row);
}

std::string OptionDescription(const OptionRow& row) {
  return Description(row);
}

std::string OptionLinesHelp(std::span<const OptionRow> table) {
  // The 12 written here is the number ReadOptionLines starts counting from, after the eleven
  // entries of kSettingsLines; the text has to change along with them.
  std::string out =
      "Option lines, from line 12 of the settings file on: \"Name = value\" or\n"
      "\"Name argument = value\", names and values in any case, \";\" starting a\n"
      "comment. A line takes effect when its first word is an option's name and\n"
      "it holds an \"=\"; other lines are ignored. The last line of an option wins.\n"
      "\n";
  // Works on the table passed in, not on Rows(), so rows appear in that table's order and an empty
  // table gives just the paragraph.
  for (const OptionRow& row : table) out += Wrapped(Synopsis(row), Description(row));
  return out;
}

}  // namespace kst3x
