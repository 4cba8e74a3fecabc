/*
 * Checks how a line of settings text becomes an option, is ignored, or is refused with a message.
 * The parser gets its table as a parameter, so most tests use a small one made here and do not
 * depend on the product's options. The last two tests walk the product's own table: its rows must
 * be complete, and landing a default must leave Settings as it started.
 */
#include "input/option_lines.h"

#include <gtest/gtest.h>

#include "input/settings.h"

namespace kst3x {
namespace {

// One row of each kind, so the reader is tried apart from the product's options.
const std::vector<OptionRow>& TestTable() {
  // Static because parse results point at rows (`r.row`), so the table has to outlive each call.
  // Fields a row leaves out keep the defaults of OptionRow: CallTime names no kind and is read as
  // a choice of one value, with nothing allowed before the "=".
  static const std::vector<OptionRow> table = {
      {.name = "CallTime", .values = {"line45", "line44", "clock"}},
      {.name = "Formats",
       .kind = OptionValueKind::ListOf,
       .values = {"ans", "utf8ans", "asc"},
       .defaultValue = "none"},
      {.name = "Speed",
       .argument = OptionArgument::Speed,
       .kind = OptionValueKind::Text,
       .maxLength = 8,
       .valueName = "TEXT",
       .defaultValue = "the speed"},
      {.name = "Drive",
       .argument = OptionArgument::DriveLetter,
       .kind = OptionValueKind::Text,
       .maxLength = 4096,
       .valueName = "PATH",
       .defaultValue = "none"},
      {.name = "FormatExtension",
       .argument = OptionArgument::FormatName,
       .argumentValues = {"ans", "asc"},
       .kind = OptionValueKind::Text,
       .maxLength = 8,
       .valueName = "EXT",
       .defaultValue = "the format's"},
      {.name = "Age",
       .kind = OptionValueKind::Number,
       .minimum = 0,
       .maximum = 600,
       .valueName = "MINUTES"},
  };
  return table;
}

// The first "=" splits the line, so "speed 0300=  My = Mo" keeps "My = Mo" as its value. Names and
// choices ignore letter case and come back in the table's spelling, a drive letter comes back as a
// capital, and a speed keeps its leading zero.
TEST(OptionLineTest, AcceptedLinesAndWhatTheyGive) {
  struct Case {
    std::string text;
    std::string name;
    std::string argument;  // OptionValue::argument
    std::string value;     // OptionValue::text
    // Positions in the row's `values`, in table order and without repeats: "ans asc,ans" gives 0
    // and 2, and so does "asc, ANS".
    std::vector<std::size_t> choices;
    long number;
  } cases[] = {
      {"CallTime = clock", "CallTime", "", "clock", {}, 0},
      {"calltime=CLOCK", "CallTime", "", "clock", {}, 0},
      {"  \tCALLTIME \t=\t Line44", "CallTime", "", "line44", {}, 0},
      {"Formats = asc, ANS", "Formats", "", "asc, ANS", {0, 2}, 0},
      {"Formats = ans asc,ans", "Formats", "", "ans asc,ans", {0, 2}, 0},
      {"Formats =", "Formats", "", "", {}, 0},
      {"Speed 38400 = Telnet", "Speed", "38400", "Telnet", {}, 0},
      {"speed 0300=  My = Mo", "Speed", "0300", "My = Mo", {}, 0},
      {"Drive c = /srv/BBS Dir", "Drive", "C", "/srv/BBS Dir", {}, 0},
      {"FormatExtension ASC = Asc", "FormatExtension", "asc", "Asc", {}, 0},
      {"Age = 600", "Age", "", "600", {}, 600},
      {"Age = 0007", "Age", "", "0007", {}, 7},
  };
  for (const Case& c : cases) {
    OptionLineResult r = ParseOptionLine(c.text, TestTable());
    // Stops the test here if the line was not accepted, since `r.row` is followed next.
    ASSERT_EQ(r.kind, OptionLineResult::Option) << c.text << ": " << r.problem;
    EXPECT_EQ(r.row->name, c.name) << c.text;
    EXPECT_EQ(r.value.argument, c.argument) << c.text;
    EXPECT_EQ(r.value.text, c.value) << c.text;
    EXPECT_EQ(r.value.choices, c.choices) << c.text;
    EXPECT_EQ(r.value.number, c.number) << c.text;
  }
  EXPECT_EQ(ParseOptionLine("CallTime = Clock", TestTable()).value.choice, 2u);
  // `valueText` keeps the value as typed, while `text` holds the table's spelling.
  EXPECT_EQ(ParseOptionLine("CallTime = Clock", TestTable()).valueText, "Clock");
}

// Free text may stand among the options, so a line is ignored unless its first word is exactly an
// option's name and an "=" follows. "CallTimes" is not taken as a longer CallTime, and "Speed
// matters on this board" has no "=".
TEST(OptionLineTest, LinesThatNameNoOptionAreIgnored) {
  for (const char* text :
       {"", "   ", "Anything at all", "CallTimes = clock", "CallTime clock",
        "Speed matters on this board", "= clock", "x CallTime = clock", "Call Time = clock"}) {
    OptionLineResult r = ParseOptionLine(text, TestTable());
    EXPECT_EQ(r.kind, OptionLineResult::Ignored) << text;
  }
}

// Once the name and the "=" are recognised, a mistake is reported instead of ignored. A number too
// large for any integer type gets the same message as 601. A quoted value stops at 60 characters
// plus "...", so the one of 70 cannot flood the message.
TEST(OptionLineTest, WrongArgumentsAndValuesSayWhatTheOptionTakes) {
  std::string longValue(70, 'x');
  struct Case {
    std::string text;
    std::string problem;
  } cases[] = {
      {"CallTime = noon", "CallTime takes line45, line44 or clock, not \"noon\""},
      {"CallTime =", "CallTime takes line45, line44 or clock, not \"\""},
      {"CallTime now = clock", "CallTime takes nothing before \"=\", not \"now\""},
      {"Formats = ans, gif", "Formats takes ans, utf8ans or asc, not \"gif\""},
      {"Speed = Telnet", "Speed takes a speed in digits before \"=\", not \"\""},
      {"Speed 38k = Telnet", "Speed takes a speed in digits before \"=\", not \"38k\""},
      {"Speed 38400 baud = Telnet",
       "Speed takes a speed in digits before \"=\", not \"38400 baud\""},
      {"Speed 38400 = Telnet/IP", "Speed takes a text of 1 to 8 characters, not \"Telnet/IP\""},
      {"Speed 38400 =", "Speed takes a text of 1 to 8 characters, not \"\""},
      {"Drive CD = /srv", "Drive takes a drive letter before \"=\", not \"CD\""},
      {"Drive 1 = /srv", "Drive takes a drive letter before \"=\", not \"1\""},
      {"FormatExtension pcb = PCB",
       "FormatExtension takes a format name (ans or asc) before \"=\", not \"pcb\""},
      {"Age = 601", "Age takes a whole number from 0 to 600, not \"601\""},
      {"Age = -1", "Age takes a whole number from 0 to 600, not \"-1\""},
      {"Age = 99999999999999999999",
       "Age takes a whole number from 0 to 600, not "
       "\"99999999999999999999\""},
      {"Age = 5 minutes", "Age takes a whole number from 0 to 600, not \"5 minutes\""},
      {"Age = " + longValue,
       "Age takes a whole number from 0 to 600, not \"" + std::string(60, 'x') + "...\""},
  };
  for (const Case& c : cases) {
    OptionLineResult r = ParseOptionLine(c.text, TestTable());
    EXPECT_EQ(r.kind, OptionLineResult::Invalid) << c.text;
    EXPECT_EQ(r.problem, c.problem) << c.text;
  }
}

TEST(OptionLineTest, HelpShowsEveryRowWithItsDefault) {
  std::string help = OptionLinesHelp(TestTable());
  // A choice without a written default shows its first value, line45, as the default.
  EXPECT_NE(help.find("  CallTime = line45|line44|clock\n"
                      "                          (default line45)\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("  Age = MINUTES           (0 to 600; default 0)\n"), std::string::npos)
      << help;
  EXPECT_NE(help.find("  Speed SPEED = TEXT      (at most 8 characters; default the speed)\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("  FormatExtension FORMAT = EXT\n"), std::string::npos) << help;
  std::size_t start = 0;
  while (start < help.size()) {
    std::size_t end = help.find('\n', start);
    // Each help line is measured without its newline and has to stay below 80 columns.
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    start = end + 1;
  }
}

TEST(OptionLineTest, ProductRowsAreWellFormed) {
  for (const OptionRow& row : OptionTable()) {
    // The next test calls `land` through this pointer, so a row without one would crash there; the
    // rows of the small table have none and are only parsed.
    EXPECT_NE(row.land, nullptr) << row.name;
    EXPECT_FALSE(row.help.empty()) << row.name;
    EXPECT_FALSE(DefaultText(row).empty()) << row.name;
    // Compares addresses, so two rows with the same name fail here: a lookup can return only one
    // of them.
    EXPECT_EQ(FindOption(OptionTable(), row.name), &row) << row.name;
    // A line is kept only so far; a value that could reach that far could be cut unnoticed.
    EXPECT_LT(row.maxLength, kOptionLineKeep / 2) << row.name;
  }
}

// A row's default is written once, and the member it lands in starts there:
// landing the default as a line would leaves a default Settings, and landing
// another value does not. Rows whose lines each add an entry for their
// argument have no default to land: a board without them has none.
TEST(OptionLineTest, EveryDefaultLandedIsTheDefaultSettings) {
  // Sends a value through the real parser and lands it in fresh Settings. A line that is refused
  // has already failed the test and lands nothing, so `row.land` is called only with a parsed
  // value.
  auto landed = [](const OptionRow& row, const std::string& value) {
    std::string line = std::string(row.name) + " = " + value;
    OptionLineResult read = ParseOptionLine(line, OptionTable());
    EXPECT_EQ(read.kind, OptionLineResult::Option) << line << ": " << read.problem;
    Settings s;
    if (read.kind == OptionLineResult::Option) row.land(s, read.value);
    return s;
  };
  for (const OptionRow& row : OptionTable()) {
    if (row.argument != OptionArgument::None) continue;
    switch (row.kind) {
      case OptionValueKind::OneOf:
        EXPECT_TRUE(landed(row, DefaultText(row)) == Settings{}) << row.name;
        // Needs the last value to differ from the default, so a row with a single choice would
        // fail.
        EXPECT_FALSE(landed(row, std::string(row.values.back())) == Settings{}) << row.name;
        break;
      case OptionValueKind::Number:
        EXPECT_TRUE(landed(row, DefaultText(row)) == Settings{}) << row.name;
        // One above the default must still be within the row's maximum, or the parser refuses the
        // line.
        EXPECT_FALSE(landed(row, std::to_string(row.defaultNumber + 1)) == Settings{}) << row.name;
        break;
      case OptionValueKind::ListOf: {
        // "none" is the empty list, which no line can write.
        Settings none;
        // Lands an empty value directly, going round the parser, because the word "none" would be
        // read as a value.
        row.land(none, OptionValue{});
        EXPECT_TRUE(none == Settings{}) << row.name;
        EXPECT_FALSE(landed(row, std::string(row.values.front())) == Settings{}) << row.name;
        break;
      }
      case OptionValueKind::Text:
      case OptionValueKind::Name: {
        // "none" is the empty text, which no line can write.
        Settings none;
        row.land(none, OptionValue{});
        EXPECT_TRUE(none == Settings{}) << row.name;
        EXPECT_FALSE(landed(row, "X") == Settings{}) << row.name;
        break;
      }
    }
  }
}

}  // namespace
}  // namespace kst3x
