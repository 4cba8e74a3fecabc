/*
 * Measures how many columns a line takes on the screen: host codes are recognised at the front,
 * skipped whole and counted as nothing, while any other byte counts as one.
 */
#include "bulletin/shown_width.h"

#include "bulletin/frame.h"

namespace kst3x {

namespace {
bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
}  // namespace

bool StartsWithColourCode(std::string_view text) {
  return text.size() >= 4 && text[0] == '@' && IsUpperHex(text[1]) && IsUpperHex(text[2]) &&
         text[3] == '@';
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
    // Moving on by one byte here also ends the loop: "@1F@Hi" gives 2.
    if (code == 0) {
      ++width;
      code = 1;
    }
    line.remove_prefix(code);
  }
  return width;
}

}  // namespace kst3x
