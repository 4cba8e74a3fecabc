/*
 * Checks how eight counters of calls become a chart of labels, bar heights and percentages, and
 * how that chart is set into the call-time bulletin. Fixed cases compare ChartOf with worked
 * tables. FloorOfQuotient is held against ExactFloor, which reaches the same floor through
 * whole-number division. The bulletin tests then compare the drawn text with a fixture, the two
 * statistics lines with their centred or cut forms, and random histograms with the fixed size of
 * the box.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <optional>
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

// 16 blanks, 42 characters of text and 17 blanks make the 75 columns between the borders.
const std::string kTitle =
    std::string(16, ' ') + "Times of Incoming Calls 01-02-25  13:45:07" + std::string(17, ' ');

// A label is floor(busiest × level ÷ 8), a height floor(count × 8 ÷ busiest) and a figure
// floor(count × 100 ÷ busiest). With a busiest band of 40, level 7 reads 35; a count of 9 gives 72
// ÷ 40 = 1.8, so height 1, and 900 ÷ 40 = 22.5, so figure 22. Negative figures also go down: -5
// gives -12.5 and shows -13. A label has six columns and a figure five, so wider values become
// bounds such as ">99999" and "<-999".
TEST(CallTimeChartTest, LabelsBarsAndFiguresAreScaledToTheBusiestBand) {
  const float kMax = 3.4028235e38f;
  struct Case {
    const char* what;
    Eight counts;
    Texts labelsDown;  // level 8 first
    // Bars run from 0 to 8 and stay at 0 for a negative count, or when the busiest band is zero or
    // below.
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
    // The chart keeps level 1 at index 0, so the order is turned round to read like the axis, from
    // the top.
    for (std::size_t i = 0; i < 8; ++i) labelsDown[i] = chart.labels[7 - i];
    EXPECT_EQ(labelsDown, c.labelsDown) << c.what;
    EXPECT_EQ(chart.heights, c.heights) << c.what;
    EXPECT_EQ(chart.figures, c.figures) << c.what;
  }
}

// floor(count × `factor` ÷ busiest) in whole-number arithmetic: a float is a
// 24-bit whole number times a power of two. Empty when the quotient is 2^53
// or more in size, where a double holds no longer every whole number.
__extension__ using Wide = __int128;  // GCC's and Clang's, for the oracle alone

std::optional<double> ExactFloor(float count, int factor, float busiest) {
  // frexp gives a fraction from 0.5 up to 1 and a power of two, and 24 more bits make the fraction
  // whole. The two scalings by 24 cancel in the quotient, leaving only ec - eb. For -1 × 8 ÷ 3, mc
  // is -67108864, mb is 12582912 and the shift is -1, so q comes from -67108864 ÷ 25165824.
  int ec = 0;
  int eb = 0;
  auto mc = static_cast<Wide>(std::ldexp(std::frexp(count, &ec), 24)) * factor;
  auto mb = static_cast<Wide>(std::ldexp(std::frexp(busiest, &eb), 24));
  int shift = ec - eb;
  // With the factors 8 and 100, mc stays below 2^31 in size, so a shift of up to 60 fits the 128
  // bits. For a non-zero count a larger shift puts the quotient past 2^53 anyway.
  if (shift > 60 || mb == 0) return std::nullopt;
  Wide num = shift >= 0 ? mc << shift : mc;
  // mb is below 2^24, so a shift of 90 still fits. Past that, den is set to 0 as a sign that the
  // quotient lies between -1 and 1, and its floor follows from the sign of count.
  Wide den = shift >= 0 ? mb : (shift < -90 ? 0 : mb << -shift);
  if (den == 0) return count < 0 ? -1 : 0;  // beyond 2^-90 of a whole number
  Wide q = num / den;
  // Division drops the fraction towards zero, so a negative quotient with a remainder needs one
  // less: -2.67 becomes -2 and then -3. This counts on a den above zero, and so on a busiest above
  // zero.
  if (num % den != 0 && num < 0) --q;
  if (q >= (static_cast<Wide>(1) << 53) || -q >= (static_cast<Wide>(1) << 53)) {
    return std::nullopt;
  }
  return static_cast<double>(q);
}

TEST(CallTimeChartTest, ExactFloorAgreesWithWholeNumberArithmetic) {
  // A huge negative counter over a small busiest count, once given one too many.
  struct Case {
    float count;
    float busiest;
  } known[] = {{-0x1.27034ap-38f, 0x1.3bc42cp-83f}, {-1e13f, 3}, {1e13f, 3}, {-1, 3}};
  for (const Case& c : known) {
    for (int factor : {8, 100}) {
      std::optional<double> exact = ExactFloor(c.count, factor, c.busiest);
      ASSERT_TRUE(exact);
      // The product is exact in a double, 24 bits times at most 7, so the floor alone is on trial.
      EXPECT_EQ(FloorOfQuotient(static_cast<double>(c.count) * factor, c.busiest), *exact)
          << c.count << " " << c.busiest;
    }
  }
  // The fixed seed brings a failing pair back on the next run.
  std::mt19937 random(20250102);
  std::uniform_int_distribution<std::uint32_t> bits;
  // Counts comparisons, not draws: a draw can add two, one for each factor, or none.
  int compared = 0;
  while (compared < 200000) {
    // Counters of every size and sign; a busiest count within 2^40 of it.
    float count = std::bit_cast<float>(bits(random));
    // Clearing the top bit keeps the busiest count from being negative, as ExactFloor needs.
    float busiest = std::bit_cast<float>(bits(random) & 0x7fffffffu);
    if (!std::isfinite(count) || !std::isnormal(busiest)) continue;
    // Two random exponents mostly lie far apart, and the quotient is then too large to compare or
    // floors to 0 or -1. About half the draws therefore move busiest to an exponent 0 to 39 below
    // that of count: exponents 10 and -20 with a draw of 3 scale by 27 and reach 7.
    if (bits(random) % 2)
      busiest = std::ldexp(
          busiest, std::ilogb(count) - std::ilogb(busiest) - static_cast<int>(bits(random) % 40));
    // The scaling can leave the normal range, so the value is tested again.
    if (!std::isnormal(busiest)) continue;
    for (int factor : {8, 100}) {
      std::optional<double> exact = ExactFloor(count, factor, busiest);
      if (!exact) continue;
      ++compared;
      ASSERT_EQ(FloorOfQuotient(static_cast<double>(count) * factor, busiest), *exact)
          << std::hexfloat << count << " × " << factor << " ÷ " << busiest;
    }
  }
}

// The counters add up to 137, but the bulletin's total comes from the text given beside them.
TEST(CallTimeBulletinTest, SpreadOfCallsMatchesTheExpectedBulletin) {
  std::string text = CallTimeBulletinText(
      HistogramOf({3, 0, 12, 25, 17, 40, 31, 9}, "03-15-2024 at 09:00:00", "137"), kTitle);
  EXPECT_EQ(text, ReadBulletinFixture("call_times.bbs.txt"));
  EXPECT_EQ(text.size(), 2010u);
}

// An odd blank goes to the right: the first line has 28 characters, and the 47 columns left split
// into 23 and 24. A text too long is cut at 75 columns and loses its closing words: after the 27
// characters of "Information compiled since " there is room for 48 more.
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
    // A row is a border, 75 columns, a border and two columns of shade, 79 in all; the codes
    // between @ signs take up no column.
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
      // Three sorts of counter: 0 to 59, whole numbers from -1000000 to 18999999 that can overrun
      // the labels and figures, and the extremes listed above.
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
    // Up to 99 characters, more than the line has room for, so some rounds cut it.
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
    // No CR LF follows the last row; one there would give BulletinLines an empty 22nd line.
    ASSERT_EQ(text.back(), '\xB1');
    ASSERT_EQ(text.size(), 2010u);
  }
}

}  // namespace
}  // namespace kst3x
