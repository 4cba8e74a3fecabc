/*
 * Decodes strict UTF-8 one character at a time. DecodeUtf8 takes the length and the second byte's
 * allowed range from the lead byte, then checks and folds in the rest; the two tests below walk a
 * text by the lengths it returns.
 */
#include "text/utf8.h"

namespace kst3x {

Utf8Decoded DecodeUtf8(std::string_view text, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  if (lead < 0x80) return {Utf8Step::Character, lead, 1};
  std::size_t length;
  char32_t c;
  // The range of the second byte, narrowed where the lead alone would allow
  // an overlong form, a surrogate or a character above U+10FFFF; the later
  // bytes are 80 to BF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F;
    // 0xE0 0x9F 0xBF would spell U+07FF, which fits in two bytes.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {};
  }
  for (std::size_t k = 1; k < length; ++k) {
    // Reached only while the bytes so far fit: a final 0xE2 0x82 is broken off, but 0xE2 0x41 is
    // malformed.
    if (pos + k >= text.size()) return {Utf8Step::BrokenOff, 0, 0};
    unsigned char next = byte(pos + k);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return {};
    c = (c << 6) | (next & 0x3F);
  }
  return {Utf8Step::Character, c, length};
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    Utf8Decoded d = DecodeUtf8(text, pos);
    if (d.step != Utf8Step::Character) return false;
    pos += d.length;
  }
  return true;
}

bool HoldsUtf8BeyondAscii(std::string_view text, bool cutAtEnd) {
  bool beyond = false;
  for (std::size_t pos = 0; pos < text.size();) {
    Utf8Decoded d = DecodeUtf8(text, pos);
    // The cut character is itself beyond ASCII, so it suffices even when everything before it was
    // ASCII.
    if (d.step == Utf8Step::BrokenOff) return cutAtEnd;
    if (d.step == Utf8Step::Malformed) return false;
    beyond = beyond || d.length > 1;
    pos += d.length;
  }
  return beyond;
}

}  // namespace kst3x
