#include "text/utf8_to_cp437.h"

#include <cstddef>

#include "text/cp437.h"
#include "text/fields.h"
#include "text/utf8.h"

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

}  // namespace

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
  for (std::size_t pos = 0; pos < line.size();) {
    Utf8Decoded d = DecodeUtf8(line, pos);
    out += Cp437ByteFor(d.character);
    pos += d.length;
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
