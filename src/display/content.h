// A bulletin as content, before it is put in any host's code form: lines of
// runs, each run an optional code token (a colour, or the clear screen), the
// text shown after it, and whether that text came from a caller. Every
// encoder writes from this one content, so all forms of a bulletin show the
// same characters in the same colours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kst3x {

/// The code that opens a run.
struct ContentCode {
  enum Kind : std::uint8_t { None, Colour, ClearScreen };
  Kind kind = None;
  std::uint8_t attribute = 0;  // Colour: the PC text attribute, background in the high four bits
  bool operator==(const ContentCode&) const = default;
};

/// One run: its code, then its CP437 text.
struct ContentRun {
  ContentCode code;
  std::string text;
  bool fromCaller = false;  // a caller's name or town, or the since-line: made inert;
                            // never the frame or a footer
  bool operator==(const ContentRun&) const = default;
};

using ContentLine = std::vector<ContentRun>;

/// A whole bulletin. Lines are joined by line ends; the last has none.
struct BulletinContent {
  std::string title;  // the bulletin's title without its centring blanks
  std::vector<ContentLine> lines;
};

/// A run that sets `attribute` and shows `text`.
ContentRun ColourRun(std::uint8_t attribute, std::string text = {});

/// A run that clears the screen.
ContentRun ClearScreenRun();

/// A run of text without a code.
ContentRun TextRun(std::string text);

/// A sysop's text (a footer, a since-line) as runs: each "@XX@" colour code
/// and "@CLS@" in it is the sysop's own and becomes a code token, so every
/// encoder translates it; the first run sets `attribute`.
ContentLine SysopRuns(std::uint8_t attribute, std::string_view text);

/// A "@XX@" display file as content, every code in it the sysop's: lines end
/// at LF (a CR before it belongs to the line end). `title` goes to the SAUCE
/// record.
BulletinContent ContentOfDisplayFile(std::string_view bytes, std::string_view title);

/// Appends `more` to `line`.
void Append(ContentLine& line, ContentLine more);

}  // namespace kst3x
