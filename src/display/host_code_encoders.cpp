// The host-code forms: pipe codes (Mystic, WWIV, ViSiON/3, Synchronet),
// PCBoard "@X" codes (icy_board) and Synchronet's Ctrl-A codes. Each writes a
// colour only where it changes what shows.
#include <cstdio>

#include "display/encoders.h"

namespace kst3x {

namespace {

// Writes `content` with `colour(attribute, previous)` for each colour token
// (previous is -1 before the first) and `clear` for each clear screen.
template <typename Colour>
std::string Encode(const BulletinContent& content, Colour colour, std::string_view clear) {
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

std::string TwoDigits(int n) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02d", n);
  return digits;
}

}  // namespace

std::string EncodePipe(const BulletinContent& content) {
  return Encode(
      content,
      [](int attribute, int previous) {
        std::string codes;
        int foreground = attribute & 0x0F;
        int background = (attribute >> 4) & 0x07;  // no blink: 8-F shows as 0-7
        if (previous < 0 || foreground != (previous & 0x0F)) codes += "|" + TwoDigits(foreground);
        if (previous < 0 || background != ((previous >> 4) & 0x07)) {
          codes += "|" + TwoDigits(16 + background);
        }
        return codes;
      },
      "|CL");
}

std::string EncodePcb(const BulletinContent& content) {
  return Encode(
      content,
      [](int attribute, int previous) {
        constexpr const char* kDigits = "0123456789ABCDEF";
        if (attribute == previous) return std::string();
        return std::string("@X") + kDigits[attribute >> 4] + kDigits[attribute & 0x0F];
      },
      "@CLS@");
}

std::string EncodeCtrlA(const BulletinContent& content) {
  return Encode(
      content,
      [](int attribute, int previous) {
        constexpr const char* kForeground = "KBGCRMYW";  // PC order: blue 1, red 4
        constexpr const char* kBackground = "04261537";  // Ctrl-A digits follow ANSI: red 1, blue 4
        bool bright = attribute & 0x08;
        bool blink = attribute & 0x80;
        // Only N leaves bright or blink, and N resets the background and blink too.
        bool restart =
            previous < 0 || ((previous & 0x08) && !bright) || ((previous & 0x80) && !blink);
        std::string codes;
        auto add = [&codes](char c) { codes += '\x01', codes += c; };
        if (restart) add('N');
        if (bright && (restart || !(previous & 0x08))) add('H');
        if (blink && (restart || !(previous & 0x80))) add('I');
        if (restart || (attribute & 0x07) != (previous & 0x07)) add(kForeground[attribute & 0x07]);
        if (restart || ((attribute >> 4) & 0x07) != ((previous >> 4) & 0x07)) {
          add(kBackground[(attribute >> 4) & 0x07]);
        }
        return codes;
      },
      "\x01L");
}

}  // namespace kst3x
