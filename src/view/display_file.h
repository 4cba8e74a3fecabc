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
  std::string_view text;       // Text: the bytes as they stand
  std::uint8_t attribute = 0;  // Colour: background in the high four bits
};

/// Splits `line` into pieces. Every "@" that does not begin a colour code
/// or "@CLS@" is text.
std::vector<DisplayPiece> SplitDisplayLine(std::string_view line);

/// Feeds every piece of `bytes`, line by line, to `writer`, which has
/// Text(bytes), Colour(attribute), NewScreen() and LineEnd(). The last line
/// gets a LineEnd only when the file ends with one.
template <typename Writer>
void WalkDisplayFile(std::string_view bytes, Writer& writer) {
  DisplayLines file = SplitDisplayLines(bytes);
  for (std::size_t n = 0; n < file.lines.size(); ++n) {
    for (const DisplayPiece& piece : SplitDisplayLine(file.lines[n])) {
      switch (piece.kind) {
        case DisplayPiece::Text:
          writer.Text(piece.text);
          break;
        case DisplayPiece::Colour:
          writer.Colour(piece.attribute);
          break;
        case DisplayPiece::NewScreen:
          writer.NewScreen();
          break;
      }
    }
    if (n + 1 < file.lines.size() || file.lastLineEnded) writer.LineEnd();
  }
}

/// The PC text attribute before any colour code: light grey on black.
inline constexpr std::uint8_t kDefaultAttribute = 0x07;

}  // namespace kst3x
