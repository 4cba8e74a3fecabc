#include "bulletin/frame.h"

#include "text/fields.h"

namespace kst3x {

namespace {

constexpr std::size_t kShadowWidth = 77;

std::string Horizontal() {
  return std::string(kBoxWidth, kBoxHorizontal);
}

std::string BoxEnd() {
  return std::string(kBoxColour) + kBoxVertical + RightShadow();
}

}  // namespace

std::string RightShadow() {
  return std::string(kShadowColour) + kShade + kShade;
}

std::string TopBorder() {
  return std::string(kClearScreen) + std::string(kBoxColour) + kBoxTopLeft + Horizontal() +
         kBoxTopRight;
}

std::string TitleLine(std::string_view title) {
  // Opens with the bare border: the top border left the box colour in force.
  return kBoxVertical + std::string(kTitleColour) + std::string(title) + BoxEnd();
}

std::string ProductLine() {
  return std::string(kBoxColour) + kBoxVertical + CentreInBox("Tarvine! V3.x Analyzer v2.0") +
         kBoxVertical + RightShadow();
}

std::string RuleLine() {
  return std::string(kBoxColour) + kBoxTeeLeft + Horizontal() + kBoxTeeRight + RightShadow();
}

std::string CentredLine(std::string_view text) {
  return std::string(kBoxColour) + kBoxVertical + std::string(kFooterColour) + CentreInBox(text) +
         BoxEnd();
}

std::string IndentedLine(std::string_view colour, std::string_view inner) {
  return std::string(kBoxColour) + kBoxVertical + "  " + std::string(colour) + std::string(inner) +
         "  " + BoxEnd();
}

std::string BottomBorder() {
  return std::string(kBoxColour) + kBoxBottomLeft + Horizontal() + kBoxBottomRight + RightShadow();
}

std::string BottomShadow() {
  return std::string(kShadowColour) + "  " + std::string(kShadowWidth, kShade);
}

std::vector<std::string> FrameHead(std::string_view title) {
  return {TopBorder(), TitleLine(title), ProductLine(), RuleLine()};
}

std::vector<std::string> FrameFoot() {
  return {BottomBorder(), BottomShadow()};
}

std::string JoinBulletinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

}  // namespace kst3x
