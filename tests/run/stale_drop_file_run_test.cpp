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

constexpr std::int64_t kNow = 1'800'000'000;
const char* kDropKey = "/board/NODE1/DOOR.SYS";

class StaleDropFileRunTest : public testing::Test {
 protected:
  StaleDropFileRunTest() {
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

TEST_F(StaleDropFileRunTest, UnderSkipADropFileCountsOnceUntilTheHostWritesANewOne) {
  Options({"SameDropFile = skip"});
  ASSERT_EQ(Call(), kExitOk) << fake.console.err;
  ASSERT_NE(AfterBanner().find("Adding Caller to Last Ten"), std::string::npos);
  std::map<std::string, std::string> counted = fake.fs.files;
  ASSERT_EQ(counted.count("/board/DATA/kstdrop.txt"), 1u);

  EXPECT_EQ(Call(), kExitOk);
  EXPECT_EQ(AfterBanner(), "Drop file already counted: NODE1\\door.sys\n");
  EXPECT_EQ(fake.console.err, "");
  EXPECT_EQ(fake.fs.files, counted);

  std::map<int, std::string> next = RemoteCaller();
  next[16] = "43";
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(next));
  EXPECT_EQ(Call(), kExitOk);
  EXPECT_NE(AfterBanner().find("Adding Caller to Last Ten"), std::string::npos);
  EXPECT_NE(fake.fs.Content("DATA\\kstcalls.txt").find("    43  "), std::string::npos);
}

TEST_F(StaleDropFileRunTest, WithCountOrNoLineARerunCountsAgainAndNoRecordIsKept) {
  for (const char* line : {"SameDropFile = count", "; SameDropFile = skip"}) {
    Options({line});
    fake.fs.files.erase("/board/DATA/ksttimes.txt");
    ASSERT_EQ(Call(), kExitOk);
    ASSERT_EQ(Call(), kExitOk);
    EXPECT_NE(fake.fs.Content("DATA\\ksttimes.txt").find(" 2 "), std::string::npos) << line;
    EXPECT_FALSE(fake.fs.Exists("DATA\\kstdrop.txt")) << line;
  }
}

TEST_F(StaleDropFileRunTest, AnOldDropFileCountsNothing) {
  Options({"DropFileAge = 10"});
  fake.fs.modified[kDropKey] = kNow - 2 * 3600;
  std::map<std::string, std::string> before = fake.fs.files;
  EXPECT_EQ(Call(), kExitOk);
  EXPECT_EQ(AfterBanner(), "Drop file is 120 minutes old: NODE1\\door.sys\n");
  EXPECT_EQ(fake.fs.files, before);

  fake.fs.modified[kDropKey] = kNow - 9 * 60;
  EXPECT_EQ(Call(), kExitOk);
  EXPECT_TRUE(fake.fs.Exists("DATA\\kstlst10.txt"));
}

TEST_F(StaleDropFileRunTest, ARerunAfterALaterFailureCountsNothingMore) {
  Options({"SameDropFile = skip"});
  fake.fs.AddDirectory("DATA\\kstmsgs.txt");  // the second ranking file cannot be read
  ASSERT_EQ(Call(), kExitFailure);
  EXPECT_EQ(fake.console.err, "kst3x: Is a directory: DATA\\kstmsgs.txt\n");
  std::string chart = fake.fs.Content("DATA\\ksttimes.txt");
  fake.fs.directories.erase(fake.fs.Key("DATA\\kstmsgs.txt"));

  EXPECT_EQ(Call(), kExitOk);
  EXPECT_EQ(AfterBanner(), "Drop file already counted: NODE1\\door.sys\n");
  EXPECT_EQ(fake.fs.Content("DATA\\ksttimes.txt"), chart);
  EXPECT_FALSE(fake.fs.Exists("DATA\\kstmsgs.txt"));

  // A failure before the chart remembers nothing: the rerun counts the call.
  fake.fs.files.erase(fake.fs.Key("DATA\\kstdrop.txt"));
  fake.fs.files.erase(fake.fs.Key("DATA\\ksttimes.txt"));
  fake.fs.AddDirectory("DATA\\ksttimes.txt");
  ASSERT_EQ(Call(), kExitFailure);
  EXPECT_FALSE(fake.fs.Exists("DATA\\kstdrop.txt"));
}

TEST_F(StaleDropFileRunTest, TheDryRunAndTheDoctorSayTheDropFileWouldBeSkipped) {
  Options({"SameDropFile = skip", "DropFileAge = 30"});
  ASSERT_EQ(Call(), kExitOk);
  std::map<std::string, std::string> counted = fake.fs.files;
  EXPECT_EQ(Call({"--dry-run"}), kExitOk);
  EXPECT_NE(fake.console.out.find("Caller: would be skipped, counting nothing: Drop file already "
                                  "counted: NODE1\\door.sys\n"),
            std::string::npos)
      << fake.console.out;
  EXPECT_EQ(fake.fs.files, counted);
  FakeConsole doctor;
  EXPECT_EQ(ExplainDropFile("NODE1\\door.sys", fake.fs, doctor, "kst3x.cfg", kNow),
            kDropNotCounted);
  EXPECT_NE(doctor.out.find("Verdict: would be skipped, counting nothing: the analyzer prints "
                            "\"Drop file already counted: NODE1\\door.sys\"\n"),
            std::string::npos)
      << doctor.out;

  fake.fs.files.erase(fake.fs.Key("DATA\\kstdrop.txt"));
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
  fake.fs.modified[kDropKey] = kNow;
  EXPECT_EQ(ExplainDropFile("NODE1\\door.sys", fake.fs, doctor, "kst3x.cfg", kNow), kDropRanked);
}

TEST_F(StaleDropFileRunTest, ValuesTheOptionsRefuseStopBeforeAnythingIsCounted) {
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
  EXPECT_NE(fake.fs.Content("/dos/drive_c/BBS/DISPLAY/TOP10.BBS").find("C:\\ is the board's"),
            std::string::npos);
  EXPECT_NE(AfterBanner().find("Generating /dos/drive_c/BBS\\DISPLAY\\TOP10.BBS\n"),
            std::string::npos);

  fake.fs.AddFile("/dos/drive_c/BBS/NODE2/door.sys", DropFile(RemoteCaller("RAY OLSEN")));
  ASSERT_EQ(Call({"--drop-file", "C:\\BBS\\NODE2"}), kExitOk) << fake.console.err;
  EXPECT_NE(fake.fs.Content("/dos/drive_c/BBS/DATA/kstlst10.txt").find("RAY OLSEN"),
            std::string::npos);
}

}  // namespace
}  // namespace kst3x
