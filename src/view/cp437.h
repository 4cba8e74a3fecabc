// Code page 437 as a PC screen shows it, decoded to UTF-8 for a modern
// terminal or web page. Control bytes decode to the glyphs the PC draws for
// them, so decoded text never holds a byte a terminal would act on.
#pragma once

#include <string>
#include <string_view>

namespace kst3x {

/// The Unicode character the PC shows for `byte` (NUL shows as a space).
char32_t Cp437CodePoint(unsigned char byte);

/// Appends `codePoint` to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

/// `bytes` decoded glyph by glyph, as UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace kst3x
