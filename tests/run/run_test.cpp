#include "run/run.h"

#include <gtest/gtest.h>

#include "run/exit_status.h"
#include "support/board.h"

namespace kst3x {
namespace {

TEST(RunTest, ResetTailIsSlashRtAfterLeadingSpacesInAnyCase) {
  struct Case {
    const char* tail;
    bool reset;
  } cases[] = {{"/RT", true},  {"/rt", true}, {"   /RT", true}, {"/RTX", true}, {"/Rt now", true},
               {"", false},    {"/R", false}, {"RT", false},    {"-RT", false}, {"\t/RT", false}};
  for (const Case& c : cases) EXPECT_EQ(IsResetTail(c.tail), c.reset) << c.tail;
}

TEST(RunTest, TitlesAreCentredWithTheShortDate) {
  ClockReading now{"01-02-2025", "13:45:07"};
  std::string title = BuildTitle("Times of Incoming Calls ", now);
  EXPECT_EQ(title, std::string(16, ' ') + "Times of Incoming Calls 01-02-25  13:45:07" +
                       std::string(17, ' '));
  EXPECT_EQ(BuildTitle("Top 10 Callers as of ", now),
            std::string(18, ' ') + "Top 10 Callers as of 01-02-25  13:45:07" + std::string(18, ' '));
}

TEST(RunTest, StartUpClearsPrintsTheBannerAndTwoBlankLines) {
  FakePlatform fake;
  AddBoard(fake.fs);
  EXPECT_EQ(RunAnalyzer({"/RT"}, fake.platform), kExitOk);
  ASSERT_FALSE(fake.console.events.empty());
  EXPECT_EQ(fake.console.events.front().kind, ConsoleEvent::Clear);
  EXPECT_TRUE(fake.console.out.starts_with("TARVINE! Caller Statistics Analyzer - v2.0\n"));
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
    if (c.settings) fake.fs.AddFile("kst3x.cfg", c.settings);
    EXPECT_EQ(RunAnalyzer({}, fake.platform), kExitFailure);
    EXPECT_EQ(fake.console.err, c.message);
    EXPECT_EQ(fake.console.out.find(" \n \n"), std::string::npos) << "went on past the settings";
  }
}

}  // namespace
}  // namespace kst3x
