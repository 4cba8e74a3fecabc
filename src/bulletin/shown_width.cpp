#include "bulletin/shown_width.h"

namespace kst3x {

namespace {
bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
}  // namespace

bool StartsWithColourCode(std::string_view text) {
  return text.size() >= 4 && text[0] == '@' && IsUpperHex(text[1]) && IsUpperHex(text[2]) &&
         text[3] == '@';
}

std::size_t ShownWidth(std::string_view line) {
  std::size_t width = 0;
  while (!line.empty()) {
    if (StartsWithColourCode(line)) {
      line.remove_prefix(4);
    } else if (line.starts_with("@CLS@")) {
      line.remove_prefix(5);
    } else {
      ++width;
      line.remove_prefix(1);
    }
  }
  return width;
}

}  // namespace kst3x
