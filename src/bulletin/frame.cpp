/*
 * Builds the lines of a bulletin's frame as lists of coloured runs, one function per kind of line.
 * FrameHead and FrameFoot put the fixed lines in order, a bulletin's own lines belong between
 * them, and MakeContent joins the finished lines with a trimmed title. A box line comes to 79
 * columns, 77 of box and 2 of shadow; the top border alone has no shadow.
 */
#include "bulletin/frame.h"

#include "text/fields.h"

namespace kst3x {

namespace {

constexpr std::size_t kShadowWidth = 77;

std::string Horizontal() {
  return std::string(kBoxWidth, kBoxHorizontal);
}

// Each piece of the frame opens with the box colour, also where it is in
// force already: the "@XX@" bulletins have always been written so.
ContentLine BoxEnd() {
  return {ColourRun(kBoxAttribute, std::string(1, kBoxVertical)), RightShadow()};
}

}  // namespace

ContentRun RightShadow() {
  return ColourRun(kShadowAttribute, std::string(2, kShade));
}

ContentLine TopBorder() {
  return {ClearScreenRun(), ColourRun(kBoxAttribute, kBoxTopLeft + Horizontal() + kBoxTopRight)};
}

ContentLine TitleLine(std::string_view title) {
  // The opening bar sets no colour of its own, so this line has to follow TopBorder directly.
  ContentLine line{TextRun(std::string(1, kBoxVertical)),
                   ColourRun(kTitleAttribute, std::string(title))};
  Append(line, BoxEnd());
  return line;
}

ContentLine ProductLine() {
  return {ColourRun(kBoxAttribute,
                    kBoxVertical + CentreInBox("Tarvine! V3.x Analyzer v2.0") + kBoxVertical),
          RightShadow()};
}

ContentLine RuleLine() {
  return {ColourRun(kBoxAttribute, kBoxTeeLeft + Horizontal() + kBoxTeeRight), RightShadow()};
}

ContentLine CentredLine(std::string_view text) {
  ContentLine line{ColourRun(kBoxAttribute, std::string(1, kBoxVertical))};
  Append(line, SysopRuns(kFooterAttribute, CentreInBox(text)));
  Append(line, BoxEnd());
  return line;
}

ContentLine CentredInertLine(std::string_view text) {
  ContentLine line{ColourRun(kBoxAttribute, std::string(1, kBoxVertical)),
                   ColourRun(kFooterAttribute, CentreInBox(text))};
  // Set while the text is still the last run: once BoxEnd is appended, back() is the shadow.
  line.back().fromCaller = true;
  Append(line, BoxEnd());
  return line;
}

ContentLine IndentedLine(std::uint8_t attribute, std::string_view inner, bool fromCaller) {
  // The std::string makes this a concatenation; a char plus a bare literal would be pointer
  // arithmetic. Between the bars stand 2 + 71 + 2 = 75 columns.
  ContentLine line{ColourRun(kBoxAttribute, kBoxVertical + std::string("  ")),
                   ColourRun(attribute, std::string(inner))};
  line.back().fromCaller = fromCaller;
  line.push_back(TextRun("  "));
  Append(line, BoxEnd());
  return line;
}

ContentLine BottomBorder() {
  return {ColourRun(kBoxAttribute, kBoxBottomLeft + Horizontal() + kBoxBottomRight), RightShadow()};
}

ContentLine BottomShadow() {
  // 2 blanks + 77 shades = 79 columns, so the shadow ends level with the one on the right.
  return {ColourRun(kShadowAttribute, "  " + std::string(kShadowWidth, kShade))};
}

std::vector<ContentLine> FrameHead(std::string_view title) {
  return {TopBorder(), TitleLine(title), ProductLine(), RuleLine()};
}

std::vector<ContentLine> FrameFoot() {
  return {BottomBorder(), BottomShadow()};
}

BulletinContent MakeContent(std::string_view title, std::vector<ContentLine> lines) {
  return {std::string(TrimRightSpaces(TrimLeftSpaces(title))), std::move(lines)};
}

}  // namespace kst3x
