/*
 * Counts the columns a line takes on screen. ShownWidth steps over the codes HostCodeLength
 * recognises and takes each remaining byte as one column.
 */
#include "display/shown_width.h"

namespace kst3x {

namespace {
bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
  return c <= '9' ? c - '0' : c - 'A' + 10;
}
}  // namespace

bool StartsWithColourCode(std::string_view text) {
  return text.size() >= 4 && text[0] == '@' && IsUpperHex(text[1]) && IsUpperHex(text[2]) &&
         text[3] == '@';
}

// Reads two digits without checking, so call it only where StartsWithColourCode holds: "@1F@"
// gives 1 * 16 + 15 = 31.
std::uint8_t ColourCodeAttribute(std::string_view text) {
  return static_cast<std::uint8_t>(HexValue(text[1]) * 16 + HexValue(text[2]));
}

std::size_t HostCodeLength(std::string_view text) {
  if (StartsWithColourCode(text)) return 4;
  if (text.starts_with(kClearScreen)) return kClearScreen.size();
  return 0;
}

std::size_t ShownWidth(std::string_view line) {
  std::size_t width = 0;
  while (!line.empty()) {
    std::size_t code = HostCodeLength(line);
    if (code == 0) {
      ++width;
      code = 1;
    }
    line.remove_prefix(code);
  }
  return width;
}

}  // namespace kst3x
