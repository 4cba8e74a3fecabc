// Whole runs with the option lines that keep a drop file from being counted
// twice or when it is old: what each run prints and writes, a rerun after a
// failure, the dry run's word for it, and the values the options refuse.
#include <gtest/gtest.h>

#include "run/exit_status.h"
#include "run/analyzer.h"
#include "support/board.h"
#include "view/drop_doctor.h"

namespace kst3x {
namespace {

// A fixed time makes the ages in the messages exact. The clock gives it to a run, and the doctor
// gets it as an argument.
constexpr std::int64_t kNow = 1'800'000'000;
// The path in the form the fake uses as a key, needed to set the modification time directly.
const char* kDropKey = "/board/NODE1/DOOR.SYS";

// A board whose caller's drop file was written a minute ago.
struct DropBoard {
  DropBoard() {
    AddBoard(fake.fs);
    fake.fs.AddFile("DATA\\KST3X.LST", "");
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
    fake.clock.seconds = kNow;
    fake.fs.modified[kDropKey] = kNow - 60;
  }
  void Options(const std::vector<std::string>& lines) {
    fake.fs.AddFile("kst3x.cfg", BoardSettings() + DosLines(lines));
  }
  // Runs a call; returns its status and leaves only this run's console.
  int Call(const std::vector<std::string>& args = {}) {
    fake.console = FakeConsole();
    return RunAnalyzer(args, fake.platform);
  }
  // The console after the banner and its two blank lines.
  std::string AfterBanner() const {
    const std::string& out = fake.console.out;
    std::size_t at = out.find(" \n \n");
    return at == std::string::npos ? out : out.substr(at + 4);
  }
  FakePlatform fake;
};

class StaleDropFileRunTest : public testing::Test, public DropBoard {};

TEST_F(StaleDropFileRunTest, UnderSkipADropFileCountsOnceUntilTheHostWritesANewOne) {
  Options({"SameDropFile = skip"});
  ASSERT_EQ(Call(), kExitOk) << fake.console.err;
  ASSERT_NE(AfterBanner().find("Adding Caller to Last Ten"), std::string::npos);
  std::map<std::string, std::string> counted = fake.fs.files;
  // kstdrop.txt is the record of the drop file last counted, and the next run compares against it.
  ASSERT_EQ(counted.count("/board/DATA/kstdrop.txt"), 1u);

  EXPECT_EQ(Call(), kExitOk);
  EXPECT_EQ(AfterBanner(), "Drop file already counted: NODE1\\door.sys\n");
  EXPECT_EQ(fake.console.err, "");
  // A skipped run changes no file at all, not even the record.
  EXPECT_EQ(fake.fs.files, counted);

  std::map<int, std::string> next = RemoteCaller();
  // Field 16 is the caller's number of calls, 42 before. The change makes the drop file a
  // different one, and the new 43 must reach the calls file.
  next[16] = "43";
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(next));
  EXPECT_EQ(Call(), kExitOk);
  EXPECT_NE(AfterBanner().find("Adding Caller to Last Ten"), std::string::npos);
  EXPECT_NE(fake.fs.Content("DATA\\kstcalls.txt").find("    43  "), std::string::npos);
}

TEST_F(StaleDropFileRunTest, WithCountOrNoLineARerunCountsAgainAndNoRecordIsKept) {
  // The second line is commented out and so stands for having no option, which must act like
  // count.
  for (const char* line : {"SameDropFile = count", "; SameDropFile = skip"}) {
    Options({line});
    // Without this the second round would go on from the first round's 2 and end at 4.
    fake.fs.files.erase("/board/DATA/ksttimes.txt");
    ASSERT_EQ(Call(), kExitOk);
    ASSERT_EQ(Call(), kExitOk);
    EXPECT_NE(fake.fs.Content("DATA\\ksttimes.txt").find(" 2 "), std::string::npos) << line;
    EXPECT_FALSE(fake.fs.Exists("DATA\\kstdrop.txt")) << line;
  }
}

TEST_F(StaleDropFileRunTest, AnOldDropFileCountsNothing) {
  Options({"DropFileAge = 10"});
  // 7200 seconds are 120 minutes, over the limit of 10, and the message gives the age in minutes.
  fake.fs.modified[kDropKey] = kNow - 2 * 3600;
  std::map<std::string, std::string> before = fake.fs.files;
  EXPECT_EQ(Call(), kExitOk);
  EXPECT_EQ(AfterBanner(), "Drop file is 120 minutes old: NODE1\\door.sys\n");
  EXPECT_EQ(fake.fs.files, before);

  // Nine minutes are within the limit, so the same file is now counted.
  fake.fs.modified[kDropKey] = kNow - 9 * 60;
  EXPECT_EQ(Call(), kExitOk);
  EXPECT_TRUE(fake.fs.Exists("DATA\\kstlst10.txt"));
}

// The statistics files of a board, for comparing a board with another.
std::map<std::string, std::string> Statistics(const FakeFileSystem& fs) {
  std::map<std::string, std::string> kept;
  for (const auto& [key, content] : fs.files) {
    if (key.starts_with("/board/DATA/kst") && !key.ends_with("kstdrop.txt")) kept[key] = content;
  }
  return kept;
}

// Fails the rename that puts `file` in place, once, with an I/O error (a
// fault no forecast sees); `fired` tells that it did.
void FailRenameOf(FakeFileSystem& fs, const std::string& file, bool& fired) {
  // The log is appended to; every other file is replaced.
  const FsOp put = file == "kstlog.txt" ? FsOp::Append : FsOp::Rename;
  fs.beforeOperation = [&fs, file, put, &fired](FsOp op, const std::string& key) {
    if (op != put || fired || !key.ends_with("/" + file)) return;
    fired = true;
    fs.faults.push_back({put, fs.OperationCount(put) + 1, false, EIO});
  };
}

// A bulletin folder missing: foreseen, so the call is counted nowhere; once
// the folder is made, the rerun counts it once, with skip and with count.
TEST_F(StaleDropFileRunTest, AMissingBulletinFolderFixedAndRerunCountsTheCallOnce) {
  std::map<std::string, std::string> once;
  {
    DropBoard clean;
    clean.Options({});
    ASSERT_EQ(clean.Call(), kExitOk);
    once = Statistics(clean.fake.fs);
  }
  for (const char* line : {"SameDropFile = skip", "SameDropFile = count"}) {
    SCOPED_TRACE(line);
    DropBoard board;
    std::vector<std::string> lines = BoardSettingsLines();
    lines[5] = "GONE\\ULS.BBS";
    board.fake.fs.AddFile("kst3x.cfg", DosLines(lines) + DosLines({line}));
    ASSERT_EQ(board.Call(), kExitFailure);
    EXPECT_EQ(board.fake.console.err, "kst3x: Path not found: GONE\\ULS.BBS\n");
    EXPECT_TRUE(Statistics(board.fake.fs).empty());
    board.fake.fs.AddDirectory("GONE");
    ASSERT_EQ(board.Call(), kExitOk) << board.fake.console.err;
    EXPECT_EQ(Statistics(board.fake.fs), once);
    EXPECT_NE(board.fake.fs.Content("DATA\\ksttimes.txt").find(" 1 "), std::string::npos);
  }
}

// A fault no forecast sees (an I/O error) at each file the run puts in
// place: under skip the rerun does the steps left, says so, and leaves every
// statistics file as one clean run would; a third run skips the call.
TEST_F(StaleDropFileRunTest, UnderSkipARerunAfterAFailureAtAnyFileFinishesTheCall) {
  std::map<std::string, std::string> once;
  {
    DropBoard clean;
    clean.Options({});
    ASSERT_EQ(clean.Call(), kExitOk);
    once = Statistics(clean.fake.fs);
  }
  const char* files[] = {"ksttimes.txt", "TIMES.BBS",  "kstcalls.txt", "TOP10.BBS", "kstmsgs.txt",
                         "kstuls.txt",   "kstdls.txt", "kstlst10.txt", "LAST10.BBS"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    DropBoard board;
    board.Options({"SameDropFile = skip"});
    FakeFileSystem& fs = board.fake.fs;
    bool fired = false;
    FailRenameOf(fs, file, fired);
    ASSERT_EQ(board.Call(), kExitFailure);
    ASSERT_TRUE(fired);
    fs.beforeOperation = nullptr;
    ASSERT_EQ(board.Call(), kExitOk) << board.fake.console.err;
    EXPECT_NE(board.AfterBanner().find("Drop file counted in part, finishing its call: "
                                       "NODE1\\door.sys\n"),
              std::string::npos)
        << board.AfterBanner();
    EXPECT_EQ(Statistics(fs), once);
    EXPECT_EQ(board.Call(), kExitOk);
    EXPECT_EQ(board.AfterBanner(), "Drop file already counted: NODE1\\door.sys\n");
  }
}

// The caller log and the period files go with the Last Ten's step: a stop
// at any of them, the Last Ten saved, leaves a rerun under skip that logs
// the call and folds it into the periods once.
TEST_F(StaleDropFileRunTest, UnderSkipARerunAfterAFailureAtTheLogOrAPeriodFileLogsTheCallOnce) {
  const std::vector<std::string> options = {"CallLog = 30", "Periods = week, month"};
  std::map<std::string, std::string> once;
  {
    DropBoard clean;
    clean.Options(options);
    ASSERT_EQ(clean.Call(), kExitOk);
    once = Statistics(clean.fake.fs);
    ASSERT_EQ(once.count("/board/DATA/kstlog.txt"), 1u);
  }
  std::vector<std::string> withSkip = options;
  withSkip.push_back("SameDropFile = skip");
  for (const char* file : {"kstlog.txt", "kstweek.txt", "kstmonth.txt", "ksttots.txt"}) {
    SCOPED_TRACE(file);
    DropBoard board;
    board.Options(withSkip);
    FakeFileSystem& fs = board.fake.fs;
    bool fired = false;
    FailRenameOf(fs, file, fired);
    ASSERT_EQ(board.Call(), kExitFailure);
    ASSERT_TRUE(fired);
    fs.beforeOperation = nullptr;
    ASSERT_EQ(board.Call(), kExitOk) << board.fake.console.err;
    std::map<std::string, std::string> after = Statistics(fs);
    after.erase("/board/DATA/kstdrop.txt");
    std::map<std::string, std::string> expected = once;
    expected.erase("/board/DATA/kstdrop.txt");
    EXPECT_EQ(after, expected);
  }
}

// An entry without steps, as a record holds it from before steps were
// recorded, reads as a call counted whole.
TEST_F(StaleDropFileRunTest, AnEntryWithoutStepsReadsAsComplete) {
  Options({"SameDropFile = skip"});
  ASSERT_EQ(Call(), kExitOk);
  const std::string record = fake.fs.Content("DATA\\kstdrop.txt");
  // A call counted whole is written as every entry was before steps were recorded.
  ASSERT_GT(record.size(), 16u);
  EXPECT_EQ(record[16], ' ') << record;
  EXPECT_EQ(Call(), kExitOk);
  EXPECT_EQ(AfterBanner(), "Drop file already counted: NODE1\\door.sys\n");
}

TEST_F(StaleDropFileRunTest, TheDryRunAndTheDoctorSayTheDropFileWouldBeSkipped) {
  Options({"SameDropFile = skip", "DropFileAge = 30"});
  ASSERT_EQ(Call(), kExitOk);
  std::map<std::string, std::string> counted = fake.fs.files;
  // The dry run gives the same reason as a real run, still ends with success and must leave every
  // file alone, the record included.
  EXPECT_EQ(Call({"--dry-run"}), kExitOk);
  EXPECT_NE(fake.console.out.find("Caller: would be skipped, counting nothing: Drop file already "
                                  "counted: NODE1\\door.sys\n"),
            std::string::npos)
      << fake.console.out;
  EXPECT_EQ(fake.fs.files, counted);
  FakeConsole doctor;
  // The doctor is called directly with its own console and the time. It answers with a status of
  // its own and quotes the line that a run would print.
  EXPECT_EQ(ExplainDropFile("NODE1\\door.sys", fake.fs, doctor, "kst3x.cfg", kNow),
            kDropNotCounted);
  EXPECT_NE(doctor.out.find("Verdict: would be skipped, counting nothing: the analyzer prints "
                            "\"Drop file already counted: NODE1\\door.sys\"\n"),
            std::string::npos)
      << doctor.out;

  // The record has to go first, or the drop file would still be skipped as already counted and the
  // age would not be the reason shown.
  fake.fs.files.erase(fake.fs.Key("DATA\\kstdrop.txt"));
  // One minute over the limit of 30 is enough.
  fake.fs.modified[kDropKey] = kNow - 31 * 60;
  EXPECT_EQ(Call({"--dry-run"}), kExitOk);
  EXPECT_NE(fake.console.out.find("Caller: would be skipped, counting nothing: Drop file is 31 "
                                  "minutes old: NODE1\\door.sys\n"),
            std::string::npos)
      << fake.console.out;
  doctor = FakeConsole();
  EXPECT_EQ(ExplainDropFile("NODE1\\door.sys", fake.fs, doctor, "kst3x.cfg", kNow),
            kDropNotCounted);
  EXPECT_NE(doctor.out.find("the analyzer prints \"Drop file is 31 minutes old"), std::string::npos)
      << doctor.out;
  // With no record and an age of zero, neither reason to skip applies, so the status turns to
  // ranked.
  fake.fs.modified[kDropKey] = kNow;
  EXPECT_EQ(ExplainDropFile("NODE1\\door.sys", fake.fs, doctor, "kst3x.cfg", kNow), kDropRanked);
}

TEST_F(StaleDropFileRunTest, ValuesTheOptionsRefuseStopBeforeAnythingIsCounted) {
  // The messages quote the value as given, without the spaces around it. "1 hour" is refused as a
  // whole instead of being read as 1, and Drive wants exactly one letter, so both "CD" and an
  // empty name fail.
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"SameDropFile = once", "SameDropFile takes count or skip, not \"once\""},
      {"DropFileAge = -5", "DropFileAge takes a whole number from 0 to 525600, not \"-5\""},
      {"DropFileAge = 1 hour", "DropFileAge takes a whole number from 0 to 525600, not \"1 hour\""},
      {"Drive CD = /dos", "Drive takes a drive letter before \"=\", not \"CD\""},
      {"Drive = /dos", "Drive takes a drive letter before \"=\", not \"\""},
  };
  for (const Case& c : cases) {
    Options({c.line});
    std::map<std::string, std::string> before = fake.fs.files;
    EXPECT_EQ(Call(), kExitFailure) << c.line;
    EXPECT_EQ(fake.console.err, std::string("kst3x: kst3x.cfg line 12: ") + c.message + "\n");
    // The copy was taken after Options wrote the settings, so a match means that the run itself
    // changed nothing.
    EXPECT_EQ(fake.fs.files, before) << c.line;
  }
}

TEST_F(StaleDropFileRunTest, ADriveLetterBoardRunsUnderItsFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "drive letters are the system's own on Windows";
#endif
  fake.fs.AddFile("/dos/drive_c/BBS/NODE1/DOOR.SYS", DropFile(RemoteCaller("MARY JONES")));
  fake.fs.AddDirectory("/dos/drive_c/BBS/DATA");
  fake.fs.AddDirectory("/dos/drive_c/BBS/DISPLAY");
  // The drive line comes last although the paths above it depend on it, so it works for the whole
  // file. "c:bbs\node1" shows that case does not matter and that a path without a slash after the
  // colon starts at the drive's folder.
  fake.fs.AddFile("kst3x.cfg",
                  DosLines({"YES", "C:\\BBS\\DATA", "c:bbs\\node1", "C:\\BBS\\DISPLAY\\TOP10.BBS",
                            "C:\\BBS\\DISPLAY\\MSGS.BBS", "C:\\BBS\\DISPLAY\\ULS.BBS",
                            "C:\\BBS\\DISPLAY\\DLS.BBS", "C:\\BBS\\DISPLAY\\LAST10.BBS",
                            "C:\\BBS\\DISPLAY\\TIMES.BBS", "C:\\ is the board's", "footer",
                            "drive c = /dos/drive_c"}));
  ASSERT_EQ(Call(), kExitOk) << fake.console.err;
  EXPECT_NE(fake.fs.Content("/dos/drive_c/BBS/DATA/kstlst10.txt").find("MARY JONES"),
            std::string::npos);
  EXPECT_TRUE(fake.fs.Exists("/dos/drive_c/BBS/DISPLAY/TIMES.BBS"));
  // The tenth line is text for the bulletin, not a path, so its "C:\" must come through unchanged.
  EXPECT_NE(fake.fs.Content("/dos/drive_c/BBS/DISPLAY/TOP10.BBS").find("C:\\ is the board's"),
            std::string::npos);
  // Only the drive part is replaced, "C:\" by "/dos/drive_c/"; the rest keeps its backslashes when
  // printed.
  EXPECT_NE(AfterBanner().find("Generating /dos/drive_c/BBS\\DISPLAY\\TOP10.BBS\n"),
            std::string::npos);

  fake.fs.AddFile("/dos/drive_c/BBS/NODE2/door.sys", DropFile(RemoteCaller("RAY OLSEN")));
  // The argument goes through the same drive mapping and takes the place of the node folder in the
  // settings. It names a folder, in which the run finds door.sys.
  ASSERT_EQ(Call({"--drop-file", "C:\\BBS\\NODE2"}), kExitOk) << fake.console.err;
  EXPECT_NE(fake.fs.Content("/dos/drive_c/BBS/DATA/kstlst10.txt").find("RAY OLSEN"),
            std::string::npos);
}

}  // namespace
}  // namespace kst3x
