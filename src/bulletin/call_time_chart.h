// The figures of the Times of Incoming Calls chart, scaled to the busiest
// hour band. Every figure is true or visibly capped and fits its place, so
// the chart never breaks its box, whatever a hand-edited file holds.
#pragma once

#include <array>
#include <string>

#include "display/content.h"
#include "stats/time_histogram.h"

namespace kst3x {

struct CallTimeChart {
  float busiestCount = 0;
  std::array<std::string, 8> labels;   // scale labels of levels 1 to 8, at most 6 characters
  std::array<int, 8> heights{};        // bar heights of bands 1 to 8, 0 to 8
  std::array<std::string, 8> figures;  // percent of the busiest band, at most 5 characters
};

/// The whole part of `numerator` / `denominator` (> 0), rounded down: exact
/// for single-precision values times small whole factors (a float's count
/// times 100, say) whenever the result is at most 2^53 in size. Beyond, where
/// a double holds only even whole numbers, it is the quotient rounded to the
/// nearest double, far past every cap the chart applies.
double FloorOfQuotient(double numerator, double denominator);

/// `whole` as number text when its value has at most `width` digits (at most
/// `width` - 1 when negative), otherwise the bound it passes: ">" and nines,
/// or "<-" and nines. Capping by value keeps "1E+07" out of a column of
/// plain figures.
std::string FitWhole(double whole, std::size_t width);

/// The figure of a band of `count` calls: `count` × 100 ÷ `busiest`, rounded
/// down, before any cap; 0 when `busiest` is 0 or less.
double PercentOfBusiest(float count, float busiest);

/// The scale labels of levels 1 to 8 of a chart whose top level stands for
/// `busiest`: level r shows busiest × r ÷ 8 rounded down, capped to 6 characters.
std::array<std::string, 8> ScaleLabels(double busiest);

/// The bar height (0 to 8) of `count` in a chart scaled to `busiest`; 0 when
/// `busiest` is 0 or less.
int BarHeight(double count, double busiest);

/// One level of a chart: "│", `label` right-aligned in 6 and " Calls" in the
/// title colour, `panel` (62 characters, columns 14 to 75) in the panel
/// colour, a blue space, "│" and the shadow.
ContentLine ChartRow(const std::string& label, std::string panel);

/// Labels, bar heights and figures of `histogram`. A busiest count of 0 or
/// less measures nothing: bars stay empty and figures read "0" (or "<0" for
/// a negative count).
CallTimeChart ChartOf(const TimeHistogram& histogram);

}  // namespace kst3x
