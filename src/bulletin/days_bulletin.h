// The Calls per Day bulletin: the shared frame around a bar chart of the
// last 30 days of the history by day, scaled to the busiest of them, and the
// board's caller number, its average a day and its record day below: 21
// lines like every bulletin.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "display/content.h"
#include "stats/day_history.h"

namespace kst3x {

/// Days the chart shows, today the last.
inline constexpr int kChartDays = 30;

/// The calls of the `kChartDays` dates ending with `today`, oldest first; 0
/// for a date without a line.
std::array<std::uint32_t, kChartDays> ChartDayCalls(const DayHistory& history, DayNumber today);

/// Calls a day on average since the history began, to one decimal ("12.3"):
/// the caller number over the dates from its first to `today`.
std::string AveragePerDay(const DayHistory& history, DayNumber today);

/// The bulletin's content for `today`, titled `bulletinTitle` (75 characters).
BulletinContent DaysBulletinContent(const DayHistory& history, DayNumber today,
                                    const std::string& bulletinTitle);

}  // namespace kst3x
