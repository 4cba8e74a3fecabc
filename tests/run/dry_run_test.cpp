// The dry run on the in-memory platform: the same console as a real run,
// nothing written and no lock, and a report that says what a real run does.
#include "run/dry_run.h"

#include <gtest/gtest.h>

#include "run/exit_status.h"
#include "run/analyzer.h"
#include "support/board.h"
#include "support/seeds.h"

namespace kst3x {
namespace {

// The report: everything after the run's own console text.
std::string Report(const std::string& out) {
  // The newline before the heading belongs to the report, so the expected text starts with an
  // empty line. Without a report the result is empty, and a search in it for an expected line
  // fails.
  std::size_t at = out.find("\nDry run: ");
  return at == std::string::npos ? "" : out.substr(at);
}

// `real` is never run; it is the pattern from which the other three platforms are copied. `dry`
// adds a read-only folder to show a foreseen failure, `healthy` makes a dry run that succeeds, and
// `counted` makes the real run its console is compared with.
TEST(DryRunTest, RunsEveryStepWritingNothingAndReportsIt) {
  FakePlatform real;
  AddBoard(real.fs);
  real.fs.AddFile("kst3x.cfg",
                  BoardSettings() + DosLines({"; options", "LockWait = 5", "Remember the backup",
                                              "lockwait = 0012 ; last wins"}));
  real.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
  real.fs.AddFile("DATA\\KST3X.LST", "");
  // An existing ranking file is replaced, not seeded.
  real.fs.AddFile("DATA\\KSTCALLS.TXT", DosLines(std::vector<std::string>(10, kCallsSeed)));
  // Files and directories are copied, so that the dry run has a board of its own and the pattern
  // stays as it was for the comparison afterwards.
  FakePlatform dry;
  dry.fs.files = real.fs.files;
  dry.fs.directories = real.fs.directories;
  dry.fs.readOnly.insert(dry.fs.Key("BULL"));  // the bulletins' folder takes no new file

  // A dry run writes nothing, yet ends with the status the real run would have.
  EXPECT_EQ(RunAnalyzer({"--dry-run"}, dry.platform), kExitFailure);
  // The whole map is compared, so a file added, changed or removed would show.
  EXPECT_EQ(dry.fs.files, real.fs.files);
  EXPECT_TRUE(dry.locker.locked.empty());
  EXPECT_EQ(dry.console.err,
            "kst3x: warning: kst3x.cfg line 15: LockWait is also set on line 13; this later line "
            "wins\n");
  // The report is compared word for word. The call-time bulletin is the first file that would
  // fail, so it gives the stop; the other five bulletins follow as further problems in the order
  // of the settings. A change in wording or order has to be made here too.
  EXPECT_EQ(Report(dry.console.out),
            "\n"
            "Dry run: nothing was written and no lock was taken.\n"
            "Settings: kst3x.cfg\n"
            "  line  1  local calls         \"YES\"\n"
            "  line  2  data directory      \"DATA\\\"\n"
            "  line  3  drop-file directory \"NODE1\\\"\n"
            "  line  4  Top 10 Callers      \"BULL\\TOP10.BBS\"\n"
            "  line  5  Message Writers     \"BULL\\MSGS.BBS\"\n"
            "  line  6  Uploaders           \"BULL\\ULS.BBS\"\n"
            "  line  7  Downloaders         \"BULL\\DLS.BBS\"\n"
            "  line  8  Last Ten Callers    \"BULL\\LAST10.BBS\"\n"
            "  line  9  Times of Calls      \"BULL\\TIMES.BBS\"\n"
            "  line 10  first footer        \"Footer one\"\n"
            "  line 11  second footer       \"Footer two\"\n"
            "  line 14  ignored, names no option: \"Remember the backup\"\n"
            "  line 15  option LockWait = 0012\n"
            "  warning: kst3x.cfg line 15: LockWait is also set on line 13; this later line wins\n"
            "  and 1 option lines replaced by a later line of the same option\n"
            "Drop file: NODE1\\door.sys, last changed 0 seconds ago\n"
            "Caller: JOHN SMITH: ranked, counted in the chart and the five rankings\n"
            "Files a real run would write, in order:\n"
            "  none: it foresees the failure below and stops before its first write\n"
            "A real run would stop with: kst3x: Permission denied: BULL\\TIMES.BBS\n"
            "Further problems after that point:\n"
            "  kst3x: Permission denied: BULL\\TOP10.BBS\n"
            "  kst3x: Permission denied: BULL\\MSGS.BBS\n"
            "  kst3x: Permission denied: BULL\\ULS.BBS\n"
            "  kst3x: Permission denied: BULL\\DLS.BBS\n"
            "  kst3x: Permission denied: BULL\\LAST10.BBS\n"
            "A full disk, or a disk that fails, cannot be foreseen.\n"
            "A real run would fail (status 255).\n");

  // The console up to the report is a real run's, line for line.
  FakePlatform healthy;
  // Copied without the read-only mark on BULL, so that nothing stands in the way of either run.
  healthy.fs.files = real.fs.files;
  healthy.fs.directories = real.fs.directories;
  EXPECT_EQ(RunAnalyzer({"--dry-run"}, healthy.platform), kExitOk);
  FakePlatform counted;
  counted.fs.files = real.fs.files;
  counted.fs.directories = real.fs.directories;
  EXPECT_EQ(RunAnalyzer({}, counted.platform), kExitOk);
  // The report is cut off at its heading; what is left must equal the whole output of the real
  // run.
  EXPECT_EQ(healthy.console.out.substr(0, healthy.console.out.find("\nDry run: ")),
            counted.console.out);
  // It says "replace" and not "create" because the board already holds this file, stored as
  // KSTCALLS.TXT.
  EXPECT_NE(healthy.console.out.find("  replace DATA\\kstcalls.txt, 730 bytes\n"),
            std::string::npos)
      << healthy.console.out;
  EXPECT_NE(healthy.console.out.find("A real run would end without a failure.\n"),
            std::string::npos);
}

TEST(DryRunTest, ReportsEachWayARunEnds) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string settings;
    std::string drop;  // empty: no drop file
    int status;
    std::string line;  // a line the report holds
  } cases[] = {
      {"reset",
       {"--dry-run", "/RT"},
       BoardSettings(),
       "",
       kExitOk,
       "Reset run: the drop file is not read, only the call-time totals are reset.\n"},
      {"local caller not counted",
       {"--dry-run"},
       BoardSettings("NO"),
       DropFile({{2, "0"}, {10, "SYSOP"}}),
       kExitOk,
       "Caller: not counted: a local caller, and settings line 1 is \"NO\"\n"},
      {"no drop file",
       {"--dry-run"},
       BoardSettings(),
       "",
       kExitFailure,
       "A real run would stop with: kst3x: File not found: NODE1\\door.sys\n"},
      {"wrong option",
       {"--dry-run"},
       BoardSettings() + "LockWait = x\r\n",
       "",
       kExitFailure,
       "A real run would stop with: kst3x: kst3x.cfg line 12: LockWait takes a whole number "
       "from 0 to 3600, not \"x\"\n"},
      {"twins listed",
       {"--dry-run"},
       BoardSettings() + "Formats = ans\r\n",
       DropFile(RemoteCaller()),
       kExitOk,
       "  create  BULL\\TIMES.BBS, 2010 bytes\n  create  BULL\\TIMES.ANS, "},
      {"taken twin name",
       {"--dry-run"},
       BoardSettings() + "Formats = ans\r\nFormatExtension ans = BBS\r\n",
       "",
       kExitFailure,
       "A real run would stop with: kst3x: Twin would overwrite BULL\\TOP10.BBS: "
       "BULL\\TOP10.BBS\n"},
      {"no settings",
       {"--dry-run", "--config", "none.cfg"},
       "",
       "",
       kExitFailure,
       "A real run would stop with: kst3x: File not found: none.cfg\n"},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    AddBoard(fake.fs);
    if (c.settings.empty()) {
      // Empty settings stand for a board without a settings file, so the one AddBoard made is
      // taken away.
      fake.fs.files.erase(fake.fs.Key("kst3x.cfg"));
    } else {
      fake.fs.AddFile("kst3x.cfg", c.settings);
    }
    if (!c.drop.empty()) fake.fs.AddFile("NODE1\\DOOR.SYS", c.drop);
    // Taken after the set-up and before the run, so any difference later is the dry run's doing.
    std::map<std::string, std::string> before = fake.fs.files;
    EXPECT_EQ(RunAnalyzer(c.args, fake.platform), c.status) << c.what;
    // Searched in the report alone, since the console text before it could hold the same words.
    EXPECT_NE(Report(fake.console.out).find(c.line), std::string::npos) << c.what << "\n"
                                                                        << fake.console.out;
    EXPECT_EQ(fake.fs.files, before) << c.what;
  }
}

// Whom the permissions were judged for, by number and by the names the
// system's own user and group files give (a static binary asks no service).
TEST(DryRunTest, NamesTheUserAndGroupsItJudgedFor) {
  // The fake tells the run who it is, and the account files below supply the names. Group 1001 is
  // in no file and stays a bare number; a single group is announced as "group", several as
  // "groups".
  struct Case {
    const char* what;
    // The number -1 goes with an account known by name alone, and the report then shows no number.
    RunIdentity identity;
    std::string line;
  };
  const Case cases[] = {
      {"root, one group without a name",
       {{0, ""}, {{0, ""}, {1001, ""}}},
       "Permissions judged for user 0 (root), groups 0 (root), 1001.\n"},
      {"a user the files do not hold",
       {{4242, ""}, {{100, ""}}},
       "Permissions judged for user 4242, group 100 (users).\n"},
      {"an account by name alone, as Windows tells it",
       {{-1, "BBS"}, {}},
       "Permissions judged for user BBS.\n"},
      {"a system that tells nobody", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform dry;
    AddBoard(dry.fs);
    dry.fs.AddFile("kst3x.cfg", BoardSettings());
    dry.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
    // The comment and the broken line must be passed over without harm to the entries around them.
    dry.fs.AddFile("/etc/passwd",
                   "# the system's users\nroot:x:0:0:root:/root:/bin/sh\n"
                   "bbs:x:10000:100::/srv/bbs:/bin/sh\nbroken line\n");
    dry.fs.AddFile("/etc/group", "root:x:0:\nusers:x:100:bbs\nwheel:x:10:\n");
    dry.fs.identity = c.identity;
    EXPECT_EQ(RunAnalyzer({"--dry-run"}, dry.platform), kExitOk);
    const std::string report = Report(dry.console.out);
    const std::size_t at = report.find("Permissions judged");
    // Cuts the one line out with its line end: the length is the place after the newline less the
    // start. No such line gives an empty string, which is what the last case expects.
    EXPECT_EQ(at == std::string::npos ? "" : report.substr(at, report.find('\n', at) + 1 - at),
              c.line);
  }
}

// The number must equal the whole third field. Looking for 7 passes over the comment line, over
// lp, whose third field is 70 and whose fourth is 7, and ends at uucp.
TEST(DryRunTest, AccountNamesAreFoundByTheWholeNumber) {
  const std::string accounts =
      "# root:x:7:\nnews:x:9:13::/var/spool/news:\nbad\n:x:8:\nlp:x:70:7:\nuucp:x:7";
  EXPECT_EQ(AccountName(accounts, 9), "news");
  EXPECT_EQ(AccountName(accounts, 70), "lp");
  EXPECT_EQ(AccountName(accounts, 7), "uucp");  // a last line without its line end
  EXPECT_EQ(AccountName(accounts, 8), "");      // a line without a name
  EXPECT_EQ(AccountName(accounts, 13), "");     // a group number is no user number
  EXPECT_EQ(AccountName("", 0), "");
}

}  // namespace
}  // namespace kst3x
