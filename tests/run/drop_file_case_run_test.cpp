// A node folder holding the drop file's name in two cases: the run, the dry
// run and the doctor all read the newest, and say which they did not read.
#include <gtest/gtest.h>

#include "run/analyzer.h"
#include "run/exit_status.h"
#include "support/board.h"
#include "view/drop_doctor.h"

namespace kst3x {
namespace {

constexpr std::int64_t kNow = 1'000'000;

// A board whose NODE1 holds DOOR.SYS of OLD CALLER, changed `oldAge` seconds
// ago, and door.sys of NEW CALLER, `newAge` seconds ago.
void AddTwoDropFiles(FakePlatform& fake, std::int64_t oldAge, std::int64_t newAge) {
  AddBoard(fake.fs);
  fake.fs.AddFile("DATA\\KST3X.LST", "");
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller("OLD CALLER")));
  fake.fs.AddFile("NODE1\\door.sys", DropFile(RemoteCaller("NEW CALLER")));
  fake.fs.modified[fake.fs.Key("NODE1\\DOOR.SYS")] = kNow - oldAge;
  fake.fs.modified[fake.fs.Key("NODE1\\door.sys")] = kNow - newAge;
  fake.clock.seconds = kNow;
}

TEST(DropFileCaseRunTest, TheNewestIsCountedAndTheOtherNamed) {
  struct Case {
    std::int64_t upperAge, lowerAge;
    const char* counted;
    const char* read;
    const char* other;
  } cases[] = {
      {86400 * 3, 30, "NEW CALLER", "door.sys", "DOOR.SYS"},
      {30, 86400 * 3, "OLD CALLER", "DOOR.SYS", "door.sys"},
      {600, 600, "NEW CALLER", "door.sys", "DOOR.SYS"},  // equal: the name of settings line 3
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    AddTwoDropFiles(fake, c.upperAge, c.lowerAge);
    ASSERT_EQ(RunAnalyzer({}, fake.platform), kExitOk) << fake.console.err;
    EXPECT_TRUE(fake.fs.Content("DATA\\kstcalls.txt").starts_with(c.counted)) << c.counted;
    EXPECT_EQ(fake.console.err, std::string("kst3x: warning: reading ") + c.read +
                                    ", the newest of the drop files whose names differ only in"
                                    " case; not read: " +
                                    c.other + "\n");

    FakePlatform dry;
    AddTwoDropFiles(dry, c.upperAge, c.lowerAge);
    RunAnalyzer({"--dry-run"}, dry.platform);
    std::int64_t age = std::min(c.upperAge, c.lowerAge);
    std::string ageText = age == 30 ? "30 seconds ago" : "10 minutes ago";
    EXPECT_NE(dry.console.out.find(std::string("Drop file: NODE1\\") + c.read + ", last changed " +
                                   ageText + "\n  not read: " + c.other +
                                   ", the same name in another case, not newer\n"),
              std::string::npos)
        << dry.console.out;

    FakePlatform doctor;
    AddTwoDropFiles(doctor, c.upperAge, c.lowerAge);
    EXPECT_EQ(ExplainDropFile("NODE1\\door.sys", doctor.fs, doctor.console, "kst3x.cfg", kNow),
              kDropRanked);
    EXPECT_NE(doctor.console.out.find(std::string("Drop file: NODE1\\") + c.read + "\n"),
              std::string::npos)
        << doctor.console.out;
    EXPECT_NE(doctor.console.out.find("  " + std::string("last changed ") + ageText + "\n"),
              std::string::npos)
        << doctor.console.out;
    EXPECT_NE(doctor.console.out.find(std::string("warning: reading ") + c.read), std::string::npos)
        << doctor.console.out;
  }
}

// Only the drop file: a statistics file in two cases keeps the DOS rule.
TEST(DropFileCaseRunTest, OtherFilesKeepTheExactNameFirst) {
  FakePlatform fake;
  AddTwoDropFiles(fake, 100, 200);
  fake.fs.AddFile("DATA\\kstcalls.txt", "");
  fake.fs.AddFile("DATA\\KSTCALLS.TXT", DosLines(std::vector<std::string>(10, "x")));
  fake.fs.modified[fake.fs.Key("DATA\\KSTCALLS.TXT")] = kNow;
  // The exact name, empty, is read and found too short.
  EXPECT_EQ(RunAnalyzer({}, fake.platform), kExitFailure);
  EXPECT_NE(fake.console.err.find("Input past end of file: DATA\\kstcalls.txt"), std::string::npos)
      << fake.console.err;
}

}  // namespace
}  // namespace kst3x
