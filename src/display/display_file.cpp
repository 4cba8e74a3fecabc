/*
 * Takes from a display file what a host shows, then cuts that into lines, and each line into text
 * and codes. WalkDisplayFile runs the three steps in that order. One PieceReader must get the
 * lines in file order, because it carries the colour in force from each line to the next.
 */
#include "display/display_file.h"

namespace kst3x {

namespace {

// A form no host reads back is read as the bulletins are.
const DisplayForm& ReadAs(BulletinFormat format) {
  const DisplayForm& form = FormOf(format);
  return form.code != nullptr ? form : FormOf(BulletinFormat::AtCodes);
}

}  // namespace

DisplayLines SplitDisplayLines(std::string_view bytes) {
  DisplayLines result;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
      // A last line without LF keeps a CR at its end, because only a CR before an LF is dropped.
      result.lines.push_back(bytes);
      result.lastLineEnded = false;
      return result;
    }
    std::string_view line = bytes.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    result.lines.push_back(line);
    result.lastLineEnded = true;
    bytes.remove_prefix(end + 1);
  }
  return result;
}

std::string DisplayBody(std::string_view bytes, BulletinFormat format) {
  const DisplayForm& form = ReadAs(format);
  return form.shown != nullptr ? form.shown(bytes) : std::string(bytes);
}

PieceReader::PieceReader(BulletinFormat format, std::size_t dialect)
    : code_(FormCodeReader(ReadAs(format).format, dialect)) {}

std::vector<DisplayPiece> PieceReader::Split(std::string_view line) {
  std::vector<DisplayPiece> pieces;
  std::size_t textStart = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    // The reader may change attribute_ itself; a length of 0 leaves this byte in the text run that
    // began at textStart.
    FoundCode code = code_(line.substr(i), attribute_);
    if (code.length == 0) {
      ++i;
      continue;
    }
    if (i > textStart) {
      pieces.push_back({DisplayPiece::Text, line.substr(textStart, i - textStart), 0});
    }
    if (code.piece) pieces.push_back(*code.piece);
    i += code.length;
    textStart = i;
  }
  if (line.size() > textStart) pieces.push_back({DisplayPiece::Text, line.substr(textStart), 0});
  return pieces;
}

}  // namespace kst3x
