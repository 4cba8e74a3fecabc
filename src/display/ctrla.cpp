// The ctrla form (Synchronet's Ctrl-A codes): foreground K B G C R M Y W (PC
// order), background digits 0-7 in ANSI order (1 red, 4 blue), H bright, I
// blink. Leaving bright or blink takes N, which also resets the background,
// so both colours follow it. The clear screen is Ctrl-A L.
#include "display/encoders.h"
#include "display/palette.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// The foreground letters, in PC order: blue 1, red 4.
constexpr std::string_view kForeground = "KBGCRMYW";

// The background digit of PC colour `pc`.
char BackgroundDigit(int pc) {
  return static_cast<char>('0' + AnsiColour(pc));
}

std::string Write(const FormSource& source) {
  return JoinWithColours(
      source.content,
      [](int attribute, int previous) {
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
          add(BackgroundDigit((attribute >> 4) & 0x07));
        }
        return codes;
      },
      "\x01L");
}

FoundCode CodeAt(std::string_view rest, std::uint8_t& attribute) {
  if (rest.size() < 2 || rest[0] != '\x01') return {};
  char c = UpperAscii(rest[1]);
  if (std::size_t fg = kForeground.find(c); fg != std::string_view::npos) {
    attribute = static_cast<std::uint8_t>((attribute & 0xF8) | fg);
  } else if (c >= '0' && c <= '7') {
    attribute = static_cast<std::uint8_t>((attribute & 0x8F) | PcColour(c - '0') << 4);
  } else if (c == 'H' || c == 'I' || c == 'N') {
    attribute = c == 'N' ? kDefaultAttribute
                         : static_cast<std::uint8_t>(attribute | (c == 'H' ? 0x08 : 0x80));
  } else if (c == 'L') {
    return ClearCodeFound(2);
  } else {
    return {};
  }
  return ColourCodeFound(2, attribute);
}

}  // namespace

extern const DisplayForm kCtrlAForm{
    BulletinFormat::CtrlA, "ctrla", "MSG", FormPlace::Twin, Write, nullptr, CodeAt};

}  // namespace kst3x
