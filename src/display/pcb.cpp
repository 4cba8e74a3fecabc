// The pcb form (PCBoard, icy_board): "@X" and the attribute in two
// upper-case hex digits, background first (8-F blinks, as on the PC); the
// clear screen is "@CLS@". A colour is written only where it changes.
#include "display/at_codes.h"
#include "display/encoders.h"
#include "display/palette.h"

namespace kst3x {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Write(const FormSource& source) {
  return JoinWithColours(
      source.content,
      [](int attribute, int previous) {
        if (attribute == previous) return std::string();
        return std::string("@X") + kHexDigits[attribute >> 4] + kHexDigits[attribute & 0x0F];
      },
      kClearScreen);
}

FoundCode CodeAt(std::string_view rest, std::uint8_t& attribute) {
  if (rest.size() >= 4 && rest.starts_with("@X")) {
    if (HexDigit(rest[2]) < 0 || HexDigit(rest[3]) < 0) return {};
    attribute = static_cast<std::uint8_t>(HexDigit(rest[2]) * 16 + HexDigit(rest[3]));
    return ColourCodeFound(4, attribute);
  }
  if (rest.starts_with(kClearScreen)) {
    return ClearCodeFound(kClearScreen.size());
  }
  return {};
}

}  // namespace

extern const DisplayForm kPcbForm{
    BulletinFormat::Pcb, "pcb", "PCB", FormPlace::Twin, Write, nullptr, CodeAt};

}  // namespace kst3x
