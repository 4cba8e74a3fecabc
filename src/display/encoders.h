// Encoders: one bulletin content written in the code form of a host. The
// "@XX@" form is the bulletin itself; the others are its twins.
#pragma once

#include <cstddef>
#include <string>

#include "display/content.h"

namespace kst3x {

/// What an ANSI file's SAUCE record says beyond the content.
struct SauceInfo {
  std::string date;  // "CCYYMMDD"
  bool ice = false;  // backgrounds 8-F are bright backgrounds, not blink
};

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

/// Every code as "@XX@" (upper-case hex, background first) or "@CLS@", each
/// where the content has it; lines joined by CR LF, no end mark.
std::string EncodeAtCodes(const BulletinContent& content);

/// CP437 text with ANSI.SYS colour sequences: foreground 0-7 as 30-37, 8-F
/// as 1;30-37; background 0-7 as 40-47, 8-F as 5;40-47. Leaving bright or
/// blink sends 0 and both colours again; a code that changes nothing is
/// dropped. The clear screen is ESC[2J ESC[H. CR LF line ends, ESC[0m after
/// the last line, then Ctrl-Z and a SAUCE record.
std::string EncodeAnsi(const BulletinContent& content, const SauceInfo& sauce);

/// EncodeAnsi with the text in UTF-8 (control bytes unchanged).
std::string EncodeUtf8Ansi(const BulletinContent& content, const SauceInfo& sauce);

/// CP437 text without colour; the clear screen is a form feed. Lines joined
/// by CR LF, no end mark.
std::string EncodePlain(const BulletinContent& content);

/// Pipe codes: "|00".."|15" the foreground in PC colour order, "|16".."|23"
/// the background 0-7; a background 8-F shows as 0-7 (pipe codes have no
/// blink). The clear screen is "|CL". Lines joined by CR LF, no end mark.
std::string EncodePipe(const BulletinContent& content);

/// PCBoard codes: "@X" and the attribute in two upper-case hex digits,
/// background first (8-F blinks, as on the PC); the clear screen is "@CLS@".
std::string EncodePcb(const BulletinContent& content);

/// Synchronet Ctrl-A codes: foreground K B G C R M Y W (PC order), background
/// digits 0-7 in ANSI order (1 red, 4 blue), H bright, I blink. Leaving bright
/// or blink takes N, which also resets the background, so both colours follow
/// it. The clear screen is Ctrl-A L.
std::string EncodeCtrlA(const BulletinContent& content);

/// The 128-byte SAUCE record of an 80-column ANSI text of `lines` lines and
/// `size` bytes before its Ctrl-Z: `title` cut to 35, group "kst3x", font
/// "IBM VGA".
std::string SauceRecord(std::string_view title, std::size_t size, std::size_t lines,
                        const SauceInfo& sauce);

}  // namespace kst3x
