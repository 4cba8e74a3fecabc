#include <gtest/gtest.h>

#include <random>

#include "bulletin/bulletin_fixture.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/call_time_chart.h"
#include "display/at_codes.h"
#include "text/number.h"

namespace kst3x {
namespace {

using Eight = std::array<float, 8>;
using Texts = std::array<std::string, 8>;

TimeHistogram HistogramOf(const Eight& counters, std::string sinceLine = "",
                          std::string totalText = "1") {
  TimeHistogram histogram;
  histogram.counters = counters;
  histogram.sinceLine = std::move(sinceLine);
  histogram.totalText = std::move(totalText);
  return histogram;
}

const std::string kTitle =
    std::string(16, ' ') + "Times of Incoming Calls 01-02-25  13:45:07" + std::string(17, ' ');

TEST(CallTimeChartTest, LabelsBarsAndFiguresAreScaledToTheBusiestBand) {
  const float kMax = 3.4028235e38f;
  struct Case {
    const char* what;
    Eight counts;
    Texts labelsDown;  // level 8 first
    std::array<int, 8> heights;
    Texts figures;
  } cases[] = {
      {"spread",
       {3, 0, 12, 25, 17, 40, 31, 9},
       {"40", "35", "30", "25", "20", "15", "10", "5"},
       {0, 0, 2, 5, 3, 8, 6, 1},
       {"7", "0", "30", "62", "42", "100", "77", "22"}},
      {"first call after a reset",
       {0, 0, 0, 1, 0, 0, 0, 0},
       {"1", "0", "0", "0", "0", "0", "0", "0"},
       {0, 0, 0, 8, 0, 0, 0, 0},
       {"0", "0", "0", "100", "0", "0", "0", "0"}},
      {"shares of the busiest, not the total",
       {10, 10, 20, 0, 0, 0, 0, 0},
       {"20", "17", "15", "12", "10", "7", "5", "2"},
       {4, 4, 8, 0, 0, 0, 0, 0},
       {"50", "50", "100", "0", "0", "0", "0", "0"}},
      {"half and a shared busiest",
       {20, 40, 0, 0, 0, 0, 0, 40},
       {"40", "35", "30", "25", "20", "15", "10", "5"},
       {4, 8, 0, 0, 0, 0, 0, 8},
       {"50", "100", "0", "0", "0", "0", "0", "100"}},
      {"exact percentages",
       {53, 29, 57, 100, 1, 99, 0, 0},
       {"100", "87", "75", "62", "50", "37", "25", "12"},
       {4, 2, 4, 8, 0, 7, 0, 0},
       {"53", "29", "57", "100", "1", "99", "0", "0"}},
      {"largest label that fits",
       {999999, 0, 0, 0, 0, 0, 0, 0},
       {"999999", "874999", "749999", "624999", "499999", "374999", "249999", "124999"},
       {8, 0, 0, 0, 0, 0, 0, 0},
       {"100", "0", "0", "0", "0", "0", "0", "0"}},
      {"labels too wide are capped",
       {1000000, 500000, 0, 0, 0, 0, 0, 0},
       {">99999", "875000", "750000", "625000", "500000", "375000", "250000", "125000"},
       {8, 4, 0, 0, 0, 0, 0, 0},
       {"100", "50", "0", "0", "0", "0", "0", "0"}},
      {"largest single value",
       {kMax, 0, 1, 0, 0, 0, 0, 0},
       {">99999", ">99999", ">99999", ">99999", ">99999", ">99999", ">99999", ">99999"},
       {8, 0, 0, 0, 0, 0, 0, 0},
       {"100", "0", "0", "0", "0", "0", "0", "0"}},
      {"negative counts",
       {-5, 40, -1000000, 0, 0, 0, 0, -kMax},
       {"40", "35", "30", "25", "20", "15", "10", "5"},
       {0, 8, 0, 0, 0, 0, 0, 0},
       {"-13", "100", "<-999", "0", "0", "0", "0", "<-999"}},
      {"no calls at all",
       {0, 0, 0, 0, 0, 0, 0, 0},
       {"0", "0", "0", "0", "0", "0", "0", "0"},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {"0", "0", "0", "0", "0", "0", "0", "0"}},
      {"busiest below zero",
       {-8, -16, -8, -8, -8, -8, -8, -kMax},
       {"-8", "-7", "-6", "-5", "-4", "-3", "-2", "-1"},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {"<0", "<0", "<0", "<0", "<0", "<0", "<0", "<0"}},
      {"busiest far below zero",
       {-kMax, -kMax, -kMax, -kMax, -kMax, -kMax, -kMax, -kMax},
       {"<-9999", "<-9999", "<-9999", "<-9999", "<-9999", "<-9999", "<-9999", "<-9999"},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {"<0", "<0", "<0", "<0", "<0", "<0", "<0", "<0"}},
  };
  for (const Case& c : cases) {
    CallTimeChart chart = ChartOf(HistogramOf(c.counts));
    Texts labelsDown;
    for (std::size_t i = 0; i < 8; ++i) labelsDown[i] = chart.labels[7 - i];
    EXPECT_EQ(labelsDown, c.labelsDown) << c.what;
    EXPECT_EQ(chart.heights, c.heights) << c.what;
    EXPECT_EQ(chart.figures, c.figures) << c.what;
  }
}

TEST(CallTimeBulletinTest, SpreadOfCallsMatchesTheExpectedBulletin) {
  std::string text = CallTimeBulletinText(
      HistogramOf({3, 0, 12, 25, 17, 40, 31, 9}, "03-15-2024 at 09:00:00", "137"), kTitle);
  EXPECT_EQ(text, ReadBulletinFixture("call_times.bbs.txt"));
  EXPECT_EQ(text.size(), 2010u);
}

TEST(CallTimeBulletinTest, StatisticsLinesAreCentredAndCutToTheBox) {
  const std::string longSince(60, 'S');
  struct Case {
    std::string since;
    std::string total;
    std::string sinceShown;  // the 75 columns between the borders
    std::string totalShown;
  } cases[] = {
      {"", "1", std::string(23, ' ') + "Information compiled since ." + std::string(24, ' '),
       std::string(18, ' ') + "Statistics based on a total of 1 calls." + std::string(18, ' ')},
      {"03-15-2024 at 09:00:00", "1.234568E+07",
       std::string(12, ' ') + "Information compiled since 03-15-2024 at 09:00:00." +
           std::string(13, ' '),
       std::string(12, ' ') + "Statistics based on a total of 1.234568E+07 calls." +
           std::string(13, ' ')},
      {longSince, std::string(50, '9'), "Information compiled since " + longSince.substr(0, 48),
       "Statistics based on a total of " + std::string(44, '9')},
  };
  for (const Case& c : cases) {
    std::string text =
        CallTimeBulletinText(HistogramOf({0, 0, 0, 1, 0, 0, 0, 0}, c.since, c.total), kTitle);
    std::vector<std::string> lines = BulletinLines(text);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[17], "@1F@\xB3@1B@" + c.sinceShown + "@1F@\xB3@08@\xB1\xB1") << c.since;
    EXPECT_EQ(lines[18], "@1F@\xB3@1B@" + c.totalShown + "@1F@\xB3@08@\xB1\xB1") << c.total;
    EXPECT_EQ(text.size(), 2010u);
  }
}

TEST(CallTimeBulletinTest, AnyHistogramKeepsTheBoxWhole) {
  const float kMax = 3.4028235e38f;
  const float extremes[] = {0,    1,      -1,      0.5f,     999999,  1000000, 9999999,
                            1e7f, 1e-30f, -1e-30f, 12345678, -999999, kMax,    -kMax};
  std::mt19937 random(20240315);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  for (int round = 0; round < 2000; ++round) {
    Eight counts;
    for (float& count : counts) {
      switch (pick(3)) {
        case 0:
          count = static_cast<float>(pick(60));
          break;
        case 1:
          count = static_cast<float>(pick(20000000) - 1000000);
          break;
        default:
          count = extremes[pick(static_cast<int>(std::size(extremes)))];
          break;
      }
    }
    std::string since(static_cast<std::size_t>(pick(100)), static_cast<char>('a' + pick(26)));
    std::string total =
        BareNumberText(counts[0]) + std::string(static_cast<std::size_t>(pick(60)), '0');
    std::string text = CallTimeBulletinText(HistogramOf(counts, since, total), kTitle);

    std::vector<std::string> lines = BulletinLines(text);
    ASSERT_EQ(lines.size(), 21u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      ASSERT_EQ(ShownWidth(lines[i]), 79u)
          << "line " << i << " of " << ::testing::PrintToString(counts);
    }
    ASSERT_EQ(text.back(), '\xB1');
    ASSERT_EQ(text.size(), 2010u);
  }
}

}  // namespace
}  // namespace kst3x
