// The pipe form (Mystic, WWIV, ViSiON/3, Synchronet): "|00".."|15" the
// foreground in PC colour order, "|16".."|23" the background 0-7; a
// background 8-F shows as 0-7 (pipe codes have no blink). The clear screen is
// "|CL". A colour is written only where it changes what shows; lines joined
// by CR LF, no end mark.
#include "display/encoders.h"

namespace kst3x {

namespace {

// "|" and `n` (0-23) in two digits.
std::string PipeCode(int n) {
  return {'|', static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string Write(const FormSource& source) {
  return JoinWithColours(
      source.content,
      [](int attribute, int previous) {
        std::string codes;
        int foreground = attribute & 0x0F;
        int background = (attribute >> 4) & 0x07;  // no blink: 8-F shows as 0-7
        if (previous < 0 || foreground != (previous & 0x0F)) codes += PipeCode(foreground);
        if (previous < 0 || background != ((previous >> 4) & 0x07)) {
          codes += PipeCode(16 + background);
        }
        return codes;
      },
      "|CL");
}

FoundCode CodeAt(std::string_view rest, std::uint8_t& attribute) {
  if (rest.size() < 3 || rest[0] != '|') return {};
  if (rest.substr(1, 2) == "CL") return ClearCodeFound(3);
  if (!IsDigit(rest[1]) || !IsDigit(rest[2])) return {};
  int n = (rest[1] - '0') * 10 + (rest[2] - '0');
  if (n > 23) return {};
  attribute = static_cast<std::uint8_t>(n < 16 ? (attribute & 0xF0) | n
                                               : (attribute & 0x0F) | (n - 16) << 4);
  return ColourCodeFound(3, attribute);
}

}  // namespace

extern const DisplayForm kPipeForm{
    BulletinFormat::Pipe, "pipe", "PIP", FormPlace::Twin, Write, nullptr, CodeAt};

}  // namespace kst3x
