#include "bulletin/inert_text.h"

#include "text/fields.h"

namespace kst3x {

namespace {

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsCapital(char c) {
  return c >= 'A' && c <= 'Z';
}

// The byte at `i`, or the space that follows the text in every row.
char At(std::string_view text, std::size_t i) {
  return i < text.size() ? text[i] : ' ';
}

// Whether "X" and two hex digits begin `text` at `i`: with an "@" before
// them, PCBoard's colour code.
bool PcbColourAt(std::string_view text, std::size_t i) {
  return (At(text, i) == 'X' || At(text, i) == 'x') && IsHex(At(text, i + 1)) &&
         IsHex(At(text, i + 2));
}

}  // namespace

std::string MakeInert(std::string_view text) {
  constexpr std::size_t kCodeBefore = std::string::npos - 1;  // the "@" of the code before the text
  constexpr std::size_t kNone = std::string::npos;
  std::string out(text);
  std::size_t openAt = kCodeBefore;  // the "@" that may open a code in this run
  if (PcbColourAt(text, 0)) out[0] = '?';
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ') {
      openAt = kNone;
    } else if (c == '@') {
      if (openAt == kCodeBefore) {
        out[i] = '?';  // it would close the code's "@"; that "@" stays open
        continue;
      }
      if (openAt != kNone) out[openAt] = '?';
      openAt = i;
      if (PcbColourAt(text, i + 1)) out[i] = '?';
    } else if (IsControlByte(c) || c == '{') {
      out[i] = '?';
    } else if (c == '|') {
      if (At(text, i + 1) != ' ' && At(text, i + 2) != ' ') out[i] = '?';
    } else if (c == '%') {
      if (IsCapital(At(text, i + 1)) && IsCapital(At(text, i + 2))) out[i] = '?';
    }
  }
  return out;
}

}  // namespace kst3x
