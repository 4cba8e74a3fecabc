// The pipe form (Mystic, WWIV, ViSiON/3, Synchronet): "|00".."|15" the
// foreground in PC colour order, "|16".."|23" the background 0-7; a
// background 8-F shows as 0-7 (pipe codes have no blink). The clear screen is
// "|CL". A colour is written only where it changes what shows; lines joined
// by CR LF, no end mark.
//
// Hosts read the same codes three ways, the row's three dialects: Mystic's,
// the form's own; WWIV's, which has no clear-screen code and passes ANSI on;
// ViSiON/3's, whose backgrounds are "|B0".."|B15" in ANSI order and whose
// "|00".."|07" also reset the background.

#include "display/ans.h"
#include "display/encoders.h"
#include "display/palette.h"

namespace kst3x {

namespace {

// "|" and `n` (0-23) in two digits.
std::string PipeCode(int n) {
  return {'|', static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The foreground and background codes of Mystic and WWIV.
std::string RenegadeColour(int attribute, int previous) {
  std::string codes;
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;  // no blink: 8-F shows as 0-7
  if (previous < 0 || foreground != (previous & 0x0F)) codes += PipeCode(foreground);
  if (previous < 0 || background != ((previous >> 4) & 0x07)) {
    codes += PipeCode(16 + background);
  }
  return codes;
}

std::string Write(const FormSource& source) {
  return JoinWithColours(source.content, RenegadeColour, "|CL");
}

// "|" and two digits: 00-15 the foreground, 16-23 the background.
FoundCode RenegadeCodeAt(std::string_view rest, std::uint8_t& attribute) {
  if (rest.size() < 3 || rest[0] != '|' || !IsDigit(rest[1]) || !IsDigit(rest[2])) return {};
  int n = (rest[1] - '0') * 10 + (rest[2] - '0');
  if (n > 23) return {};
  attribute = static_cast<std::uint8_t>(n < 16 ? (attribute & 0xF0) | n
                                               : (attribute & 0x0F) | (n - 16) << 4);
  return ColourCodeFound(3, attribute);
}

FoundCode CodeAt(std::string_view rest, std::uint8_t& attribute) {
  if (rest.starts_with("|CL")) return ClearCodeFound(3);
  return RenegadeCodeAt(rest, attribute);
}

// WWIV prints "|CL" as it stands and clears an ANSI caller's screen with the
// ANSI sequence, which it passes on from a file.
constexpr std::string_view kAnsiClear = "\x1B[2J\x1B[H";

std::string WriteWwiv(const FormSource& source) {
  return JoinWithColours(source.content, RenegadeColour, kAnsiClear);
}

FoundCode WwivCodeAt(std::string_view rest, std::uint8_t& attribute) {
  if (rest.starts_with("\x1B[")) {
    std::uint8_t unchanged = attribute;
    FoundCode code = AnsiCodeAt(rest, unchanged);
    // Only the clear and the cursor's home are this dialect's.
    if (code.length > 0 && (!code.piece || code.piece->kind == DisplayPiece::NewScreen)) {
      return code;
    }
    return {};
  }
  return RenegadeCodeAt(rest, attribute);
}

// ViSiON/3: "|00".."|07" are ESC[0;3Nm, so they reset the background to
// black; "|08".."|15" are ESC[1;3Nm; a background is "|B" and its ANSI
// number, 8-15 bright. Every foreground code is followed by its background
// again. "||" is one "|", so every "|" of the text is written twice.
std::string Vision3Background(int background) {
  return "|B" + std::to_string(AnsiColour(background) | (background & 8));
}

std::string WriteVision3(const FormSource& source) {
  int previous = -1;
  return JoinLines(source.content, [&](std::string& out, const ContentRun& run) {
    if (run.code.kind == ContentCode::Colour) {
      int attribute = run.code.attribute;
      int foreground = attribute & 0x0F;
      int background = attribute >> 4;
      std::string backgroundCode;
      if (previous < 0 || foreground != (previous & 0x0F)) {
        out += PipeCode(foreground);
        backgroundCode = Vision3Background(background);
      } else if (background != previous >> 4) {
        backgroundCode = Vision3Background(background);
      }
      // "|B1" before a digit 0-5 would read as "|B10".."|B15": that red is
      // sent as the ANSI sequence the host passes on.
      if (backgroundCode == "|B1" &&
          (run.text.empty() || (run.text[0] >= '0' && run.text[0] <= '5'))) {
        backgroundCode = "\x1B[41m";
      }
      out += backgroundCode;
      previous = attribute;
    }
    if (run.code.kind == ContentCode::ClearScreen) out += "|CL";
    for (char c : run.text) {
      if (c == '|') out += '|';
      out += c;
    }
  });
}

FoundCode Vision3CodeAt(std::string_view rest, std::uint8_t& attribute) {
  static constexpr std::string_view kBar = "|";
  if (rest.starts_with("\x1B[")) return AnsiCodeAt(rest, attribute);
  if (rest.size() < 2 || rest[0] != '|') return {};
  if (rest[1] == '|') return {2, DisplayPiece{DisplayPiece::Text, kBar, 0}};
  if (rest.starts_with("|CL")) return ClearCodeFound(3);
  if (rest.size() >= 3 && rest[1] == 'B' && IsDigit(rest[2])) {
    int n = rest[2] - '0';
    std::size_t length = 3;
    if (rest.size() >= 4 && IsDigit(rest[3]) && n * 10 + (rest[3] - '0') <= 15) {
      n = n * 10 + (rest[3] - '0');
      length = 4;
    }
    if (n > 15) return {};
    attribute = static_cast<std::uint8_t>((attribute & 0x0F) | (PcColour(n) | (n & 8)) << 4);
    return ColourCodeFound(length, attribute);
  }
  if (rest.size() < 3 || !IsDigit(rest[1]) || !IsDigit(rest[2])) return {};
  int n = (rest[1] - '0') * 10 + (rest[2] - '0');
  if (n < 8) {
    attribute = static_cast<std::uint8_t>(n);
  } else if (n < 16) {
    attribute = static_cast<std::uint8_t>((attribute & 0xF0) | n);
  } else if (n == 23) {
    attribute = kDefaultAttribute;
  } else {
    return {};
  }
  return ColourCodeFound(3, attribute);
}

constexpr FormDialect kPipeDialects[] = {
    {"mystic", Write, CodeAt},
    {"wwiv", WriteWwiv, WwivCodeAt},
    {"vision3", WriteVision3, Vision3CodeAt},
};

}  // namespace

extern const DisplayForm kPipeForm{
    BulletinFormat::Pipe, "pipe", "PIP", FormPlace::Twin, Write, nullptr, CodeAt, kPipeDialects};

}  // namespace kst3x
