#include "bulletin/days_bulletin.h"

#include <algorithm>

#include "bulletin/call_time_chart.h"
#include "bulletin/frame.h"

namespace kst3x {

namespace {

constexpr int kLevels = 8;
constexpr std::size_t kLead = 12;  // the scale's columns, 2 to 13
// The days' columns, 15 to 74, and the two blue ones after them.
constexpr std::size_t kDaysWidth = 2 * kChartDays + 2;

constexpr char kDarkShade = static_cast<char>(0xB2);  // ▓

constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string TwoDigits(int n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// Neighbouring bars touch, so every other day is drawn in the darker shade.
ContentLine ChartLevel(const std::array<int, kChartDays>& heights, const std::string& label,
                       int level) {
  std::string panel = "-";
  for (std::size_t k = 0; k < heights.size(); ++k) {
    panel += heights[k] >= level ? std::string(2, k % 2 == 0 ? kShade : kDarkShade) : "--";
  }
  return ChartRow(label, panel + " ");
}

// "│", `lead` right-aligned in the scale's columns and a blank in the title colour.
ContentLine ScaleFootStart(const std::string& lead) {
  return {ColourRun(kBoxAttribute, std::string(1, kBoxVertical)),
          ColourRun(kTitleAttribute, std::string(kLead - lead.size(), ' ') + lead + " ")};
}

ContentLine ScaleFootEnd(ContentLine line) {
  line.push_back(ColourRun(kBoxAttribute, std::string(1, kBoxVertical)));
  line.push_back(RightShadow());
  return line;
}

// The two-digit day under each pair, every other one in the box's white so
// that the run of digits parts into days.
ContentLine DayNumbers(DayNumber first) {
  ContentLine line = ScaleFootStart("Day->");
  for (int k = 0; k < kChartDays; ++k) {
    line.push_back(ColourRun(k % 2 == 0 ? kTitleAttribute : kBoxAttribute,
                             TwoDigits(MonthDayOf(first + k).day)));
  }
  line.push_back(TextRun("  "));
  return ScaleFootEnd(std::move(line));
}

// Each month's name under its first day; the first date shown names its
// month too, unless the next month's name would touch it.
std::string MonthNames(DayNumber first) {
  std::string row(kDaysWidth, ' ');
  auto place = [&row](int k, int month) {
    row.replace(static_cast<std::size_t>(2 * k), 3, kMonthNames[month - 1]);
  };
  bool nextStartsSoon = MonthDayOf(first + 1).day == 1;
  if (MonthDayOf(first).day != 1 && !nextStartsSoon) place(0, MonthDayOf(first).month);
  for (int k = 0; k < kChartDays; ++k) {
    MonthDay date = MonthDayOf(first + k);
    if (date.day == 1) place(k, date.month);
  }
  return row;
}

}  // namespace

std::array<std::uint32_t, kChartDays> ChartDayCalls(const DayHistory& history, DayNumber today) {
  std::array<std::uint32_t, kChartDays> calls{};
  for (int k = 0; k < kChartDays; ++k) {
    const DayFigures* day = FindDay(history, today - (kChartDays - 1) + k);
    calls[static_cast<std::size_t>(k)] = day ? day->calls : 0;
  }
  return calls;
}

std::string AveragePerDay(const DayHistory& history, DayNumber today) {
  std::uint64_t dates = history.since && *history.since <= today
                            ? static_cast<std::uint64_t>(today - *history.since) + 1
                            : 1;
  // Tenths rounded half up, in whole numbers: the caller number is below 10^15.
  std::uint64_t tenths = (history.callNumber * 20 / dates + 1) / 2;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

BulletinContent DaysBulletinContent(const DayHistory& history, DayNumber today,
                                    const std::string& bulletinTitle) {
  std::array<std::uint32_t, kChartDays> calls = ChartDayCalls(history, today);
  double busiest = *std::max_element(calls.begin(), calls.end());
  std::array<std::string, 8> labels = ScaleLabels(busiest);
  std::array<int, kChartDays> heights{};
  for (std::size_t k = 0; k < calls.size(); ++k) heights[k] = BarHeight(calls[k], busiest);

  std::vector<ContentLine> lines = FrameHead(bulletinTitle);
  lines.push_back(CentredLine("Calls counted on each of the last 30 days, today the last"));
  for (int level = kLevels; level >= 1; --level) {
    lines.push_back(ChartLevel(heights, labels[static_cast<std::size_t>(level - 1)], level));
  }
  DayNumber first = today - (kChartDays - 1);
  lines.push_back(DayNumbers(first));
  ContentLine months = ScaleFootStart("");
  months.back().text += MonthNames(first);
  lines.push_back(ScaleFootEnd(std::move(months)));
  lines.push_back(RuleLine());
  if (history.since) {
    lines.push_back(CentredLine("Calls counted since " + DateText(*history.since) + ": " +
                                std::to_string(history.callNumber) + "."));
    lines.push_back(
        CentredLine("An average of " + AveragePerDay(history, today) + " calls a day."));
  } else {
    lines.push_back(CentredLine("No calls counted yet."));
    lines.push_back(CentredLine(""));
  }
  lines.push_back(CentredLine(history.record.date
                                  ? "Record day: " + DateText(*history.record.date) + " with " +
                                        std::to_string(history.record.calls) + " calls."
                                  : ""));
  for (ContentLine& line : FrameFoot()) lines.push_back(std::move(line));
  return MakeContent(bulletinTitle, std::move(lines));
}

}  // namespace kst3x
