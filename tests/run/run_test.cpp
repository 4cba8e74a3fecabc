/*
 * Drives whole runs through RunAnalyzer on a fake platform, and tests two helpers, IsResetTail and
 * BuildTitle, by themselves. A test sets up the board, drop file and clock, makes the run, then
 * compares the exit status, the console text and the stored files, mostly byte for byte. Between
 * them the runs cover a reset, settings that cannot be read, a first call on a fresh board, and
 * memory running out.
 */
#include "run/analyzer.h"
#include "run/run.h"

#include <gtest/gtest.h>

#include <new>

#include "run/exit_status.h"
#include "support/board.h"
#include "support/seeds.h"
#include "text/fields.h"
#include "support/seeds.h"

namespace kst3x {
namespace {

// Only spaces are skipped, so a tab before the slash is refused. After them the first three
// characters decide and the rest is ignored, which is why "/RTX" and "/Rt now" count as resets.
TEST(RunTest, ResetTailIsSlashRtAfterLeadingSpacesInAnyCase) {
  struct Case {
    const char* tail;
    bool reset;
  } cases[] = {{"/RT", true}, {"/rt", true}, {"   /RT", true}, {"/RTX", true}, {"/Rt now", true},
               {"", false},   {"/R", false}, {"RT", false},    {"-RT", false}, {"\t/RT", false}};
  for (const Case& c : cases) EXPECT_EQ(IsResetTail(c.tail), c.reset) << c.tail;
}

// Titles are centred in 75 columns, with the year cut to two digits. The first is 42 characters
// long and leaves 33 spaces; the odd one goes to the right, giving 16 and 17. The second is 39
// long and gets 18 on each side.
TEST(RunTest, TitlesAreCentredWithTheShortDate) {
  ClockReading now{"01-02-2025", "13:45:07"};
  std::string title = BuildTitle("Times of Incoming Calls ", now);
  EXPECT_EQ(title, std::string(16, ' ') + "Times of Incoming Calls 01-02-25  13:45:07" +
                       std::string(17, ' '));
  EXPECT_EQ(
      BuildTitle("Top 10 Callers as of ", now),
      std::string(18, ' ') + "Top 10 Callers as of 01-02-25  13:45:07" + std::string(18, ' '));
}

TEST(RunTest, StartUpClearsPrintsTheBannerAndTwoBlankLines) {
  FakePlatform fake;
  AddBoard(fake.fs);
  // A reset serves here because it succeeds without a drop file, and none is added.
  EXPECT_EQ(RunAnalyzer({"/RT"}, fake.platform), kExitOk);
  // Must stop the test when it fails, since front() on an empty list is undefined.
  ASSERT_FALSE(fake.console.events.empty());
  EXPECT_EQ(fake.console.events.front().kind, ConsoleEvent::Clear);
  EXPECT_TRUE(fake.console.out.starts_with("TARVINE! Caller Statistics Analyzer - v2.0\n"));
  // The blank lines are not empty: each holds one space.
  EXPECT_NE(fake.console.out.find("\n \n \n"), std::string::npos);
  EXPECT_EQ(fake.console.err, "");
}

TEST(RunTest, SettingsFailuresStopTheRunWithStatus255) {
  struct Case {
    const char* settings;  // nullptr: no file
    const char* message;
  } cases[] = {
      {nullptr, "kst3x: File not found: kst3x.cfg\n"},
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n",
       "kst3x: Input past end of file: kst3x.cfg\n"},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    // With no file added, the run meets a missing settings file; the other case has one that ends
    // too soon.
    if (c.settings) fake.fs.AddFile("kst3x.cfg", c.settings);
    EXPECT_EQ(RunAnalyzer({}, fake.platform), kExitFailure);
    EXPECT_EQ(fake.console.err, c.message);
    EXPECT_EQ(fake.console.out.find(" \n \n"), std::string::npos) << "went on past the settings";
  }
}

TEST(RunTest, ANormalRunOnAFreshBoardWritesEveryFileInOrder) {
  FakePlatform fake;
  AddBoard(fake.fs);
  fake.fs.AddFile("DATA\\KST3X.LST", "");
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
  // The clock gives the date in the rankings, while the time of the call, 21:30, comes from the
  // drop file. The two times differ, so the 21:30 in the last ten below cannot have come from the
  // clock.
  fake.clock.reading = {"07-04-2026", "14:32:10"};

  EXPECT_EQ(RunAnalyzer({}, fake.platform), kExitOk);

  EXPECT_EQ(fake.console.err, "");
  const std::string& out = fake.console.out;
  ASSERT_TRUE(out.starts_with("TARVINE! Caller Statistics Analyzer - v2.0\n")) << out;
  // The banner's credit and build-date lines are free text; everything after them is fixed.
  std::size_t afterBanner = 0;
  // Each pass moves to just behind the next newline. If none were left, npos + 1 would wrap to 0
  // and the search would start again from the top.
  for (int line = 0; line < 3; ++line) afterBanner = out.find('\n', afterBanner) + 1;
  EXPECT_EQ(out.substr(afterBanner),
            " \n"
            " \n"
            "Generating BULL\\TIMES.BBS\n"
            "Sorting calls.....\n"
            "Generating BULL\\TOP10.BBS\n"
            "Sorting messages....\n"
            "Generating BULL\\MSGS.BBS\n"
            "Sorting uploads.....\n"
            "Generating BULL\\ULS.BBS\n"
            "Sorting downloads.....\n"
            "Generating BULL\\DLS.BBS\n"
            "Adding Caller to Last Ten.....\n"
            "Generating BULL\\LAST10.BBS\n");

  // The call at 21:30 falls in the band from 20:00; no reset has set a since-line.
  EXPECT_EQ(fake.fs.Content("DATA\\ksttimes.txt"),
            " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n\r\n");

  // The first 15 dots fill the name to 25 columns, the second 15 fill the place to 30 from the
  // left.
  const std::string john =
      "JOHN SMITH" + std::string(15, kMiddleDot) + std::string(15, kMiddleDot) + "SPRINGFIELD, IL";
  const std::string calls = std::string(kCallsSeed) + "\r\n";
  const std::string uploads = std::string(kTransfersSeed) + "\r\n";
  const std::string lastTen = std::string(kLastTenSeed) + "\r\n";
  // The seeds get their line ends above, so joining nine of them behind the caller's line
  // completes a ten-line file.
  auto nine = [](const std::string& seed) {
    std::string lines;
    for (int i = 0; i < 9; ++i) lines += seed;
    return lines;
  };
  EXPECT_EQ(fake.fs.Content("DATA\\kstcalls.txt"), john + "    42  07-04-26\r\n" + nine(calls));
  EXPECT_EQ(fake.fs.Content("DATA\\kstmsgs.txt"), john + "    12  07-04-26\r\n" + nine(calls));
  EXPECT_EQ(fake.fs.Content("DATA\\kstuls.txt"), john + "      7     350k\r\n" + nine(uploads));
  EXPECT_EQ(fake.fs.Content("DATA\\kstdls.txt"), john + "     19    1200k\r\n" + nine(uploads));
  EXPECT_EQ(fake.fs.Content("DATA\\kstlst10.txt"), john + " 21:30     38400\r\n" + nine(lastTen));
  for (const char* bulletin : {"BULL\\TIMES.BBS", "BULL\\TOP10.BBS", "BULL\\MSGS.BBS",
                               "BULL\\ULS.BBS", "BULL\\DLS.BBS", "BULL\\LAST10.BBS"}) {
    EXPECT_TRUE(fake.fs.Exists(bulletin)) << bulletin;
  }
}

// Memory running out anywhere in a run is a failure like any other: status
// 255, one message, no file changed but a seeded one, and no temporary left.
TEST(RunTest, OutOfMemoryStopsTheRunWithStatus255) {
  // Each operation is made to fail in a run of its own, from the settings file's opening to the
  // renames that put finished files in place.
  for (FsOp op : {FsOp::Open, FsOp::Create, FsOp::Write, FsOp::Rename}) {
    SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(op));
    FakePlatform fake;
    AddBoard(fake.fs);
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
    // A copy, taken before the run, to compare the files with afterwards.
    auto before = fake.fs.files;
    // The hook stays in place, so the first operation of this kind throws and so would each later
    // one. Whatever the run does to clean up has to work without that operation.
    fake.fs.beforeOperation = [op](FsOp now, const std::string&) {
      if (now == op) throw std::bad_alloc();
    };
    EXPECT_EQ(RunAnalyzer({}, fake.platform), kExitFailure);
    // The message names no file, unlike the settings failures, which end in a path.
    EXPECT_EQ(fake.console.err, "kst3x: Out of memory\n");
    for (const auto& [key, content] : fake.fs.files) {
      EXPECT_FALSE(key.ends_with(kTemporarySuffix)) << key;
      // A file that was there before must be unchanged. A new one may only be a fresh seed of ten
      // empty lines, which is 20 bytes of line ends.
      std::string expected =
          before.count(key) ? before.at(key) : DosLines(std::vector<std::string>(10, ""));
      EXPECT_EQ(content, expected) << key;
    }
  }
}

}  // namespace
}  // namespace kst3x
