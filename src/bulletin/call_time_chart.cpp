#include "bulletin/call_time_chart.h"

#include <cmath>

#include "bulletin/frame.h"
#include "text/fields.h"
#include "text/number.h"

namespace kst3x {

namespace {

constexpr std::size_t kLabelWidth = 6;
constexpr std::size_t kFigureWidth = 5;  // the narrowest figure place, band 1's
constexpr int kLevels = 8;

float BusiestCount(const TimeHistogram& histogram) {
  float busiest = histogram.counters[0];
  for (float count : histogram.counters) {
    if (count > busiest) busiest = count;
  }
  return busiest;
}

std::string Figure(float count, float busiest) {
  if (busiest <= 0) return count < 0 ? "<0" : "0";  // no share of nothing
  return FitWhole(PercentOfBusiest(count, busiest), kFigureWidth);
}

}  // namespace

int BarHeight(double count, double busiest) {
  if (busiest <= 0) return 0;
  double height = FloorOfQuotient(count * kLevels, busiest);
  if (!(height > 0)) return 0;
  return height > kLevels ? kLevels : static_cast<int>(height);
}

std::array<std::string, 8> ScaleLabels(double busiest) {
  std::array<std::string, 8> labels;
  for (int level = 1; level <= kLevels; ++level) {
    // busiest × level is exact in double and ÷ 8 is exact: no correction needed.
    labels[static_cast<std::size_t>(level - 1)] =
        FitWhole(std::floor(busiest * level / kLevels), kLabelWidth);
  }
  return labels;
}

ContentLine ChartRow(const std::string& label, std::string panel) {
  // The panel ends in column 75; column 76 is blue again before the border.
  return {ColourRun(kBoxAttribute, std::string(1, kBoxVertical)),
          ColourRun(kTitleAttribute, PadLeft(label, kLabelWidth) + " Calls"),
          ColourRun(kPanelAttribute, std::move(panel)),
          ColourRun(kBoxAttribute, std::string(" ") + kBoxVertical), RightShadow()};
}

double PercentOfBusiest(float count, float busiest) {
  if (busiest <= 0) return 0;
  return FloorOfQuotient(static_cast<double>(count) * 100, busiest);
}

double FloorOfQuotient(double numerator, double denominator) {
  double q = std::floor(numerator / denominator);
  // Past 2^53 every double is whole and q is the quotient, correctly rounded.
  if (!(std::fabs(q) <= 0x1p53)) return q;
  // The division rounds, so a quotient just beside a whole number can land
  // on it, off by one. The remainder numerator - q × denominator, rounded
  // once by fma, has the sign of the exact one (it is a multiple of a
  // float's smallest step, never rounded to zero): a product rounded in
  // double need not, for a quotient above 2^24.
  if (std::fma(-q, denominator, numerator) < 0) return q - 1;
  if (std::fma(-(q + 1), denominator, numerator) >= 0) return q + 1;
  return q;
}

namespace {

// 10 to the `n`, exact for the few digits of a field. Multiplied out rather
// than std::pow, which alone pulls a quarter megabyte of the maths library
// into every run's memory.
double PowerOfTen(std::size_t n) {
  double power = 1;
  while (n-- > 0) power *= 10;
  return power;
}

}  // namespace

std::string FitWhole(double whole, std::size_t width) {
  double largest = PowerOfTen(width) - 1;
  double smallest = -(PowerOfTen(width - 1) - 1);
  if (whole > largest) return std::string(">").append(width - 1, '9');
  if (whole < smallest) return std::string("<-").append(width - 2, '9');
  return BareNumberText(static_cast<float>(whole));
}

CallTimeChart ChartOf(const TimeHistogram& histogram) {
  CallTimeChart chart;
  chart.busiestCount = BusiestCount(histogram);
  chart.labels = ScaleLabels(chart.busiestCount);
  for (std::size_t band = 0; band < chart.heights.size(); ++band) {
    float count = histogram.counters[band];
    chart.heights[band] = BarHeight(count, chart.busiestCount);
    chart.figures[band] = Figure(count, chart.busiestCount);
  }
  return chart;
}

}  // namespace kst3x
