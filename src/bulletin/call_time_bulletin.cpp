// The Times of Incoming Calls bulletin: the shared frame around a bar chart
// of the eight hour bands, scaled to the busiest band.
#include "bulletin/bulletin_writer.h"
#include "bulletin/call_time_chart.h"
#include "display/encoders.h"
#include "bulletin/frame.h"
#include "bulletin/inert_text.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// The three headings are 71 characters each, the width IndentedLine takes, with the bands eight
// columns apart. After the border and two blanks, "00:00" fills columns 14 to 18, and the first
// bar, in columns 15 to 17, stands under its "til".
constexpr const char* kBandStarts =
    "          00:00   04:00   08:00   12:00   16:00   18:00   20:00   22:00";
constexpr const char* kBandTils =
    "           til     til     til     til     til     til     til     til ";
constexpr const char* kBandEnds =
    "          03:59   07:59   11:59   15:59   17:59   19:59   21:59   23:59";

std::string Bar(bool filled) {
  return filled ? std::string(3, kShade) : std::string("---");
}

ContentLine ChartLine(const CallTimeChart& chart, int level) {
  std::string panel = "-";
  for (std::size_t band = 0; band < chart.heights.size(); ++band) {
    if (band > 0) panel += "-----";
    panel += Bar(chart.heights[band] >= level);
  }
  return ChartRow(chart.labels[static_cast<std::size_t>(level - 1)], panel + "- ");
}

// The first and last figures are set apart so that the row fills 75 columns: 17, six times 8, then
// 10. Each percent sign falls under the last column of its bar.
ContentLine PercentLine(const CallTimeChart& chart) {
  std::string row = " % Calls->" + PadLeft(chart.figures[0], 5) + "% ";
  for (std::size_t band = 1; band < 7; ++band) row += PadLeft(chart.figures[band], 6) + "% ";
  row += PadLeft(chart.figures[7], 6) + "%   ";
  return {ColourRun(kBoxAttribute, std::string(1, kBoxVertical)), ColourRun(kTitleAttribute, row),
          ColourRun(kBoxAttribute, std::string(1, kBoxVertical)), RightShadow()};
}

}  // namespace

BulletinContent CallTimeBulletinContent(const TimeHistogram& histogram,
                                        const std::string& bulletinTitle) {
  CallTimeChart chart = ChartOf(histogram);
  std::vector<ContentLine> lines = FrameHead(bulletinTitle);
  for (const char* heading : {kBandStarts, kBandTils, kBandEnds}) {
    lines.push_back(IndentedLine(kFooterAttribute, heading));
  }
  for (int level = 8; level >= 1; --level) lines.push_back(ChartLine(chart, level));
  lines.push_back(PercentLine(chart));
  lines.push_back(RuleLine());
  // Both lines are cut to the box when a hand-edited since-line is too long.
  // The since-line is read from a file, not typed by the sysop into the
  // settings: like a caller's text it is made inert, so no code in it acts
  // on a reader's terminal or the host, in any form.
  lines.push_back(
      CentredInertLine("Information compiled since " + MakeInert(histogram.sinceLine) + "."));
  lines.push_back(CentredLine("Statistics based on a total of " + histogram.totalText + " calls."));
  for (ContentLine& line : FrameFoot()) lines.push_back(std::move(line));
  return MakeContent(bulletinTitle, std::move(lines));
}

std::string CallTimeBulletinText(const TimeHistogram& histogram, const std::string& bulletinTitle) {
  return EncodeAtCodes(CallTimeBulletinContent(histogram, bulletinTitle));
}

}  // namespace kst3x
