#include "view/display_file.h"

#include "bulletin/frame.h"
#include "bulletin/shown_width.h"

namespace kst3x {

namespace {

int HexValue(char c) {
  return c <= '9' ? c - '0' : c - 'A' + 10;
}

}  // namespace

DisplayLines SplitDisplayLines(std::string_view bytes) {
  DisplayLines result;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
      result.lines.push_back(bytes);
      result.lastLineEnded = false;
      return result;
    }
    std::string_view line = bytes.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    result.lines.push_back(line);
    result.lastLineEnded = true;
    bytes.remove_prefix(end + 1);
  }
  return result;
}

std::vector<DisplayPiece> SplitDisplayLine(std::string_view line) {
  std::vector<DisplayPiece> pieces;
  std::size_t textStart = 0;
  auto flushText = [&](std::size_t end) {
    if (end > textStart) {
      pieces.push_back({DisplayPiece::Text, line.substr(textStart, end - textStart), 0});
    }
  };
  std::size_t i = 0;
  while (i < line.size()) {
    std::string_view rest = line.substr(i);
    if (StartsWithColourCode(rest)) {
      flushText(i);
      auto attribute = static_cast<std::uint8_t>(HexValue(rest[1]) * 16 + HexValue(rest[2]));
      pieces.push_back({DisplayPiece::Colour, {}, attribute});
      i += 4;
      textStart = i;
    } else if (rest.starts_with(kClearScreen)) {
      flushText(i);
      pieces.push_back({DisplayPiece::NewScreen, {}, 0});
      i += kClearScreen.size();
      textStart = i;
    } else {
      ++i;
    }
  }
  flushText(line.size());
  return pieces;
}

}  // namespace kst3x
