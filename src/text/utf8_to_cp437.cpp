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

// The letters CP437 has that are a plain letter and one combining mark, as
// typed on a keyboard that sends the mark after the letter: the letter, the
// mark (U+03xx) and the composed character.
struct Composition {
  char letter;
  char32_t mark;
  char32_t composed;
};
constexpr char32_t kGrave = 0x0300, kAcute = 0x0301, kCircumflex = 0x0302, kTilde = 0x0303,
                   kDiaeresis = 0x0308, kRing = 0x030A, kCedilla = 0x0327;
constexpr Composition kCompositions[] = {
    {'C', kCedilla, 0xC7},    {'c', kCedilla, 0xE7},    {'u', kDiaeresis, 0xFC},
    {'e', kAcute, 0xE9},      {'a', kCircumflex, 0xE2}, {'a', kDiaeresis, 0xE4},
    {'a', kGrave, 0xE0},      {'a', kRing, 0xE5},       {'e', kCircumflex, 0xEA},
    {'e', kDiaeresis, 0xEB},  {'e', kGrave, 0xE8},      {'i', kDiaeresis, 0xEF},
    {'i', kCircumflex, 0xEE}, {'i', kGrave, 0xEC},      {'A', kDiaeresis, 0xC4},
    {'A', kRing, 0xC5},       {'E', kAcute, 0xC9},      {'o', kCircumflex, 0xF4},
    {'o', kDiaeresis, 0xF6},  {'o', kGrave, 0xF2},      {'u', kCircumflex, 0xFB},
    {'u', kGrave, 0xF9},      {'y', kDiaeresis, 0xFF},  {'O', kDiaeresis, 0xD6},
    {'U', kDiaeresis, 0xDC},  {'a', kAcute, 0xE1},      {'i', kAcute, 0xED},
    {'o', kAcute, 0xF3},      {'u', kAcute, 0xFA},      {'n', kTilde, 0xF1},
    {'N', kTilde, 0xD1},
};

// The combining diacritical marks.
bool IsCombiningMark(char32_t c) {
  return c >= 0x0300 && c <= 0x036F;
}

// A letter that marks may follow: ASCII, Latin (Latin-1 to Latin Extended-B,
// the signs x and / aside) and Greek.
bool IsLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) || (c >= 0x0370 && c <= 0x03FF);
}

// `letter` with `mark` as one character, or 0 when CP437 has no such letter.
char32_t Composed(char32_t letter, char32_t mark) {
  for (const Composition& c : kCompositions) {
    if (static_cast<char32_t>(c.letter) == letter && c.mark == mark) return c.composed;
  }
  return 0;
}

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
    pos += d.length;
    char32_t character = d.character;
    if (IsLetter(character)) {
      // The marks after a letter are part of it: composed with it when
      // CP437 has the result, else dropped, so a name typed either way
      // reads the same.
      bool composedOnce = false;
      while (pos < line.size()) {
        Utf8Decoded mark = DecodeUtf8(line, pos);
        if (!IsCombiningMark(mark.character)) break;
        pos += mark.length;
        char32_t composed = composedOnce ? 0 : Composed(character, mark.character);
        if (composed != 0) character = composed;
        composedOnce = true;
      }
    }
    out += Cp437ByteFor(character);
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
