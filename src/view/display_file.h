// A display file as the host reads it: lines, and in each line the colour
// codes, "@CLS@" and the text between them. Shared by the terminal and HTML
// renders and the check, so that they all agree on what a code is.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kst3x {

/// The lines of a display file, without their line ends. A line ends at LF,
/// and a CR right before that LF belongs to the line end; a lone CR does not
/// end a line. A file that ends with a line end has no empty line after it.
struct DisplayLines {
  std::vector<std::string_view> lines;
  bool lastLineEnded = false;  // false also for an empty file
};

/// Splits `bytes` into its lines; the views point into `bytes`.
DisplayLines SplitDisplayLines(std::string_view bytes);

/// One piece of a line: text to show, a colour code, or "@CLS@".
struct DisplayPiece {
  enum Kind { Text, Colour, NewScreen };
  Kind kind = Text;
  std::string_view text;      // Text: the bytes as they stand
  std::uint8_t attribute = 0;  // Colour: background in the high four bits
};

/// Splits `line` into pieces. Every "@" that does not begin a colour code
/// or "@CLS@" is text.
std::vector<DisplayPiece> SplitDisplayLine(std::string_view line);

/// The PC text attribute before any colour code: light grey on black.
inline constexpr std::uint8_t kDefaultAttribute = 0x07;

}  // namespace kst3x
