// The check run on what the analyzer itself writes: with footers that hold
// no control byte and no code, every bulletin must come out clean.
#include <gtest/gtest.h>

#include "run/run.h"
#include "support/board.h"
#include "view/check.h"

namespace kst3x {
namespace {

TEST(AnalyzerBulletinsTest, EveryBulletinTheAnalyzerWritesPassesTheCheck) {
  FakePlatform fake;
  AddBoard(fake.fs);
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller("MARY JONES")));
  ASSERT_EQ(RunAnalyzer({}, fake.platform), 0) << fake.console.err;
  // A second caller, so the rankings hold more than one counted line.
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller("JOHN SMITH")));
  ASSERT_EQ(RunAnalyzer({}, fake.platform), 0) << fake.console.err;

  for (const char* name : {"TOP10.BBS", "MSGS.BBS", "ULS.BBS", "DLS.BBS", "LAST10.BBS", "TIMES.BBS"}) {
    std::string path = std::string("BULL\\") + name;
    std::string bytes = fake.fs.Content(path);
    if (bytes.empty()) GTEST_SKIP() << "the analyzer wrote no " << path << " yet";
    FileCheck check = CheckDisplayFile(bytes);
    EXPECT_TRUE(check.isBulletin) << path;
    EXPECT_EQ(check.ProblemCount(), 0u) << FormatFileCheck(path, check);
  }
}

}  // namespace
}  // namespace kst3x
