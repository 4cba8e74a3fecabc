#include "view/drop_doctor.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/board.h"
#include "view/viewer.h"

namespace kst3x {
namespace {

constexpr const char* kPassword = "SECRETPW";

// The test board's remote caller, with a password on line 14.
std::map<int, std::string> Caller(std::map<int, std::string> changes = {}) {
  // The changes go in last, so a test can replace any line, the password included.
  std::map<int, std::string> lines = RemoteCaller();
  lines[14] = kPassword;
  for (const auto& [n, value] : changes) lines[n] = value;
  return lines;
}

// Cuts just after a line end, so the last line kept is whole and the report's count equals the
// number asked for. The text must have at least that many CR LF pairs.
std::string FirstLines(const std::string& dos, int count) {
  std::size_t end = 0;
  for (int i = 0; i < count; ++i) end = dos.find("\r\n", end) + 2;
  return dos.substr(0, end);
}

// Erases only the CR of each pair, so "a\r\nb" becomes "a\nb" and the number of lines stays the
// same. A CR with no LF after it is left alone. Each pass removes one character, so the loop ends
// when no pair is left.
std::string LfOnly(std::string dos) {
  for (std::size_t at; (at = dos.find("\r\n")) != std::string::npos;) dos.erase(at, 1);
  return dos;
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs `kst3x-view --drop NODE1\DOOR.SYS` on the test board; `flag` is the
// settings' first line, or none for a directory without kst3x.cfg.
Outcome Explain(const std::string& drop, std::optional<std::string> flag,
                const std::string& lockout = "") {
  FakeFileSystem fs;
  // AddBoard writes settings in any case, so a directory without them is made by giving it a
  // stand-by flag here and erasing the file on the next line. The erase goes through Key because
  // the map is searched by the file system's own form of a name.
  AddBoard(fs, flag.value_or("YES"));
  if (!flag) fs.files.erase(fs.Key("kst3x.cfg"));
  // An empty list means no file at all, which the report words differently from a list with names:
  // "not found: taken as empty".
  if (!lockout.empty()) fs.AddFile("DATA\\KST3X.LST", lockout);
  fs.AddFile("NODE1\\DOOR.SYS", drop);
  FakeConsole console;
  int status = RunViewer({"--drop", "NODE1\\DOOR.SYS"}, fs, console, false);
  return {status, console.out, console.err};
}

TEST(DropDoctorTest, ExplainsEachKindOfDropFile) {
  const std::string remote = DropFile(Caller());
  // The shown texts spell out the fields with a dot for each blank. JOHN SMITH is 10 characters
  // and gets 15 dots after it to fill 25; SPRINGFIELD, IL is 15 and gets 15 before it to fill 30.
  // Bytes are shown as their CP437 characters: 94 appears as ö, the two UTF-8 bytes C3 96 as two
  // characters, and an escape byte as an arrow, so it cannot act on the terminal.
  struct Case {
    const char* what;
    std::string drop;
    std::optional<std::string> flag;
    std::string lockout;
    int status;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  } cases[] = {
      {"remote caller",
       remote,
       "YES",
       "",
       kDropRanked,
       {"  52 lines, CR LF line ends\n",
        "  line 1 \"YES\": local callers are counted, in the call-time chart only\n",
        "  lock-out list DATA\\KST3X.LST not found: taken as empty",
        "  the analyzer reads NODE1\\door.sys\n",
        "  line  2  baud              \"38400\" -> \"   38400\"\n",
        "  line 10  name              \"JOHN SMITH\" -> \"JOHN SMITH···············\"\n",
        "  line 11  city              \"SPRINGFIELD, IL\" -> \"···············SPRINGFIELD, IL\"\n",
        "  line 45  callTime          \"21:30\" -> \"21:30\"\n",
        "  line 49  downloadKilobytes \"1200\" -> \"   1200\"\n",
        "Caller: remote: line 2 reads as a speed\n",
        "Verdict: ranked: counted in the call-time chart and in the five rankings\n"},
       {"warning", "COM1"}},
      {"local caller, counted",
       DropFile(Caller({{1, "COM0:"}, {2, "0"}})),
       "YES",
       "",
       kDropChartOnly,
       {"  line  2  baud              \"0\" -> \"   Local\"\n",
        "Caller: local: line 2 reads as zero\n",
        "Verdict: call-time chart only: a local caller is counted there, never ranked\n"},
       {"warning"}},
      {"speed after eight blanks",
       DropFile(Caller({{2, "        2400"}})),
       "NO",
       "",
       kDropChartOnly,
       {"  line  2  baud              \"        2400\" -> \"        \"\n",
        "Verdict: call-time chart only: baud \"        \" reads as zero, so the caller is never "
        "ranked\n"},
       {}},
      {"local caller, NO",
       DropFile(Caller({{2, "0"}})),
       "NO",
       "",
       kDropNotCounted,
       {"  line 1 \"NO\": local callers are not counted at all\n",
        "Verdict: not counted: a local caller, and kst3x.cfg line 1 is NO\n"},
       {}},
      {"local caller, no settings",
       DropFile(Caller({{2, "Local"}})),
       std::nullopt,
       "",
       kDropChartOnly,
       {"Settings: no kst3x.cfg in this directory: local callers taken as counted,\n"
        "  the lock-out list as empty\n",
        "Verdict: call-time chart only"},
       {"lock-out list DATA"}},
      {"locked-out caller",
       remote,
       "YES",
       "SYSOP\r\njohn smith  \r\n",
       kDropChartOnly,
       {"  lock-out list DATA\\KST3X.LST: 2 names\n",
        "Verdict: call-time chart only: the caller is on the lock-out list\n"},
       {}},
      {"31-line file",
       FirstLines(remote, 31),
       "YES",
       "",
       kDropNotCounted,
       {"  31 lines, CR LF line ends\n", "  line 45  callTime          (missing)\n",
        "warning: only 31 lines, where the analyzer reads 52: some hosts write 31 or 51, or "
        "leave a line out so later values shift\n",
        "Verdict: not counted: the file ends before line 32, and the analyzer stops with "
        "\"Input past end of file\" (status 255)\n"},
       {}},
      {"31-line local file, NO",
       FirstLines(DropFile(Caller({{2, "0"}})), 31),
       "NO",
       "",
       kDropNotCounted,
       {"Verdict: not counted: a local caller, and kst3x.cfg line 1 is NO\n"},
       {}},
      {"LF-only file",
       LfOnly(remote),
       "YES",
       "",
       kDropRanked,
       {"  52 lines, LF line ends; the analyzer reads CR LF, LF and CR alike\n", "Verdict: ranked"},
       {"warning"}},
      {"line 45 of 00:01",
       DropFile(Caller({{44, "21:30"}, {45, "00:01"}})),
       "YES",
       "",
       kDropRanked,
       {"warning: line 45 is 00:01, which many hosts write for every call: the call-time chart "
        "would count every call at 00:00\n",
        "warning: line 45 holds the time of the previous call on many hosts; line 44 holds "
        "21:30, and the call-time chart counts line 45\n"},
       {}},
      {"line 44 this call, 45 the last",
       DropFile(Caller({{44, "9:05 PM"}, {45, "18:12"}})),
       "YES",
       "",
       kDropRanked,
       {"line 44 holds 09:05, and"},
       {"PM", "line 45 is"}},
      {"26-character name",
       DropFile(Caller({{10, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}})),
       "YES",
       "",
       kDropNotCounted,
       {"\"ABCDEFGHIJKLMNOPQRSTUVWXYZ\" -> \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"  (26 characters, "
        "longer than its 25)\n",
        "Verdict: not counted: the analyzer prints \"Invalid input from DOOR.SYS file. Only got "
        " 94  characters.\"\n"},
       {}},
      {"UTF-8 name",
       DropFile(Caller({{10, "J\xC3\x96RG M\xC3\x9CLLER"}})),
       "YES",
       "",
       kDropRanked,
       {"\"J├ûRG M├£LLER\"",
        "warning: line 10 is UTF-8 text; the bulletins are CP437 and show its bytes as above\n"},
       {"warning: line 11"}},
      {"CP437 town",
       DropFile(Caller({{11, "K\x94LN"}})),
       "YES",
       "",
       kDropRanked,
       {"\"KöLN\""},
       {"warning"}},
      {"COM0 with a speed",
       DropFile(Caller({{1, "com0"}})),
       "YES",
       "",
       kDropRanked,
       {"warning: line 1 names port COM0, a local session, but line 2 holds a speed: the "
        "analyzer counts this caller as remote\n"},
       {}},
      {"control bytes in a name",
       DropFile(Caller({{10, "BOB\x1B[2J\x07"}})),
       "YES",
       "",
       kDropRanked,
       {"\"BOB←[2J•\""},
       {"\x1B", "\x07"}},
  };
  for (const Case& c : cases) {
    Outcome got = Explain(c.drop, c.flag, c.lockout);
    EXPECT_EQ(got.status, c.status) << c.what << "\n" << got.out;
    // Even a call that is not counted is a proper answer, so the verdict belongs to the output and
    // the error stream stays empty.
    EXPECT_EQ(got.err, "") << c.what;
    EXPECT_EQ(got.out.find(kPassword), std::string::npos) << c.what;
    for (const std::string& text : c.shown) {
      EXPECT_NE(got.out.find(text), std::string::npos) << c.what << ": " << text << "\n" << got.out;
    }
    for (const std::string& text : c.absent) {
      EXPECT_EQ(got.out.find(text), std::string::npos) << c.what << ": " << text << "\n" << got.out;
    }
  }
}

TEST(DropDoctorTest, ShowsOnlyTheLinesTheAnalyzerUses) {
  // Every line holds a marker of its number; only the used ones may show.
  std::map<int, std::string> lines;
  // The closing X keeps the markers apart: without it, L1 would also be found inside L10 to L19.
  for (int n = 1; n <= 52; ++n) lines[n] = "L" + std::to_string(n) + "X";
  // The status is not checked, because these values make no sensible call; what counts is which of
  // them reach the report.
  Outcome got = Explain(DropFile(lines), "YES");
  for (int n = 1; n <= 52; ++n) {
    bool used = n == 2 || n == 10 || n == 11 || n == 16 || n == 28 || n == 29 || n == 45 ||
                n == 48 || n == 49 || n == 52;
    std::string marker = "\"L" + std::to_string(n) + "X\"";
    EXPECT_EQ(got.out.find(marker) != std::string::npos, used) << n << "\n" << got.out;
  }
}

TEST(DropDoctorTest, UnreadableFileOrBadCommandLineGivesStatus3) {
  FakeFileSystem fs;
  AddBoard(fs);
  struct Case {
    std::vector<std::string> args;
    // The beginning of the expected message. Empty leaves the wording open, as for a directory
    // given in place of a file, but some message is still required below.
    std::string err;
  } cases[] = {
      {{"--drop", "NODE1\\DOOR.SYS"}, "kst3x-view: File not found: NODE1\\DOOR.SYS\n"},
      {{"--drop", "NODE1"}, ""},
      {{"--drop"}, "kst3x-view: no file given\n"},
      {{"--drop", "a", "b"}, "kst3x-view: --drop explains one drop file\n"},
      {{"--check", "--drop", "a"}, "kst3x-view: --drop does not go with --html or --check\n"},
      {{"--drop", "a", "--config"}, "kst3x-view: --config needs a value\n"},
  };
  for (const Case& c : cases) {
    FakeConsole console;
    // A faulty command line shares its status with an unreadable file, so a script sees one value
    // for "no verdict".
    EXPECT_EQ(RunViewer(c.args, fs, console, false), kDropUnreadable) << c.args.back();
    EXPECT_EQ(console.out, "") << c.args.back();
    if (!c.err.empty()) {
      EXPECT_EQ(console.err.substr(0, c.err.size()), c.err) << c.args.back();
    }
    EXPECT_NE(console.err, "") << c.args.back();
  }
}

// The settings --config names decide as kst3x.cfg would; a missing one is
// named, and the help points to the dry run for the rest of a set-up.
TEST(DropDoctorTest, ConfigNamesTheSettingsFile) {
  FakeFileSystem fs;
  AddBoard(fs);
  fs.AddDirectory("conf");
  // The named settings say NO while the board's own count local callers, so the same local drop
  // file gets a different verdict depending on which file was read.
  fs.AddFile("conf/node1.cfg", BoardSettings("NO"));
  fs.AddFile("NODE1\\DOOR.SYS", DropFile(Caller({{2, "0"}})));
  // The missing file must not fall back to kst3x.cfg, but the verdict would be chart only either
  // way. Only the settings line tells the two apart, so it is checked beside the status. The cases
  // also put --config both before and after --drop.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* settingsLine;
  } cases[] = {
      {{"--drop", "NODE1\\DOOR.SYS"}, kDropChartOnly, "Settings: kst3x.cfg\n"},
      {{"--drop", "--config", "conf/node1.cfg", "NODE1\\DOOR.SYS"},
       kDropNotCounted,
       "Settings: conf/node1.cfg\n"},
      {{"--config", "conf/none.cfg", "--drop", "NODE1\\DOOR.SYS"},
       kDropChartOnly,
       "Settings: no conf/none.cfg: local callers taken as counted,\n"},
  };
  for (const Case& c : cases) {
    FakeConsole console;
    EXPECT_EQ(RunViewer(c.args, fs, console, false), c.status) << c.args[1];
    // No line start is required, but the line end in the text keeps "kst3x.cfg" from matching a
    // longer name.
    EXPECT_NE(console.out.find(c.settingsLine), std::string::npos) << console.out;
  }
  FakeConsole help;
  RunViewer({"--help"}, fs, help, false);
  EXPECT_NE(help.out.find("kst3x --dry-run"), std::string::npos);
}

}  // namespace
}  // namespace kst3x
