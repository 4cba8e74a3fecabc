/*
 * Fixed cases for the period figures, with results worked out by hand. They cover the span a day
 * falls in, the gain between two sets of totals, the folding of gains into a period, and the top
 * ten and file text made from it. A gain passes through FoldIntoPeriod into PeriodFigures, and
 * both the ranking and the text are drawn from those figures.
 */
#include "stats/call_periods.h"
#include "support/dates.h"

#include <gtest/gtest.h>

namespace kst3x {
namespace {

struct SpanCase {
  Period period;
  WeekStart weekStart;
  const char* day;
  const char* start;
  const char* end;
};

// 01-07-2024 was a Sunday, 01-08-2024 a Monday; 2024 is a leap year.
TEST(CallPeriods, SpansOfTheBoundaries) {
  // Days before 1970 have negative numbers: 12-31-1969 is -1, and its Monday, 12-29-1969, is -3. A
  // plain remainder by seven would turn negative there and miss the week's start, hence the two
  // cases around that date. Both ends of a span belong to it.
  const SpanCase cases[] = {
      {Period::Week, WeekStart::Monday, "01-07-2024", "01-01-2024", "01-07-2024"},
      {Period::Week, WeekStart::Monday, "01-08-2024", "01-08-2024", "01-14-2024"},
      {Period::Week, WeekStart::Sunday, "01-07-2024", "01-07-2024", "01-13-2024"},
      {Period::Week, WeekStart::Sunday, "01-06-2024", "12-31-2023", "01-06-2024"},
      {Period::Week, WeekStart::Sunday, "01-08-2024", "01-07-2024", "01-13-2024"},
      {Period::Week, WeekStart::Monday, "01-01-1970", "12-29-1969", "01-04-1970"},
      {Period::Week, WeekStart::Monday, "12-31-1969", "12-29-1969", "01-04-1970"},
      {Period::Month, WeekStart::Monday, "02-29-2024", "02-01-2024", "02-29-2024"},
      {Period::Month, WeekStart::Monday, "02-28-2023", "02-01-2023", "02-28-2023"},
      {Period::Month, WeekStart::Monday, "03-01-2024", "03-01-2024", "03-31-2024"},
      {Period::Month, WeekStart::Monday, "12-31-2024", "12-01-2024", "12-31-2024"},
      {Period::Year, WeekStart::Monday, "12-31-2024", "01-01-2024", "12-31-2024"},
      {Period::Year, WeekStart::Sunday, "01-01-2025", "01-01-2025", "12-31-2025"},
      {Period::Year, WeekStart::Monday, "02-29-2000", "01-01-2000", "12-31-2000"},
  };
  for (const SpanCase& c : cases) {
    EXPECT_EQ(SpanOf(c.period, c.weekStart, Day(c.day)), (PeriodSpan{Day(c.start), Day(c.end)}))
        << PeriodWord(c.period) << " of " << c.day;
  }
}

TEST(CallPeriods, GainOfAFirstSightingIsOneCallAndAGoneDownTotalGainsNothing) {
  CallTotals lifetime{500, 40, 3, 120, 9, 9000};
  // The 500 calls may lie long before the period, so a caller met for the first time counts for
  // this one call and no more.
  CallGain first = GainOf(std::nullopt, lifetime);
  EXPECT_TRUE(first.firstSighting);
  EXPECT_FALSE(first.wentDown);
  EXPECT_EQ(first.gain, (CallTotals{1, 0, 0, 0, 0, 0}));

  // Each total is subtracted on its own: 502 - 500 is 2 calls, 9100 - 9000 is 100 kilobytes down.
  CallGain grown = GainOf(lifetime, {502, 41, 3, 120, 10, 9100});
  EXPECT_FALSE(grown.firstSighting || grown.wentDown);
  EXPECT_EQ(grown.gain, (CallTotals{2, 1, 0, 0, 1, 100}));

  // A host reset: the calls went down, the messages still rose.
  CallGain reset = GainOf(lifetime, {1, 45, 0, 0, 0, 0});
  // From 500 down to 1 gains 0 rather than wrapping round as an unsigned difference would, while
  // messages from 40 to 45 gain 5.
  EXPECT_TRUE(reset.wentDown);
  EXPECT_EQ(reset.gain, (CallTotals{0, 5, 0, 0, 0, 0}));
  EXPECT_EQ(WentDownWarning("JOHN SMITH\xfa\xfa\xfa"),
            "a total of JOHN SMITH is below the one logged last (a host reset or a name reused);"
            " it gains 0");
}

// Sunday 23:59, then Monday 00:00: under a Monday start the second call
// opens a new week; under a Sunday start both count in one.
TEST(CallPeriods, AWeekStartsAnewOnlyOnItsOwnFirstDay) {
  std::string name(25, ' ');
  name.replace(0, 4, "ANNE");
  std::string town(30, ' ');
  CallGain one{{1, 2, 0, 0, 0, 0}, false, false};
  for (WeekStart start : {WeekStart::Monday, WeekStart::Sunday}) {
    PeriodFigures week;
    FoldIntoPeriod(week, Period::Week, start, Day("01-07-2024"), name, town, one,
                   "000000000000000a");
    FoldIntoPeriod(week, Period::Week, start, Day("01-08-2024"), name, town, one,
                   "000000000000000b");
    ASSERT_EQ(week.callers.size(), 1u);
    // With a Monday start the second call opens 01-08 to 01-14 and Sunday's figures are dropped,
    // leaving 1; with a Sunday start 01-07 to 01-13 holds both, giving 2.
    EXPECT_EQ(week.callers[0].gain.calls, start == WeekStart::Monday ? 1u : 2u);
    EXPECT_EQ(week.fingerprint, "000000000000000b");
  }
}

TEST(CallPeriods, TopTenInTheAllTimeLayoutWithSeedLinesBelow) {
  PeriodFigures month;
  std::string town(30, '\xfa');
  CallGain a{{3, 1, 2, 64, 0, 0}, false, false};
  CallGain b{{5, 1, 1, 8, 0, 0}, false, false};
  FoldIntoPeriod(month, Period::Month, WeekStart::Monday, Day("02-29-2024"), "AL", town, a,
                 "0000000000000001");
  FoldIntoPeriod(month, Period::Month, WeekStart::Monday, Day("02-29-2024"), "BO", town, b,
                 "0000000000000002");
  RankingTable calls = PeriodTopTen(month, RankingKind::Calls);
  // BO was folded second but has 5 calls to AL's 3. Name and town fill 25 and 30 characters, and
  // the count is right-aligned in six.
  EXPECT_EQ(calls[1], std::string("BO") + std::string(23, ' ') + town + "     5  02-29-24");
  EXPECT_EQ(calls[2].substr(0, 2), "AL");
  EXPECT_EQ(calls[3], kCallsSeedLine);
  EXPECT_EQ(calls[10], kCallsSeedLine);
  RankingTable messages = PeriodTopTen(month, RankingKind::Messages);
  EXPECT_EQ(messages[1].substr(0, 2), "AL") << "a tie keeps the order first seen";
  RankingTable uploads = PeriodTopTen(month, RankingKind::Uploads);
  EXPECT_EQ(uploads[1], std::string("AL") + std::string(23, ' ') + town + "      2      64k");
  // With no figures at all the first place is already a seed line, and downloads share the one of
  // uploads.
  EXPECT_EQ(PeriodTopTen(PeriodFigures{}, RankingKind::Downloads)[1], kUploadsSeedLine);
}

TEST(CallPeriods, FilesReadBackAndDropWhatIsNotTheirs) {
  PeriodFigures year;
  FoldIntoPeriod(year, Period::Year, WeekStart::Monday, Day("12-31-2024"), "CY", "TOWN",
                 {{1, 0, 0, 0, 0, 0}, true, false}, "00000000000000ff");
  std::string text = PeriodFileText(year);
  EXPECT_EQ(ParsePeriodFile(text), year);
  EXPECT_EQ(ParsePeriodFile(text + "a line a person typed\r\n"), year);
  // The span has to be the first line: without it the callers have no period to belong to, and the
  // file reads as empty.
  EXPECT_EQ(ParsePeriodFile("not a span\r\n" + text), PeriodFigures{});

  LatestTotals latest;
  SetLatest(latest, std::string(25, 'X'), {7, 1, 2, 3, 4, 5});
  latest.fingerprint = "00000000000000ff";
  EXPECT_EQ(ParseLatestTotals(LatestTotalsText(latest)), latest);
  EXPECT_EQ(ParseLatestTotals(LatestTotalsText(latest) + "XX 1 2\r\n"), latest);
}

}  // namespace
}  // namespace kst3x
