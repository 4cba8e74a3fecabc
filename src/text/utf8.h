// Reading UTF-8, strictly: shortest forms only, no surrogates, nothing above
// U+10FFFF. The analyzer, the viewer, the drop-file doctor and the Windows
// console all read UTF-8 through this one decoder, so they agree on what is
// UTF-8 and what is not.
#pragma once

#include <cstddef>
#include <string_view>

namespace kst3x {

/// What a decoding step met.
enum class Utf8Step {
  Character,  // a well-formed character
  BrokenOff,  // the start of a well-formed character that the end of the text cuts short
  Malformed,  // anything else
};

/// One decoding step: with Character, the character and how many bytes it takes.
struct Utf8Decoded {
  Utf8Step step = Utf8Step::Malformed;
  char32_t character = 0;
  std::size_t length = 0;
};

/// Decodes the character that begins at `pos` of `text` (`pos` < its size).
Utf8Decoded DecodeUtf8(std::string_view text, std::size_t pos);

/// Whether `text` is well-formed UTF-8 throughout. Plain ASCII is.
bool IsValidUtf8(std::string_view text);

/// Whether `text` is well-formed UTF-8 holding at least one character beyond
/// ASCII; with `cutAtEnd`, a character broken off by the end of `text` (where
/// a reader stopped keeping bytes) still counts as well-formed.
bool HoldsUtf8BeyondAscii(std::string_view text, bool cutAtEnd = false);

}  // namespace kst3x
