// What the forms' encoders share: the layout of lines, a colour written only
// where it changes, the "@XX@" encoding the bulletins themselves take, and
// the SAUCE record of the ANSI forms.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "display/content.h"
#include "display/forms.h"

namespace kst3x {

/// The lines of `content` joined by CR LF, with no end mark: the layout every
/// form shares. `write(out, run)` appends one run, its code in the form's
/// own way and then its text.
template <typename WriteRun>
std::string JoinLines(const BulletinContent& content, WriteRun write) {
  std::string out;
  for (std::size_t i = 0; i < content.lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    for (const ContentRun& run : content.lines[i]) write(out, run);
  }
  return out;
}

/// `content` with `colour(attribute, previous)` for each colour token
/// (previous is -1 before the first) and `clear` for each clear screen.
template <typename Colour>
std::string JoinWithColours(const BulletinContent& content, Colour colour, std::string_view clear) {
  int previous = -1;
  return JoinLines(content, [&](std::string& out, const ContentRun& run) {
    if (run.code.kind == ContentCode::Colour) {
      out += colour(run.code.attribute, previous);
      previous = run.code.attribute;
    }
    if (run.code.kind == ContentCode::ClearScreen) out += clear;
    out += run.text;
  });
}

/// Every code as "@XX@" (upper-case hex, background first) or "@CLS@", each
/// where the content has it; lines joined by CR LF, no end mark.
std::string EncodeAtCodes(const BulletinContent& content);

/// `content` in `format` and its dialect `dialect` (a twin's SAUCE record
/// from `sauce`).
std::string EncodeTwin(BulletinFormat format, const BulletinContent& content,
                       const SauceInfo& sauce, std::size_t dialect = 0);

/// The 128-byte SAUCE record of an 80-column ANSI text of `lines` lines and
/// `size` bytes before its Ctrl-Z: `title` cut to 35, group "kst3x", font
/// "IBM VGA".
std::string SauceRecord(std::string_view title, std::size_t size, std::size_t lines,
                        const SauceInfo& sauce);

/// "CCYYMMDD" of a clock date "mm-dd-yyyy".
std::string SauceDate(const std::string& clockDate);

}  // namespace kst3x
