// The check run on what the analyzer itself writes: with footers that hold
// no control byte and no code, every bulletin must come out clean.
#include <gtest/gtest.h>

#include "run/analyzer.h"
#include "support/board.h"
#include "view/check.h"

namespace kst3x {
namespace {

TEST(AnalyzerBulletinsTest, EveryBulletinTheAnalyzerWritesPassesTheCheck) {
  FakePlatform fake;
  AddBoard(fake.fs);
  std::vector<std::string> settings = BoardSettingsLines();
  settings.push_back("HistoryDays = 30");
  settings.push_back("DaysBulletin = BULL\\DAYS.BBS");
  fake.fs.AddFile("kst3x.cfg", DosLines(settings));
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller("MARY JONES")));
  ASSERT_EQ(RunAnalyzer({}, fake.platform), 0) << fake.console.err;
  // A second caller, so the rankings hold more than one counted line.
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller("JOHN SMITH")));
  ASSERT_EQ(RunAnalyzer({}, fake.platform), 0) << fake.console.err;
  // A caller whose name and town hold host codes and a terminal sequence:
  // the rows show them inert, so the check finds nothing in them either.
  std::map<int, std::string> hostile = RemoteCaller("@1F@EVE@CLS@ @a1@\x1B[2J");
  hostile[11] = "@EOF@TOWN@ bob@home";
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(hostile));
  ASSERT_EQ(RunAnalyzer({}, fake.platform), 0) << fake.console.err;
  ASSERT_NE(fake.fs.Content("BULL\\LAST10.BBS").find("EVE"), std::string::npos);

  for (const char* name :
       {"TOP10.BBS", "MSGS.BBS", "ULS.BBS", "DLS.BBS", "LAST10.BBS", "TIMES.BBS", "DAYS.BBS"}) {
    std::string path = std::string("BULL\\") + name;
    std::string bytes = fake.fs.Content(path);
    ASSERT_FALSE(bytes.empty()) << "the analyzer wrote no " << path;
    FileCheck check = CheckDisplayFile(bytes);
    EXPECT_TRUE(check.isBulletin) << path;
    EXPECT_EQ(check.ProblemCount(), 0u) << FormatFileCheck(path, check);
  }
}

}  // namespace
}  // namespace kst3x
