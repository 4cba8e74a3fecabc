// UTF-8 text turned into CP437 bytes, for hosts that write names and towns in
// UTF-8. Done by table, never by the locale or iconv, so the same line gives
// the same bytes on every machine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/dos_text.h"

namespace kst3x {

/// The CP437 byte for one character: ASCII itself; a character CP437 shows
/// among its bytes 0x80 to 0xFF that byte; a letter of Latin-1 Supplement or
/// Latin Extended-A that CP437 lacks its plain letter (l for ł); anything
/// else "?". The glyphs CP437 draws for control bytes never map back.
char Cp437ByteFor(char32_t character);

/// `line` turned into CP437 character by character when it is well-formed
/// UTF-8; any other line is returned as it is, taken to be CP437 already.
/// Combining marks (U+0300 to U+036F) after a letter belong to it: the
/// letter and its first mark become the composed letter when CP437 has it,
/// and the other marks are dropped (E and U+0301 become 0x90, U and U+0301
/// become U). A mark after anything else is "?".
std::string Utf8LineToCp437(std::string_view line);

/// `line`, as a DosTextReader delivered it, turned into CP437 when its text
/// up to the trailing spaces was kept whole; its lengths are then the
/// CP437 text's, and at most `keep` of its trailing spaces stay kept. A line
/// not kept whole keeps its bytes (it is longer than any field either way).
void TurnUtf8LineIntoCp437(TextLine& line, std::size_t keep);

}  // namespace kst3x
