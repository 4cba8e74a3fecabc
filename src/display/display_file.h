// A display file as the host reads it: lines, and in each line the colour
// codes, "@CLS@" and the text between them. Shared by the terminal and HTML
// renders and the check, so that they all agree on what a code is.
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

/// The PC text attribute before any colour code: light grey on black.
inline constexpr std::uint8_t kDefaultAttribute = 0x07;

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

/// The part of `bytes` a host shows in `format`, as CP437: for the ANSI
/// forms up to the first Ctrl-Z (the SAUCE record is not shown), and for
/// utf8ans decoded from UTF-8.
std::string DisplayBody(std::string_view bytes, BulletinFormat format);

/// Splits lines into pieces as a host reading `format` does. A colour set in
/// one line stays in force in the next.
class PieceReader {
 public:
  explicit PieceReader(BulletinFormat format) : format_(format) {}
  /// The pieces of the next line.
  std::vector<DisplayPiece> Split(std::string_view line);

 private:
  std::vector<DisplayPiece> SplitAnsi(std::string_view line);
  std::vector<DisplayPiece> SplitPlain(std::string_view line);
  std::vector<DisplayPiece> SplitHostCodes(std::string_view line);
  // The length of the code of this format at the start of `rest` (0 for
  // none), applied to attribute_; `clears` is set for a clear screen.
  std::size_t HostCode(std::string_view rest, bool& clears);
  BulletinFormat format_;
  std::uint8_t attribute_ = kDefaultAttribute;
};

/// Feeds every piece of `bytes`, read in `format`, line by line, to
/// `writer`, which has Text(bytes), Colour(attribute), NewScreen() and
/// LineEnd(). The last line gets a LineEnd only when the file ends with one.
template <typename Writer>
void WalkDisplayFile(std::string_view bytes, BulletinFormat format, Writer& writer) {
  std::string body = DisplayBody(bytes, format);
  DisplayLines file = SplitDisplayLines(body);
  PieceReader reader(format);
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
