/*
 * Checks how the words of a command line are read and what a run then does with them. The first
 * tests call ParseCommandLine alone and compare the action, the paths, the tail and the error
 * message it returns. The later ones pass the words to RunAnalyzer on a fresh fake platform and
 * look at the exit status, the two console streams and the files left behind. The usage text is
 * checked on its own, against the option names and the width of the screen.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include "run/exit_status.h"
#include "run/analyzer.h"
#include "support/board.h"

namespace kst3x {
namespace {

// Words that are no option are joined with single spaces into the tail. A later --config replaces
// an earlier one, and the word after it is its value even if it looks like an option, as in
// "--config --dry-run". After "--" everything is tail, and help wins over version.
TEST(CommandLineTest, OptionsAreTakenAndTheRestIsTheTail) {
  using A = CommandLine::Action;
  struct Case {
    std::vector<std::string> args;
    A action;
    std::string config;
    std::optional<std::string> dropFile;
    bool dryRun;
    std::string tail;
  } cases[] = {
      {{}, A::Run, "kst3x.cfg", std::nullopt, false, ""},
      {{"/RT"}, A::Run, "kst3x.cfg", std::nullopt, false, "/RT"},
      {{"/rt", "now", "-1", "-x1"}, A::Run, "kst3x.cfg", std::nullopt, false, "/rt now -1 -x1"},
      {{"/help", "/v", "-", "-rT"}, A::Run, "kst3x.cfg", std::nullopt, false, "/help /v - -rT"},
      {{"--dry-run", "/RT"}, A::Run, "kst3x.cfg", std::nullopt, true, "/RT"},
      {{"--config", "conf/node 2.cfg", "/RT"},
       A::Run,
       "conf/node 2.cfg",
       std::nullopt,
       false,
       "/RT"},
      {{"--config=a.cfg", "--config", "b.cfg"}, A::Run, "b.cfg", std::nullopt, false, ""},
      {{"--drop-file", "/tmp/node1"}, A::Run, "kst3x.cfg", "/tmp/node1", false, ""},
      {{"x", "--drop-file=d.sys", "--dry-run"}, A::Run, "kst3x.cfg", "d.sys", true, "x"},
      {{"--config", "--dry-run"}, A::Run, "--dry-run", std::nullopt, false, ""},
      {{"--", "--help", "/RT"}, A::Run, "kst3x.cfg", std::nullopt, false, "--help /RT"},
      {{"/??"}, A::Run, "kst3x.cfg", std::nullopt, false, "/??"},
      {{"--help"}, A::Help, "kst3x.cfg", std::nullopt, false, ""},
      {{"/RT", "-h"}, A::Help, "kst3x.cfg", std::nullopt, false, "/RT"},
      {{"/?"}, A::Help, "kst3x.cfg", std::nullopt, false, ""},
      {{"--version", "--help"}, A::Help, "kst3x.cfg", std::nullopt, false, ""},
      {{"--version"}, A::Version, "kst3x.cfg", std::nullopt, false, ""},
  };
  for (const Case& c : cases) {
    // The words in brackets, such as "[/RT][-h]", tell which case failed and keep words with
    // spaces apart.
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    // Slash words read as on Linux; the Windows reading has its own test.
    CommandLine line = ParseCommandLine(c.args, false);
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.configPath, c.config) << shown;
    EXPECT_EQ(line.dropFile, c.dropFile) << shown;
    EXPECT_EQ(line.dryRun, c.dryRun) << shown;
    EXPECT_EQ(line.tail, c.tail) << shown;
  }
}

// One wrong word spoils the whole line, even next to --help. Long options must match in full and
// in lower case, a switch takes no "=value", and an option that ends the line without its value is
// wrong. The message repeats the word as typed.
TEST(CommandLineTest, UnknownOptionsAndMissingValuesAreWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string wrong;
  } cases[] = {
      {{"--x"}, "unknown option --x"},
      {{"--help", "--colour"}, "unknown option --colour"},
      {{"--dry-run=yes"}, "unknown option --dry-run=yes"},
      {{"--configs", "a"}, "unknown option --configs"},
      {{"/RT", "--config"}, "--config needs a value"},
      {{"--drop-file"}, "--drop-file needs a value"},
      {{"--dry-run", "--drop-file"}, "--drop-file needs a value"},
      {{"--Help"}, "unknown option --Help"},
      {{"-help"}, "unknown option -help"},
      {{"/RT", "-v"}, "unknown option -v"},
      {{"-H"}, "unknown option -H"},
      {{"-RTX"}, "unknown option -RTX"},
  };
  for (const Case& c : cases) {
    // The second argument is left to its default; the one slash word in these cases, "/RT", is
    // tail under both readings.
    CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, CommandLine::Wrong) << c.wrong;
    EXPECT_EQ(line.wrong, c.wrong);
  }
}

// Slash words, as Windows reads them: letters only are options, except the
// reset's words and "/R", which stay the tail; elsewhere all are the tail.
TEST(CommandLineTest, SlashWordsAreOptionsOnlyWhereTheSystemSpellsOptionsSo) {
  // A second slash inside the word, as in "/home/bbs", makes it a path and so tail. The reset's
  // words keep their place in either case of letters, and "--" turns even "/x" into tail.
  struct Case {
    std::vector<std::string> args;
    std::string wrong;  // with slash words; empty: the words are the tail
  } cases[] = {
      {{"/RT"}, ""},
      {{"/rtx"}, ""},
      {{"/R"}, ""},
      {{"/r"}, ""},
      {{"/?"}, ""},
      {{"/x"}, "unknown option /x"},
      {{"/help"}, "unknown option /help"},
      {{"/home/bbs"}, ""},
      {{"/Q"}, "unknown option /Q"},
      {{"--", "/x"}, ""},
  };
  for (const Case& c : cases) {
    // The word under test is the last of each case, so it serves as the name.
    SCOPED_TRACE(c.args.back());
    CommandLine windows = ParseCommandLine(c.args, true);
    EXPECT_EQ(windows.wrong, c.wrong);
    // Compared with Wrong alone, since the words without a message do not all give the same
    // action: "/?" asks for help.
    EXPECT_EQ(windows.action == CommandLine::Wrong, !c.wrong.empty());
    CommandLine elsewhere = ParseCommandLine(c.args, false);
    EXPECT_NE(elsewhere.action, CommandLine::Wrong);
  }
}

// "-RT" counts the call as the tail always did, and says that the reset is "/RT".
TEST(CommandLineTest, DashRtIsANormalRunWithAWarning) {
  // Both spellings bring the same warning, which writes the word in capitals.
  for (const char* word : {"-RT", "-rt"}) {
    FakePlatform fake;
    AddBoard(fake.fs);
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
    EXPECT_EQ(RunAnalyzer({word}, fake.platform), kExitOk);
    EXPECT_EQ(fake.console.err,
              "kst3x: warning: -RT is no option: this is a normal run, counting the call; the "
              "reset is /RT\n");
    // A reset touches just the call-time totals, so this file shows that the call was ranked.
    EXPECT_TRUE(fake.fs.Exists("DATA\\kstlst10.txt"));
  }
}

// --quiet: the same run, nothing on standard output, warnings and failures still on error.
TEST(CommandLineTest, QuietPrintsOnlyOnStandardError) {
  // Two runs on one board: the first warns and succeeds, the second fails, and both must leave
  // standard output empty.
  FakePlatform fake;
  AddBoard(fake.fs);
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
  EXPECT_EQ(RunAnalyzer({"--quiet", "-rt"}, fake.platform), kExitOk);
  EXPECT_EQ(fake.console.out, "");
  EXPECT_NE(fake.console.err.find("warning: -RT"), std::string::npos);
  EXPECT_TRUE(fake.fs.Exists("DATA\\kstlst10.txt"));
  // Cuts the settings to a single line, so that reading the second one runs past the end of the
  // file.
  fake.fs.AddFile("kst3x.cfg", "YES\r\n");
  // A new console drops the first run's warning, so that the text compared below belongs to the
  // second run alone.
  fake.console = FakeConsole();
  EXPECT_EQ(RunAnalyzer({"--quiet"}, fake.platform), kExitFailure);
  EXPECT_EQ(fake.console.out, "");
  EXPECT_EQ(fake.console.err, "kst3x: Input past end of file: kst3x.cfg\n");
}

// Help, version and a wrong command line answer on the console alone: no
// screen clear, no banner, no lock, no file opened.
TEST(CommandLineTest, AnswersThatTouchNothing) {
  // The expected output is given by its beginning, the error text in full. The version line is
  // taken from VersionLine, so a new version needs no change here.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string outStart;
    std::string err;
  } cases[] = {
      {{"--help"}, kExitOk, "Usage: kst3x [--config PATH]", ""},
      {{"-h", "/RT"}, kExitOk, "Usage: kst3x [--config PATH]", ""},
      {{"/?"}, kExitOk, "Usage: kst3x [--config PATH]", ""},
      {{"--version"}, kExitOk, VersionLine() + "\n", ""},
      {{"--x"}, kExitFailure, "", "kst3x: unknown option --x\nTry 'kst3x --help'.\n"},
      {{"-help"}, kExitFailure, "", "kst3x: unknown option -help\nTry 'kst3x --help'.\n"},
      {{"/RT", "--config"},
       kExitFailure,
       "",
       "kst3x: --config needs a value\nTry 'kst3x --help'.\n"},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    AddBoard(fake.fs);
    // The board and its drop file are complete, so a run that went on by mistake would find all it
    // needs and leave entries in the log.
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
    EXPECT_EQ(RunAnalyzer(c.args, fake.platform), c.status) << c.args[0];
    EXPECT_TRUE(fake.console.out.starts_with(c.outStart)) << fake.console.out;
    EXPECT_EQ(fake.console.err, c.err);
    EXPECT_TRUE(fake.fs.log.empty()) << c.args[0];
    EXPECT_TRUE(fake.locker.locked.empty()) << c.args[0];
    for (const ConsoleEvent& e : fake.console.events) {
      EXPECT_NE(e.kind, ConsoleEvent::Clear) << c.args[0];
    }
  }
}

// Splits the text at its line ends and measures each line without the newline: 79 characters pass,
// 80 fail.
TEST(CommandLineTest, UsageNamesEveryOptionAndFitsTheScreen) {
  std::string usage = UsageText();
  for (const char* part : {"--config PATH", "--drop-file PATH", "--dry-run", "--help, -h, /?",
                           "--version", "/RT", "LockWait = SECONDS", "Exit status"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  std::size_t start = 0;
  while (start < usage.size()) {
    std::size_t end = usage.find('\n', start);
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

TEST(CommandLineTest, ConfigNamesTheSettingsFileWhosePathsStayRelativeToHere) {
  FakePlatform fake;
  AddBoard(fake.fs);
  fake.fs.AddDirectory("conf");
  fake.fs.AddFile("conf/node1.cfg", BoardSettings());
  // Without the default settings file, the run can succeed only by reading the one named. The map
  // is keyed by full paths, hence "/board/".
  fake.fs.files.erase("/board/kst3x.cfg");
  EXPECT_EQ(RunAnalyzer({"--config", "conf/node1.cfg", "/RT"}, fake.platform), kExitOk)
      << fake.console.err;
  // The data directory in the settings is relative to the folder the run starts in, not to the
  // folder of the settings file.
  EXPECT_TRUE(fake.fs.Exists("DATA/ksttimes.txt"));
  EXPECT_FALSE(fake.fs.Exists("conf/DATA/ksttimes.txt"));

  // This platform has no "nowhere" folder, and a missing folder is reported as a path not found,
  // not as a missing file.
  FakePlatform missing;
  EXPECT_EQ(RunAnalyzer({"--config=nowhere/k.cfg"}, missing.platform), kExitFailure);
  EXPECT_EQ(missing.console.err, "kst3x: Path not found: nowhere/k.cfg\n");
}

// A host hands over the drop file or the folder it is in; line 3 is then unused.
TEST(CommandLineTest, DropFileNamesTheFileOrItsFolder) {
  // Given a folder, with or without a slash at its end, the run looks for door.sys in it, as the
  // message for "/tmp/empty" shows. A missing file and a missing folder give different messages.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"--drop-file", "/tmp/node7/DOOR.SYS"}, kExitOk, ""},
      {{"--drop-file", "/TMP/Node7"}, kExitOk, ""},
      {{"--drop-file=/tmp/node7/"}, kExitOk, ""},
      {{"--drop-file", "/tmp/node7/other.sys"},
       kExitFailure,
       "kst3x: File not found: /tmp/node7/other.sys\n"},
      {{"--drop-file", "/tmp/empty"}, kExitFailure, "kst3x: File not found: /tmp/empty/door.sys\n"},
      {{"--drop-file", "/tmp/none/door.sys"},
       kExitFailure,
       "kst3x: Path not found: /tmp/none/door.sys\n"},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    AddBoard(fake.fs);  // line 3 names NODE1, which holds no drop file
    fake.fs.AddDirectory("/tmp/node7");
    fake.fs.AddDirectory("/tmp/empty");
    // Stored in mixed case, while the cases ask for "DOOR.SYS" and "/TMP/Node7": both must be
    // found whatever the case of their letters.
    fake.fs.AddFile("/tmp/node7/Door.Sys", DropFile(RemoteCaller("ANN LEE")));
    EXPECT_EQ(RunAnalyzer(c.args, fake.platform), c.status) << c.args.back();
    EXPECT_EQ(fake.console.err, c.err) << c.args.back();
    // The caller's name must be in the ranking file exactly when the run succeeded; a failed run
    // counts nobody.
    EXPECT_EQ(fake.fs.Content("DATA/kstcalls.txt").find("ANN LEE") != std::string::npos,
              c.status == kExitOk)
        << c.args.back();
  }
}

}  // namespace
}  // namespace kst3x
