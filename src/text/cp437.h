// Code page 437 as a PC screen shows it, in UTF-8 for a modern terminal, a
// web page or a UTF-8 display file, and back. The viewer decodes control
// bytes to the glyphs the PC draws for them, so its text never holds a byte a
// terminal would act on; a display file keeps them as they are.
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

/// `bytes` as UTF-8 text: bytes 0x80 to 0xFF as their glyphs, every other
/// byte (control bytes included) unchanged.
std::string Cp437TextToUtf8(std::string_view bytes);

/// The CP437 byte of `codePoint`: one of the glyphs of bytes 0x80 to 0xFF,
/// or below 0x80 itself; -1 for any other.
int Cp437ByteOf(char32_t codePoint);

/// UTF-8 `text` back to CP437: every character through Cp437ByteOf, "?" for
/// one without a byte and for each byte of a malformed sequence.
std::string Utf8ToCp437(std::string_view text);

}  // namespace kst3x
