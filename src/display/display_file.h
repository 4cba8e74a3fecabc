// A display file as a host reads it: lines, and in each line the codes of
// its form and the text between them. Shared by the terminal and HTML
// renders and the check, so that they all agree on what a code is; each
// form's own codes come from its row of the form table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/forms.h"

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

/// The part of `bytes` a host shows in `format`, as CP437: for the ANSI
/// forms up to the first Ctrl-Z (the SAUCE record is not shown), and for
/// utf8ans decoded from UTF-8.
std::string DisplayBody(std::string_view bytes, BulletinFormat format);

/// Splits lines into pieces as a host reading `format` does: every byte at
/// which no code of the form begins is text. A colour set in one line stays
/// in force in the next.
class PieceReader {
 public:
  /// Reads `format` in its dialect `dialect` (0: the form's own).
  explicit PieceReader(BulletinFormat format, std::size_t dialect = 0);
  /// The pieces of the next line.
  std::vector<DisplayPiece> Split(std::string_view line);

 private:
  FoundCode (*code_)(std::string_view rest, std::uint8_t& attribute);
  std::uint8_t attribute_ = kDefaultAttribute;
};

/// Feeds every piece of `bytes`, read in `format` and its dialect `dialect`,
/// line by line, to `writer`, which has Text(bytes), Colour(attribute),
/// NewScreen() and LineEnd(). The last line gets a LineEnd only when the file
/// ends with one.
template <typename Writer>
void WalkDisplayFile(std::string_view bytes, BulletinFormat format, Writer& writer,
                     std::size_t dialect = 0) {
  std::string body = DisplayBody(bytes, format);
  DisplayLines file = SplitDisplayLines(body);
  PieceReader reader(format, dialect);
  for (std::size_t n = 0; n < file.lines.size(); ++n) {
    for (const DisplayPiece& piece : reader.Split(file.lines[n])) {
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

}  // namespace kst3x
