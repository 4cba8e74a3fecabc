/*
 * Turns the events of a display-file walk into one string of terminal text. RenderForTerminal
 * hands a TerminalWriter to WalkDisplayFile, which drives it through its colour, text, line and
 * screen calls. Finish must come after the walk, since it closes an unfinished line and drops a
 * colour still in force.
 */
#include "view/terminal_render.h"

#include "text/cp437.h"
#include "display/display_file.h"
#include "display/palette.h"

namespace kst3x {

namespace {

constexpr const char* kReset = "\x1b[0m";

// Emits the attribute in force lazily and resets before every line end, so
// that no background runs on to the terminal's right edge.
class TerminalWriter {
 public:
  TerminalWriter(std::string& out, const TerminalOptions& options) : out_(out), options_(options) {}

  // Only notes the attribute; Text writes it once there is something to show. Two codes in a row
  // therefore cost one sequence, the last.
  void Colour(std::uint8_t attribute) {
    attribute_ = attribute;
    hasAttribute_ = true;
    applied_ = false;
  }

  void Text(std::string_view bytes) {
    if (options_.colour && hasAttribute_ && !applied_) {
      out_ += AttributeSgr(attribute_, options_.ice);
      applied_ = true;
    }
    out_ += Cp437ToUtf8(bytes);
    atLineStart_ = false;
  }

  void LineEnd() {
    ResetColours();
    out_ += '\n';
    atLineStart_ = true;
  }

  void NewScreen() {
    if (!atLineStart_) LineEnd();
    ResetColours();
    out_ += NewScreenSeparator();
    out_ += '\n';
  }

  void Finish() {
    if (!atLineStart_) LineEnd();
    ResetColours();
  }

 private:
  // Clearing applied_ makes the next Text send the attribute again, so a colour carries over to
  // the following line.
  void ResetColours() {
    if (applied_) out_ += kReset;
    applied_ = false;
  }

  std::string& out_;
  const TerminalOptions& options_;
  std::uint8_t attribute_ = kDefaultAttribute;
  bool hasAttribute_ = false;  // before the first code the terminal's own colours show
  bool applied_ = false;       // the terminal shows attribute_ now
  bool atLineStart_ = true;
};

}  // namespace

std::string AttributeSgr(std::uint8_t attribute, bool ice) {
  // For 0x1E the foreground is 14, counted from 90, and the background 1, counted from 40. The
  // leading 0 in the sequence ends a blink left by an earlier attribute.
  int fg = attribute & 0x0F;
  int bg = attribute >> 4;
  std::string sgr = "\x1b[0;";
  sgr += std::to_string((fg < 8 ? 30 : 90) + AnsiColour(fg));
  sgr += ';';
  sgr += std::to_string((bg >= 8 && ice ? 100 : 40) + AnsiColour(bg));
  if (bg >= 8 && !ice) sgr += ";5";
  sgr += 'm';
  return sgr;
}

std::string NewScreenSeparator() {
  std::string line = "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80 @CLS@: new screen ";  // "─── "
  // The text so far fills 22 columns, so 57 more dashes reach column 79.
  for (int column = 23; column <= 79; ++column) line += "\xE2\x94\x80";
  return line;
}

std::string RenderForTerminal(std::string_view bytes, const TerminalOptions& options) {
  std::string out;
  TerminalWriter writer(out, options);
  WalkDisplayFile(bytes, options.format, writer, options.dialect);
  writer.Finish();
  return out;
}

}  // namespace kst3x
