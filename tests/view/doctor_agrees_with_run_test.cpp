// kst3x-view --drop promises what the analyzer will do with a drop file; this
// feeds the same files to both and holds the promise against what the run
// touched.
#include <gtest/gtest.h>

#include <optional>

#include "run/exit_status.h"
#include "run/analyzer.h"
#include "support/board.h"
#include "view/drop_doctor.h"

namespace kst3x {
namespace {

// The run below gets no arguments, so this has to be the path the test board's settings give the
// analyzer; the doctor is handed the same path outright.
constexpr const char* kDropPath = "NODE1\\door.sys";

// Each pass steps past the next CR LF: with "a\r\nb\r\nc\r\n" and a count of 2, end moves to 3 and
// then to 6, which keeps "a\r\nb\r\n". The text must hold at least count line ends, because npos
// plus 2 wraps round to 1. A count of 0 gives an empty file.
std::string FirstLines(const std::string& dos, int count) {
  std::size_t end = 0;
  for (int i = 0; i < count; ++i) end = dos.find("\r\n", end) + 2;
  return dos.substr(0, end);
}

// 25 letters in 32 bytes of UTF-8.
const std::string kUtf8Name =
    "Zo\xC3\xAB \xC5\x81\xC3\xB3\xC5\x9B\xC4\x87 Ma\xC5\x82gorzata K\xC3\xBChne";

// Changes one line and keeps the rest of the remote caller, so a verdict other than ranked comes
// from that line or from the case's settings and lists.
std::string RemoteWith(int line, const std::string& value) {
  std::map<int, std::string> lines = RemoteCaller();
  lines[line] = value;
  return DropFile(lines);
}

// The doctor's status for what a run did to the data directory.
int StatusOfWhatTheRunTouched(const FakeFileSystem& fs) {
  // The order matters: a ranked call is counted in the call-time chart as well, so ksttimes.txt
  // alone would not tell the two apart. The board has to start without either file, or a run that
  // counted nothing would look as if it had.
  if (fs.Exists("DATA\\kstcalls.txt")) return kDropRanked;
  if (fs.Exists("DATA\\ksttimes.txt")) return kDropChartOnly;
  return kDropNotCounted;
}

TEST(DoctorAgreesWithRunTest, TheVerdictIsWhatTheRunDoes) {
  const std::string remote = DropFile(RemoteCaller());
  const std::string local = RemoteWith(2, "0");
  // Several cases sit just either side of a limit. The speed's field is 8 characters wide: after
  // eight blanks 2400 falls outside it and the field reads as zero, while after seven blanks the 2
  // is still inside and the caller is ranked. A name of 26 characters is one more than its 25, a
  // town of 31 one more than its 30, and 51 lines are one short of 52.
  struct Case {
    const char* what;
    std::optional<std::string> drop;  // none: no drop file
    std::string flag;
    std::string lockout;       // the list's content; empty: no list
    int status;                // the doctor's, and what the run's doing maps to
    int exit;                  // the run's
    const char* caller;        // how the doctor's "Caller:" line begins
    std::string options = {};  // option lines after the eleven
  } cases[] = {
      {"remote", remote, "YES", "", kDropRanked, kExitOk, "remote"},
      {"remote, 60 lines", remote + DosLines(std::vector<std::string>(8, "X")), "NO", "",
       kDropRanked, kExitOk, "remote"},
      {"local, counted", local, "YES", "", kDropChartOnly, kExitOk, "local"},
      {"local, NO", local, "NO", "", kDropNotCounted, kExitOk, "local"},
      {"local, NO, 2 lines", FirstLines(local, 2), "NO", "", kDropNotCounted, kExitOk, "local"},
      {"local, flag in lower case", local, "no", "", kDropChartOnly, kExitOk, "local"},
      {"speed after eight blanks", RemoteWith(2, "        2400"), "NO", "", kDropChartOnly, kExitOk,
       "remote"},
      {"speed after seven blanks", RemoteWith(2, "       2400"), "NO", "", kDropRanked, kExitOk,
       "remote"},
      {"locked out", remote, "YES", "SYSOP\r\nJohn Smith\r\n", kDropChartOnly, kExitOk, "remote"},
      {"local and locked out", local, "YES", "JOHN SMITH\r\n", kDropChartOnly, kExitOk, "local"},
      {"26-character name", DropFile(RemoteCaller("ABCDEFGHIJKLMNOPQRSTUVWXYZ")), "YES", "",
       kDropNotCounted, kExitOk, "remote"},
      {"31-character town", RemoteWith(11, std::string(31, 'T')), "YES", "", kDropNotCounted,
       kExitOk, "remote"},
      {"31 lines", FirstLines(remote, 31), "YES", "", kDropNotCounted, kExitFailure, "remote"},
      {"local counted, 51 lines", FirstLines(local, 51), "YES", "", kDropNotCounted, kExitFailure,
       "local"},
      {"1 line", FirstLines(local, 1), "NO", "", kDropNotCounted, kExitFailure, "unknown"},
      {"empty", "", "NO", "", kDropNotCounted, kExitFailure, "unknown"},
      {"no drop file", std::nullopt, "YES", "", kDropUnreadable, kExitFailure, nullptr},
      {"COM0 with a speed, by the port", RemoteWith(1, "COM0:"), "YES", "", kDropChartOnly, kExitOk,
       "local: line 1", "LocalWhen = port"},
      {"COM0 with a speed, by the port, NO", RemoteWith(1, "COM0:"), "NO", "", kDropNotCounted,
       kExitOk, "local: line 1", "LocalWhen = either"},
      // Line 1 longer than its field names no port COM0, however it begins.
      {"COM0 and more past the field, by the port", RemoteWith(1, "COM0:    X"), "YES", "",
       kDropRanked, kExitOk, "remote", "LocalWhen = port"},
      {"COM0 and text far past the field, by the port",
       RemoteWith(1, "COM0:" + std::string(40, ' ') + "1"), "NO", "", kDropRanked, kExitOk,
       "remote", "LocalWhen = port"},
      {"COM0 with blanks after it, by the port", RemoteWith(1, "COM0:" + std::string(40, ' ')),
       "YES", "", kDropChartOnly, kExitOk, "local: line 1", "LocalWhen = port"},
      {"31 lines, original form", FirstLines(remote, 31), "YES", "", kDropRanked, kExitOk, "remote",
       "DropFileLines = 31"},
      {"44 lines, original form expected", FirstLines(remote, 44), "YES", "", kDropNotCounted,
       kExitFailure, "remote", "DropFileLines = 31"},
      {"31-character town, cut", RemoteWith(11, std::string(31, 'T')), "YES", "", kDropRanked,
       kExitOk, "remote", "LongValues = cut"},
      {"UTF-8 name", DropFile(RemoteCaller(kUtf8Name)), "YES", "", kDropRanked, kExitOk, "remote",
       "DropFileText = utf-8"},
      {"UTF-8 name, locked out", DropFile(RemoteCaller(kUtf8Name)), "YES", kUtf8Name + "\r\n",
       kDropChartOnly, kExitOk, "remote", "DropFileText = utf-8"},
      {"a speed's label", remote, "YES", "", kDropRanked, kExitOk, "remote", "Speed 38400 = Local"},
  };
  for (const Case& c : cases) {
    // A new platform for each case, since data files left by an earlier run would be taken for
    // this run's work.
    FakePlatform fake;
    AddBoard(fake.fs, c.flag);
    // Replaces the settings AddBoard made with the same ones plus the option, so the flag has to
    // be passed again.
    if (!c.options.empty()) fake.fs.AddFile("kst3x.cfg", BoardSettings(c.flag) + c.options);
    if (!c.lockout.empty()) fake.fs.AddFile("DATA\\KST3X.LST", c.lockout);
    if (c.drop) fake.fs.AddFile(kDropPath, *c.drop);

    FakeConsole doctorConsole;
    // The doctor goes first on the file system the run will use, so it judges the data as the run
    // will find it. Were it to write statistics itself, the cases that expect no count would fail.
    int status = ExplainDropFile(kDropPath, fake.fs, doctorConsole);
    EXPECT_EQ(status, c.status) << c.what << "\n" << doctorConsole.out;
    if (c.caller) {
      EXPECT_NE(doctorConsole.out.find(std::string("\nCaller: ") + c.caller), std::string::npos)
          << c.what << "\n"
          << doctorConsole.out;
    }

    // The exit status is checked apart from the verdict because the verdict does not settle it:
    // "local, NO, 2 lines" and "31 lines" are both not counted, yet the first run ends well and
    // the second fails.
    EXPECT_EQ(RunAnalyzer({}, fake.platform), c.exit) << c.what;
    int touched = StatusOfWhatTheRunTouched(fake.fs);
    // An unreadable file touches nothing, as a file the run does not count.
    EXPECT_EQ(touched, status == kDropUnreadable ? kDropNotCounted : status) << c.what << "\n"
                                                                             << doctorConsole.out;
  }
}

}  // namespace
}  // namespace kst3x
