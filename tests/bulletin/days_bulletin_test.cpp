/*
 * Checks the calls-per-day bulletin: the 30-day chart, its month names, the footer figures and the
 * twin formats made from the same content. Histories are built by folding calls one at a time
 * through FoldCall, turned into content by DaysBulletinContent and then into text by an encoder.
 * Several tests split that text into lines and read it by position, so the rows they name, 14 for
 * the months and 16 to 18 for the footer, depend on the layout of the box.
 */
#include "bulletin/days_bulletin.h"

#include <gtest/gtest.h>

#include "bulletin/bulletin_fixture.h"
#include "display/encoders.h"
#include "display/forms.h"
#include "display/at_codes.h"
#include "display/encoders.h"
#include "display/forms.h"
#include "view/check.h"
#include "text/fields.h"
#include "support/dates.h"

namespace kst3x {
namespace {

const std::string kTitle = CentreInBox("Calls per Day as of 03-14-25  13:45:07");

// `counts[k]` calls on the k-th of the 30 days ending `today`, all at noon on node 1.
DayHistory HistoryOf(DayNumber today, const std::vector<int>& counts) {
  // The last count falls on `today` and the earlier ones on the days before it: with three counts,
  // k = 0 is today - 2. A count of 0 folds no call for its day.
  DayHistory history;
  DayCall call;
  call.callTime = "12:00";
  call.node = 1;
  for (std::size_t k = 0; k < counts.size(); ++k) {
    for (int i = 0; i < counts[k]; ++i) {
      FoldCall(history, today - static_cast<DayNumber>(counts.size() - 1 - k), call, 3660);
    }
  }
  return history;
}

TEST(DaysBulletinTest, ThirtyDaysMatchTheExpectedBulletin) {
  DayNumber today = Day("03-14-2025");
  DayHistory history = HistoryOf(today, {3, 0, 12, 25, 17, 40, 31, 9,  1,  2, 3, 4, 5, 6, 7,
                                         8, 9, 10, 20, 30, 40, 35, 25, 15, 5, 0, 0, 1, 2, 3});
  // Set after the folds, so it replaces the first day counted, which the history would otherwise
  // show as its start.
  history.since = Day("01-02-2024");
  std::string text = EncodeAtCodes(DaysBulletinContent(history, today, kTitle));
  EXPECT_EQ(text, ReadBulletinFixture("calls_per_day.bbs.txt"));
  std::vector<std::string> lines = BulletinLines(text);
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(ShownWidth(lines[0]), 77u);
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(ShownWidth(lines[i]), 79u) << i;
}

TEST(DaysBulletinTest, TheWindowEndsTodayAndGapsShowAsNoCalls) {
  DayNumber today = Day("03-14-2025");
  DayHistory history = HistoryOf(today - 40, {7});  // before the window
  DayCall call;
  call.callTime = "08:00";
  FoldCall(history, today - 10, call, 3660);
  FoldCall(history, today, call, 3660);
  FoldCall(history, today + 5, call, 3660);  // a clock set back left a later date
  std::array<std::uint32_t, kChartDays> calls = ChartDayCalls(history, today);
  std::array<std::uint32_t, kChartDays> expected{};
  // The last slot is today, so ten days earlier sits at kChartDays - 1 - 10. The day 40 back and
  // the date 5 ahead get no slot.
  expected[kChartDays - 11] = 1;
  expected[kChartDays - 1] = 1;
  EXPECT_EQ(calls, expected);
}

// A day takes two columns, so a month's name starts at twice the place, from 0, of its first day
// in the window: from 02-13, 03-01 is 16 days on and "Mar" starts 32 columns in. A name with its
// blank needs four columns, which is why January gets none when 02-01 is one day on, but is named
// when it is two days on.
TEST(DaysBulletinTest, MonthNamesStandUnderTheFirstDayOfEachMonth) {
  struct Case {
    const char* today;
    std::string months;  // the month row's 62 columns from column 15, right spaces trimmed
  } cases[] = {
      // 02-13 to 03-14: February named under its first date shown, March under the 1st.
      {"03-14-2025", "Feb                             Mar"},
      // 01-31 to 03-01: the 1st of February follows at once, so January is not named.
      {"03-01-2025", "  Feb" + std::string(53, ' ') + "Mar"},
      // 01-30 to 02-28: one day is room enough for a name of three letters and a blank.
      {"02-28-2025", "Jan Feb"},
      // 12-02-2024 to 12-31-2024: one month.
      {"12-31-2024", "Dec"},
  };
  for (const Case& c : cases) {
    DayNumber today = Day(c.today);
    std::vector<std::string> lines =
        BulletinLines(EncodeAtCodes(DaysBulletinContent(HistoryOf(today, {1}), today, kTitle)));
    std::string months = lines[14];
    // The 4 steps over the colour code itself, the 13 over the columns before the 15th.
    std::size_t start = months.find("@1E@") + 4 + 13;
    std::string row = months.substr(start, months.find("@1F@", start) - start);
    EXPECT_EQ(TrimRightSpaces(row), c.months) << c.today;
  }
}

// The average is calls over days with both ends counted, rounded to one decimal: 10 calls from
// 01-01 to 01-30 are 10 ÷ 30, shown as 0.3, and 1 call in 20 days is 0.05, shown as 0.1. When
// today lies before the start the span counts as one day, so 5 calls give 5.0.
TEST(DaysBulletinTest, FooterTellsTheCallerNumberAverageAndRecordDay) {
  struct Case {
    const char* what;
    std::uint64_t callNumber;
    const char* since;
    const char* today;
    const char* average;
  } cases[] = {
      {"first day", 1, "03-14-2025", "03-14-2025", "1.0"},
      {"a third a day", 10, "01-01-2025", "01-30-2025", "0.3"},
      {"rounded half up", 1, "01-01-2025", "01-20-2025", "0.1"},
      {"two thirds", 2, "01-01-2025", "01-03-2025", "0.7"},
      {"a clock set back before the start", 5, "03-20-2025", "03-14-2025", "5.0"},
      {"the largest caller number", kMostCallNumber, "01-01-2025", "01-01-2025",
       "999999999999999.0"},
  };
  for (const Case& c : cases) {
    DayHistory history;
    history.callNumber = c.callNumber;
    history.since = Day(c.since);
    EXPECT_EQ(AveragePerDay(history, Day(c.today)), c.average) << c.what;
  }
  DayNumber today = Day("03-14-2025");
  DayHistory history = HistoryOf(today, {4, 9, 2});
  // Replaces the record of 9 calls left by the folds. Its day is not among those in the history,
  // so the footer has to take both date and count from the record itself.
  history.record = {Day("01-05-2024"), 120};  // a record long cut off
  std::vector<std::string> lines =
      BulletinLines(EncodeAtCodes(DaysBulletinContent(history, today, kTitle)));
  // 4 + 9 + 2 calls over the three days from 03-12 to 03-14, which also gives the average of 5.0
  // below.
  EXPECT_NE(lines[16].find(CentreInBox("Calls counted since 03-12-2025: 15.")), std::string::npos);
  EXPECT_NE(lines[17].find(CentreInBox("An average of 5.0 calls a day.")), std::string::npos);
  EXPECT_NE(lines[18].find(CentreInBox("Record day: 01-05-2024 with 120 calls.")),
            std::string::npos);
  // A board without calls yet still draws its box.
  lines = BulletinLines(EncodeAtCodes(DaysBulletinContent(DayHistory{}, today, kTitle)));
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_NE(lines[16].find(CentreInBox("No calls counted yet.")), std::string::npos);
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(ShownWidth(lines[i]), 79u) << i;
}

TEST(DaysBulletinTest, TheViewerTakesItAndEveryTwinForACleanBulletin) {
  DayNumber today = Day("01-01-2025");
  // Four days across the turn of the year, one of them without calls and one with a count of six
  // digits.
  DayHistory history = HistoryOf(today, {1, 0, 999999, 5});
  BulletinContent content = DaysBulletinContent(history, today, kTitle);
  FileCheck check = CheckDisplayFile(EncodeAtCodes(content));
  EXPECT_TRUE(check.isBulletin);
  EXPECT_EQ(check.ProblemCount(), 0u) << FormatFileCheck("DAYS.BBS", check);
  for (BulletinFormat format : TwinFormats()) {
    // A twin is checked as its own format, while the call without a format above takes the @-code
    // text.
    check = CheckDisplayFile(EncodeTwin(format, content, SauceInfo{"20250101", false}), format);
    EXPECT_EQ(check.ProblemCount(), 0u) << FormatFileCheck("twin", check);
  }
}

}  // namespace
}  // namespace kst3x
