#include "display/display_file.h"

#include <optional>

#include "display/shown_width.h"
#include "text/cp437.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// A code at the start of the rest of a line: how many bytes it takes (0 when
// none begins there) and the piece it makes, if any.
struct FoundCode {
  std::size_t length = 0;
  std::optional<DisplayPiece> piece;
};

// `line` as text and the pieces of the codes `codeAt(rest)` finds; every
// byte at which no code begins is text.
template <typename CodeAt>
std::vector<DisplayPiece> SplitAtCodes(std::string_view line, CodeAt codeAt) {
  std::vector<DisplayPiece> pieces;
  std::size_t textStart = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    FoundCode code = codeAt(line.substr(i));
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

constexpr DisplayPiece kNewScreen{DisplayPiece::NewScreen, {}, 0};

DisplayPiece ColourPiece(std::uint8_t attribute) {
  return {DisplayPiece::Colour, {}, attribute};
}

}  // namespace

DisplayLines SplitDisplayLines(std::string_view bytes) {
  DisplayLines result;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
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

std::vector<DisplayPiece> SplitDisplayLine(std::string_view line) {
  return SplitAtCodes(line, [](std::string_view rest) -> FoundCode {
    if (StartsWithColourCode(rest)) {
      return {4, ColourPiece(ColourCodeAttribute(rest))};
    }
    if (rest.starts_with(kClearScreen)) return {kClearScreen.size(), kNewScreen};
    return {};
  });
}

std::string DisplayBody(std::string_view bytes, BulletinFormat format) {
  if (format != BulletinFormat::Ans && format != BulletinFormat::Utf8Ans) return std::string(bytes);
  bytes = bytes.substr(0, bytes.find('\x1A'));
  return format == BulletinFormat::Utf8Ans ? Utf8ToCp437(bytes) : std::string(bytes);
}

std::vector<DisplayPiece> PieceReader::Split(std::string_view line) {
  switch (format_) {
    case BulletinFormat::Ans:
    case BulletinFormat::Utf8Ans:
      return SplitAnsi(line);
    case BulletinFormat::Asc:
      return SplitPlain(line);
    case BulletinFormat::Pipe:
    case BulletinFormat::Pcb:
    case BulletinFormat::CtrlA:
      return SplitHostCodes(line);
    case BulletinFormat::AtCodes:
      break;
  }
  return SplitDisplayLine(line);
}

namespace {

// The attribute after the SGR parameters `params` ("0;1;37;44").
std::uint8_t ApplySgr(std::string_view params, std::uint8_t attribute) {
  constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  if (params.empty()) return kDefaultAttribute;
  while (true) {
    std::size_t semi = params.find(';');
    std::string_view p = params.substr(0, semi);
    if (p == "0" || p.empty()) attribute = kDefaultAttribute;
    if (p == "1") attribute |= 0x08;
    if (p == "5") attribute |= 0x80;
    if (p.size() == 2 && p[0] == '3' && p[1] <= '7') {
      attribute = static_cast<std::uint8_t>((attribute & 0xF8) | kPcColour[p[1] - '0']);
    }
    if (p.size() == 2 && p[0] == '4' && p[1] <= '7') {
      attribute = static_cast<std::uint8_t>((attribute & 0x8F) | kPcColour[p[1] - '0'] << 4);
    }
    if (semi == std::string_view::npos) return attribute;
    params.remove_prefix(semi + 1);
  }
}

}  // namespace

// ESC "[" digits and ";" then m (colours), 2J (clear) or H (home, which
// follows every clear); any other escape byte stays text, for the check to
// report.
std::vector<DisplayPiece> PieceReader::SplitAnsi(std::string_view line) {
  return SplitAtCodes(line, [this](std::string_view rest) -> FoundCode {
    if (!rest.starts_with("\x1B[")) return {};
    std::size_t end = 2;
    while (end < rest.size() && ((rest[end] >= '0' && rest[end] <= '9') || rest[end] == ';')) ++end;
    if (end == rest.size()) return {};
    std::string_view params = rest.substr(2, end - 2);
    char final = rest[end];
    if (final == 'm') {
      attribute_ = ApplySgr(params, attribute_);
      return {end + 1, ColourPiece(attribute_)};
    }
    if (final == 'J' && params == "2") return {end + 1, kNewScreen};
    if (final == 'H' && params.empty()) return {end + 1, std::nullopt};
    return {};
  });
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::size_t PieceReader::HostCode(std::string_view rest, bool& clears) {
  clears = false;
  if (format_ == BulletinFormat::Pipe && rest.size() >= 3 && rest[0] == '|') {
    if (rest.substr(1, 2) == "CL") return clears = true, 3;
    if (!IsDigit(rest[1]) || !IsDigit(rest[2])) return 0;
    int n = (rest[1] - '0') * 10 + (rest[2] - '0');
    if (n > 23) return 0;
    attribute_ = static_cast<std::uint8_t>(n < 16 ? (attribute_ & 0xF0) | n
                                                  : (attribute_ & 0x0F) | (n - 16) << 4);
    return 3;
  }
  if (format_ == BulletinFormat::Pcb && rest.size() >= 4 && rest.starts_with("@X")) {
    if (HexDigit(rest[2]) < 0 || HexDigit(rest[3]) < 0) return 0;
    attribute_ = static_cast<std::uint8_t>(HexDigit(rest[2]) * 16 + HexDigit(rest[3]));
    return 4;
  }
  if (format_ == BulletinFormat::Pcb && rest.starts_with(kClearScreen)) {
    clears = true;
    return kClearScreen.size();
  }
  if (format_ == BulletinFormat::CtrlA && rest.size() >= 2 && rest[0] == '\x01') {
    constexpr std::string_view kForeground = "KBGCRMYW";
    constexpr std::string_view kBackground = "04261537";
    char c = UpperAscii(rest[1]);
    if (std::size_t fg = kForeground.find(c); fg != std::string_view::npos) {
      attribute_ = static_cast<std::uint8_t>((attribute_ & 0xF8) | fg);
    } else if (std::size_t bg = kBackground.find(c); bg != std::string_view::npos) {
      attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | bg << 4);
    } else if (c == 'H' || c == 'I' || c == 'N') {
      attribute_ = c == 'N' ? kDefaultAttribute
                            : static_cast<std::uint8_t>(attribute_ | (c == 'H' ? 0x08 : 0x80));
    } else if (c == 'L') {
      clears = true;
    } else {
      return 0;
    }
    return 2;
  }
  return 0;
}

std::vector<DisplayPiece> PieceReader::SplitHostCodes(std::string_view line) {
  return SplitAtCodes(line, [this](std::string_view rest) -> FoundCode {
    bool clears = false;
    std::size_t length = HostCode(rest, clears);
    if (length == 0) return {};
    return {length, clears ? kNewScreen : ColourPiece(attribute_)};
  });
}

std::vector<DisplayPiece> PieceReader::SplitPlain(std::string_view line) {
  std::vector<DisplayPiece> pieces;
  while (!line.empty()) {
    std::size_t feed = line.find('\f');
    if (feed > 0) pieces.push_back({DisplayPiece::Text, line.substr(0, feed)});
    if (feed == std::string_view::npos) break;
    pieces.push_back(kNewScreen);
    line.remove_prefix(feed + 1);
  }
  return pieces;
}

}  // namespace kst3x
