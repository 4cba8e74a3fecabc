#include "text/utf8_to_cp437.h"

#include <algorithm>
#include <cstddef>

#include "text/cp437.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// Plain letters for U+00C0 to U+017F, "?" where a character has none of its
// own (ligatures, thorn, the signs × and ÷). Characters CP437 has are taken
// from its table first, so their entries here are never used.
constexpr char32_t kFoldFirst = 0x00C0;
constexpr std::string_view kFold =
    "AAAAAA?CEEEEIIII"   // C0
    "DNOOOOO?OUUUUY?s"   // D0
    "aaaaaa?ceeeeiiii"   // E0
    "dnooooo?ouuuuy?y"   // F0
    "AaAaAaCcCcCcCcDd"   // 100
    "DdEeEeEeEeEeGgGg"   // 110
    "GgGgHhHhIiIiIiIi"   // 120
    "Ii??JjKkkLlLlLlL"   // 130
    "lLlNnNnNnnNnOoOo"   // 140
    "Oo??RrRrRrSsSsSs"   // 150
    "SsTtTtTtUuUuUuUu"   // 160
    "UuUuWwYyYZzZzZzs";  // 170

// Decodes the character at `pos`, advancing past it; false for a malformed one.
bool DecodeOne(std::string_view text, std::size_t& pos, char32_t& out) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  std::size_t extra;
  char32_t min;
  if (lead < 0x80) {
    out = lead;
    ++pos;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, min = 0x80, out = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, min = 0x800, out = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, min = 0x10000, out = lead & 0x07;
  } else {
    return false;
  }
  if (text.size() - pos <= extra) return false;
  for (std::size_t i = 1; i <= extra; ++i) {
    unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return false;
    out = (out << 6) | (next & 0x3F);
  }
  if (out < min || out > 0x10FFFF || (out >= 0xD800 && out <= 0xDFFF)) return false;
  pos += extra + 1;
  return true;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  char32_t c;
  for (std::size_t pos = 0; pos < text.size();) {
    if (!DecodeOne(text, pos, c)) return false;
  }
  return true;
}

bool HoldsUtf8BeyondAscii(std::string_view text) {
  return IsValidUtf8(text) && std::any_of(text.begin(), text.end(), [](char b) {
           return static_cast<unsigned char>(b) >= 0x80;
         });
}

char Cp437ByteFor(char32_t character) {
  int byte = Cp437ByteOf(character);
  if (byte >= 0) return static_cast<char>(byte);
  if (character >= kFoldFirst && character - kFoldFirst < kFold.size()) {
    return kFold[character - kFoldFirst];
  }
  return '?';
}

std::string Utf8LineToCp437(std::string_view line) {
  if (!IsValidUtf8(line)) return std::string(line);
  std::string out;
  out.reserve(line.size());
  char32_t c;
  for (std::size_t pos = 0; pos < line.size();) {
    DecodeOne(line, pos, c);
    out += Cp437ByteFor(c);
  }
  return out;
}

void TurnUtf8LineIntoCp437(TextLine& line, std::size_t keep) {
  if (line.trimmedLength > line.kept.size()) return;
  std::string text = Utf8LineToCp437(Cut(line.kept, line.trimmedLength));
  std::size_t trailing = line.length - line.trimmedLength;
  line.trimmedLength = text.size();
  line.length = text.size() + trailing;
  line.kept = text + std::string(std::min(trailing, keep), ' ');
}

}  // namespace kst3x
