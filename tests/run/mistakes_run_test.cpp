// Mistakes a sysop makes, each through a whole run: a settings file the run
// can read gets one warning naming its line and counts the call once; a
// command line or a path the run cannot use fails before it counts anything.
// No run counts a call twice or loses one.
#include <gtest/gtest.h>

#include "run/analyzer.h"
#include "run/exit_status.h"
#include "support/board.h"

namespace kst3x {
namespace {

struct Mistake {
  const char* what;
  std::map<int, std::string> lines;  // settings lines replaced, by number (12 on: added)
  std::vector<std::string> args;
  int status;
  std::string err;  // the whole of standard error
  int counted;      // calls in the chart afterwards: 1, or 0 when the run failed
};

std::string Warning(int line, const std::string& text) {
  return "kst3x: warning: kst3x.cfg line " + std::to_string(line) + ": " + text + "\n";
}

// The calls the chart holds: the sum of its eight counters.
int ChartCalls(const std::string& chart) {
  int total = 0;
  std::size_t at = 0;
  for (int band = 0; band < 8 && at < chart.size(); ++band) {
    total += std::atoi(chart.c_str() + at);
    at = chart.find('\n', at) + 1;
  }
  return total;
}

TEST(MistakesRunTest, EachMistakeGetsItsWarningOrFailureAndTheCallCountsOnceOrNotAtAll) {
  const Mistake mistakes[] = {
      {"a misspelt option name",
       {{12, "CalTime = clock"}},
       {},
       kExitOk,
       Warning(12, "\"CalTime\" is no option, so this line is ignored; did you mean CallTime?"),
       1},
      {"a colon for the equals sign",
       {{12, "CallTime: clock"}},
       {},
       kExitOk,
       Warning(12,
               "CallTime is written with \":\"; an option line takes \"=\" (CallTime = ...), "
               "so this line is ignored"),
       1},
      {"a semicolon inside a list",
       {{12, "Formats = ANS;html"}},
       {},
       kExitOk,
       Warning(12,
               "the \";\" right after the value starts a comment, so Formats is only \"ANS\"; "
               "separate the values with commas or blanks"),
       1},
      {"an option on a footer line",
       {{10, "Formats = html"}},
       {},
       kExitOk,
       Warning(10,
               "the first footer reads as an option line, but option lines go after line "
               "11: it is the footer"),
       1},
      {"an option given twice",
       {{12, "Formats = ans"}, {13, "Formats = html"}},
       {},
       kExitOk,
       Warning(13, "Formats is also set on line 12; this later line wins"),
       1},
      {"line 1 in lower case",
       {{1, "no"}},
       {},
       kExitOk,
       Warning(1,
               "local calls: \"no\" is not exactly \"NO\", so local callers are counted; "
               "write NO, in capitals, alone"),
       1},
      {"line 1 with a tab before its comment",
       {{1, "NO\t; local calls"}},
       {},
       kExitOk,
       Warning(1,
               "local calls: \"NO<TAB>\" is not exactly \"NO\", so local callers are counted; "
               "write NO, in capitals, alone"),
       1},
      {"a tab before a comment",
       {{11, "Bye\t; the second footer"}},
       {},
       kExitOk,
       Warning(11, "a tab before the \";\" comment stays in the value: \"Bye<TAB>\""),
       1},
      {"-help for --help",
       {},
       {"-help"},
       kExitFailure,
       "kst3x: unknown option -help\nTry 'kst3x --help'.\n",
       0},
      {"-v for --version",
       {},
       {"-v"},
       kExitFailure,
       "kst3x: unknown option -v\nTry 'kst3x --help'.\n",
       0},
      {"-RT for /RT",
       {},
       {"-RT"},
       kExitOk,
       "kst3x: warning: -RT is no option: this is a normal run, counting the call; the reset "
       "is /RT\n",
       1},
      {"a bulletin folder not made",
       {{6, "GONE\\ULS.BBS"}},
       {},
       kExitFailure,
       "kst3x: Path not found: GONE\\ULS.BBS\n",
       0},
      {"a drive letter without a Drive line",
       {{8, "C:\\BBS\\LAST10.BBS"}},
       {},
       kExitFailure,
       std::string("kst3x: ") + kDriveLetterReason + ": C:\\BBS\\LAST10.BBS\n",
       0},
      {"a bulletin name too long for its temporary",
       {{7, "BULL\\" + std::string(250, 'D')}},
       {},
       kExitFailure,
       "kst3x: File name too long: BULL\\" + std::string(250, 'D') + "\n",
       0},
  };
  for (const Mistake& m : mistakes) {
    SCOPED_TRACE(m.what);
    FakePlatform fake;
    AddBoard(fake.fs);
    std::vector<std::string> lines = BoardSettingsLines();
    for (const auto& [number, text] : m.lines) {
      if (number > static_cast<int>(lines.size())) lines.resize(number);
      lines[static_cast<std::size_t>(number - 1)] = text;
    }
    fake.fs.AddFile("kst3x.cfg", DosLines(lines));
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));

    EXPECT_EQ(RunAnalyzer(m.args, fake.platform), m.status);
    EXPECT_EQ(fake.console.err, m.err);
    EXPECT_EQ(ChartCalls(fake.fs.Content("DATA\\ksttimes.txt")), m.counted);
    EXPECT_EQ(fake.fs.Content("DATA\\kstlst10.txt").starts_with("JOHN SMITH"), m.counted == 1);
    EXPECT_EQ(fake.fs.Content("DATA\\kstcalls.txt").starts_with("JOHN SMITH"), m.counted == 1);
  }
}

// A bulletin folder the running user may not write: foreseen like a missing one.
TEST(MistakesRunTest, AnUnwritableBulletinFolderFailsBeforeCounting) {
  FakePlatform fake;
  AddBoard(fake.fs);
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
  fake.fs.readOnly.insert(fake.fs.Key("BULL"));
  EXPECT_EQ(RunAnalyzer({}, fake.platform), kExitFailure);
  EXPECT_EQ(fake.console.err, "kst3x: Permission denied: BULL\\TIMES.BBS\n");
  EXPECT_FALSE(fake.fs.Exists("DATA\\ksttimes.txt"));
}

}  // namespace
}  // namespace kst3x
