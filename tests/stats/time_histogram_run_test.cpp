// The reset run as a whole, on the fake board.
#include <gtest/gtest.h>

#include "run/exit_status.h"
#include "run/analyzer.h"
#include "support/board.h"

namespace kst3x {
namespace {

// The listing and the drop file are both present, so a reset that went on to process the caller
// would have something to open, and the log check below would catch it.
TEST(TimeHistogramRunTest, AResetRunTouchesOnlyTheCallTimeFile) {
  FakePlatform fake;
  AddBoard(fake.fs);
  fake.fs.AddFile("DATA\\KST3X.LST", "");
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
  fake.clock.reading = {"03-15-2024", "09:00:00"};

  EXPECT_EQ(RunAnalyzer({"/RT"}, fake.platform), kExitOk);

  EXPECT_EQ(
      fake.fs.Content("DATA\\ksttimes.txt"),
      DosLines({" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", "03-15-2024 at 09:00:00"}));
  // Only the end of the output is compared; whatever the run prints before the reset lines is left
  // open.
  EXPECT_TRUE(
      fake.console.out.ends_with(" \n \nReset totals in DATA\\ksttimes.txt to 0 and\n"
                                 "set beginning time to 03-15-2024 at 09:00:00.\n"))
      << fake.console.out;
  // Each logged action must be on this short list. Order and presence are not checked here; the
  // content check above already shows that the replacement took place.
  for (const std::string& entry : fake.fs.log) {
    bool allowed = entry == "open /board/kst3x.cfg" || entry == "open /board/DATA/KST3X.LST" ||
                   entry == "replace /board/DATA/ksttimes.txt" ||
                   entry == "flush folder /board/DATA through the lock";
    EXPECT_TRUE(allowed) << entry;
  }
}

TEST(TimeHistogramRunTest, AFailedResetStopsWithStatus255AndNoResetLines) {
  FakePlatform fake;
  AddBoard(fake.fs);
  // A directory at the file's path makes the replacement fail, so the error goes to the error
  // stream and the two success lines must stay out of the normal output.
  fake.fs.AddDirectory("DATA\\ksttimes.txt");  // cannot be replaced

  EXPECT_EQ(RunAnalyzer({"/RT"}, fake.platform), kExitFailure);

  EXPECT_EQ(fake.console.err, "kst3x: Is a directory: DATA\\ksttimes.txt\n");
  EXPECT_EQ(fake.console.out.find("Reset totals"), std::string::npos);
  EXPECT_EQ(fake.console.out.find("set beginning time"), std::string::npos);
}

}  // namespace
}  // namespace kst3x
