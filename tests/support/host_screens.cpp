#include "support/host_screens.h"

#include <algorithm>
#include <string>

#include "text/cp437.h"
#include "display/display_file.h"

namespace kst3x {

namespace {

constexpr char kEsc = '\x1B';
constexpr char kCtrlZ = '\x1A';
constexpr std::uint8_t kPlain = 0x07;
// ANSI colour numbers (red 1, blue 4) to the PC's (blue 1, red 4), and back.
constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::uint8_t WithForeground(std::uint8_t attribute, int foreground) {
  return static_cast<std::uint8_t>((attribute & 0xF0) | foreground);
}

std::uint8_t WithBackground(std::uint8_t attribute, int background) {
  return static_cast<std::uint8_t>((attribute & 0x0F) | background << 4);
}

// Up to the first Ctrl-Z: how a host that strips a SAUCE record, or stops at
// the end mark, reads a file.
std::string_view UpToEndMark(std::string_view bytes) {
  return bytes.substr(0, bytes.find(kCtrlZ));
}

// An ANSI escape sequence at the start of `rest`, applied to `screen` as an
// ANSI terminal does: ESC "[" parameters and a final byte. Returns its
// length, 0 when `rest` holds no whole sequence; one the terminal would take
// but no bulletin sends acts.
std::size_t AnsiSequence(std::string_view rest, Screen& screen) {
  if (rest.size() < 2 || rest[0] != kEsc || rest[1] != '[') return 0;
  std::size_t end = 2;
  while (end < rest.size() && (IsDigit(rest[end]) || rest[end] == ';')) ++end;
  if (end == rest.size()) return 0;
  std::string_view params = rest.substr(2, end - 2);
  char final = rest[end];
  if (final == 'm') {
    std::uint8_t a = screen.attribute();
    std::size_t from = 0;
    while (from <= params.size()) {
      std::size_t semi = std::min(params.find(';', from), params.size());
      int p = 0;
      for (std::size_t i = from; i < semi; ++i) p = p * 10 + (params[i] - '0');
      if (p == 0) a = kPlain;
      if (p == 1) a |= 0x08;
      if (p == 22) a &= 0xF7;
      if (p == 5) a |= 0x80;
      if (p == 25) a &= 0x7F;
      if (p >= 30 && p <= 37) a = static_cast<std::uint8_t>((a & 0xF8) | kPcOfAnsi[p - 30]);
      if (p >= 90 && p <= 97) a = WithForeground(a, kPcOfAnsi[p - 90] | 8);
      if (p >= 40 && p <= 47) a = static_cast<std::uint8_t>((a & 0x8F) | kPcOfAnsi[p - 40] << 4);
      if (p >= 100 && p <= 107) a = WithBackground(a, kPcOfAnsi[p - 100] | 8);
      from = semi + 1;
    }
    screen.SetAttribute(a);
  } else if (final == 'J' && params == "2") {
    screen.Clear();
  } else if (final == 'H' && params.empty()) {
    screen.MoveTo(0, 0);
  } else {
    screen.Act();
  }
  return end + 1;
}

// Shows `bytes` with `code(rest, screen)` taking the host's codes: it returns
// how many bytes a code at the start of `rest` takes (0: none begins there;
// negative: the code ends the display), and every byte where none begins is
// text, or an ANSI sequence when `ansi`.
template <typename Code>
void ShowWith(std::string_view bytes, Screen& screen, bool ansi, Code code) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::string_view rest = bytes.substr(i);
    long taken = code(rest, screen);
    if (taken < 0) return;
    if (taken == 0 && ansi) taken = static_cast<long>(AnsiSequence(rest, screen));
    if (taken == 0) {
      screen.Put(static_cast<unsigned char>(rest[0]));
      taken = 1;
    }
    i += static_cast<std::size_t>(taken);
  }
}

// "@", one or more bytes without a space or "@", "@": a code of the hosts
// that expand "@NAME@" (Synchronet, PCBoard's clones).
std::size_t AtNameCode(std::string_view rest) {
  if (rest.empty() || rest[0] != '@') return 0;
  std::size_t close = rest.find('@', 1);
  if (close == std::string_view::npos || close == 1) return 0;
  std::string_view name = rest.substr(1, close - 1);
  bool word = std::none_of(name.begin(), name.end(),
                           [](char c) { return c == ' ' || static_cast<unsigned char>(c) < 32; });
  return word ? close + 1 : 0;
}

// Synchronet: Ctrl-A codes always, Renegade pipe codes (on by default), its
// "@NAME@" codes; ANSI passed on; a file with a SAUCE record ends at its
// Ctrl-Z, Ctrl-A Z ends the displayable text.
void ShowOnSynchronet(std::string_view bytes, Screen& screen) {
  if (bytes.find("\x1A"
                 "SAUCE00") != std::string_view::npos)
    bytes = UpToEndMark(bytes);
  ShowWith(bytes, screen, true, [](std::string_view rest, Screen& s) -> long {
    if (rest.size() >= 2 && rest[0] == '\x01') {
      constexpr std::string_view kForeground = "KBGCRMYW";  // PC order
      constexpr std::string_view kBackground = "04261537";
      char c = rest[1] >= 'a' && rest[1] <= 'z' ? static_cast<char>(rest[1] - 32) : rest[1];
      if (std::size_t fg = kForeground.find(c); fg != std::string_view::npos) {
        s.SetAttribute(static_cast<std::uint8_t>((s.attribute() & 0xF8) | fg));
      } else if (std::size_t bg = kBackground.find(c); bg != std::string_view::npos) {
        s.SetAttribute(static_cast<std::uint8_t>((s.attribute() & 0x8F) | bg << 4));
      } else if (c == 'H') {
        s.SetAttribute(s.attribute() | 0x08);
      } else if (c == 'I') {
        s.SetAttribute(s.attribute() | 0x80);
      } else if (c == 'N') {
        s.SetAttribute(kPlain);
      } else if (c == 'L') {
        s.Clear();
      } else if (c == 'Z') {
        return -1;
      } else {
        s.Act();
      }
      return 2;
    }
    if (rest.size() >= 3 && rest[0] == '|' && IsDigit(rest[1]) && IsDigit(rest[2])) {
      int n = (rest[1] - '0') * 10 + (rest[2] - '0');
      if (n > 23) return 0;
      s.SetAttribute(n < 16 ? WithForeground(s.attribute(), n)
                            : WithBackground(s.attribute(), n - 16));
      return 3;
    }
    if (std::size_t length = AtNameCode(rest)) {
      s.Act();
      return static_cast<long>(length);
    }
    return 0;
  });
}

// Mystic: pipe codes ("|00"-"|15" foreground, "|16"-"|23" background,
// "|24"-"|31" background with blink, "|CL" clear), its other MCI codes
// ("|" and two capitals or digits) expanded; ANSI passed on; Ctrl-Z ends.
void ShowOnMystic(std::string_view bytes, Screen& screen) {
  ShowWith(UpToEndMark(bytes), screen, true, [](std::string_view rest, Screen& s) -> long {
    if (rest.size() < 3 || rest[0] != '|') return 0;
    char a = rest[1];
    char b = rest[2];
    if (IsDigit(a) && IsDigit(b)) {
      int n = (a - '0') * 10 + (b - '0');
      if (n < 16) {
        s.SetAttribute(WithForeground(s.attribute(), n));
      } else if (n < 24) {
        s.SetAttribute(WithBackground(s.attribute(), n - 16));
      } else if (n < 32) {
        s.SetAttribute(WithBackground(s.attribute(), (n - 24) | 8));
      } else {
        s.Act();
      }
      return 3;
    }
    if (rest.substr(1, 2) == "CL") {
      s.Clear();
      return 3;
    }
    if (IsUpper(a) && (IsUpper(b) || IsDigit(b))) {
      s.Act();
      return 3;
    }
    return 0;
  });
}

// ENiGMA½: ANSI art with its "%XX" MCI codes; the SAUCE record is read, not
// shown; a .UTF8ANS file is UTF-8.
void ShowOnEnigma(std::string_view bytes, bool utf8, Screen& screen) {
  std::string text(UpToEndMark(bytes));
  if (utf8) text = Utf8ToCp437(text);
  ShowWith(text, screen, true, [](std::string_view rest, Screen& s) -> long {
    if (rest.size() >= 3 && rest[0] == '%' && IsUpper(rest[1]) && IsUpper(rest[2])) {
      s.Act();
      return 3;
    }
    return 0;
  });
}

// WWIV: each line is sent whole and only then looked at for a Ctrl-Z, so a
// last line's Ctrl-Z and SAUCE record reach the caller. Heart codes (Ctrl-C
// and a digit), "|" and one or two digits (below 16 the foreground, from 16
// the value times 16, cut to a byte, as the background), "|#" and a digit, the
// macros "|@", "|{", "|["; any other "|" is text. ANSI passes through.
void ShowOnWwiv(std::string_view bytes, Screen& screen) {
  auto code = [](std::string_view rest, Screen& s) -> long {
    if (rest.size() >= 2 && rest[0] == '\x03' && IsDigit(rest[1])) {
      s.Act();
      return 2;
    }
    if (rest.size() < 2 || rest[0] != '|') return 0;
    if (rest[1] == '@' || rest[1] == '{' || rest[1] == '[') {
      s.Act();
      return 2;
    }
    if (rest[1] == '#' && rest.size() >= 3 && IsDigit(rest[2])) {
      s.Act();
      return 3;
    }
    if (!IsDigit(rest[1])) return 0;
    std::size_t length = rest.size() >= 3 && IsDigit(rest[2]) ? 3 : 2;
    int n = 0;
    for (std::size_t i = 1; i < length; ++i) n = n * 10 + (rest[i] - '0');
    s.SetAttribute(n < 16 ? WithForeground(s.attribute(), n)
                          : static_cast<std::uint8_t>((s.attribute() & 0x0F) | ((n * 16) & 0xF0)));
    return static_cast<long>(length);
  };
  while (!bytes.empty()) {
    std::size_t end = std::min(bytes.find('\n'), bytes.size() - 1) + 1;
    std::string_view line = bytes.substr(0, end);
    ShowWith(line, screen, true, code);
    if (line.find(kCtrlZ) != std::string_view::npos) return;
    bytes.remove_prefix(end);
  }
}

// ViSiON/3: "|00"-"|07" are ESC[0;3Nm (normal, the background reset to
// black), "|08"-"|15" ESC[1;3Nm; backgrounds "|B0"-"|B15" in ANSI order,
// 8-15 bright; "|23" a full reset, "|16"-"|22" no code; "|CL" clears; "||" one
// "|". ANSI passes through; the SAUCE record is stripped.
void ShowOnVision3(std::string_view bytes, Screen& screen) {
  ShowWith(UpToEndMark(bytes), screen, true, [](std::string_view rest, Screen& s) -> long {
    if (rest.size() < 2 || rest[0] != '|') return 0;
    if (rest[1] == '|') {
      s.Put('|');
      return 2;
    }
    if (rest.size() >= 3 && rest[1] == 'B' && IsDigit(rest[2])) {
      std::size_t length = 3;
      int n = rest[2] - '0';
      if (rest.size() >= 4 && IsDigit(rest[3]) && n * 10 + (rest[3] - '0') <= 15) {
        n = n * 10 + (rest[3] - '0');
        length = 4;
      }
      s.SetAttribute(WithBackground(s.attribute(), kPcOfAnsi[n & 7] | (n & 8)));
      return static_cast<long>(length);
    }
    if (rest.substr(1, 2) == "CL") {
      s.Clear();
      return 3;
    }
    if (rest.size() < 3 || !IsDigit(rest[1]) || !IsDigit(rest[2])) return 0;
    int n = (rest[1] - '0') * 10 + (rest[2] - '0');
    if (n < 8) {
      s.SetAttribute(static_cast<std::uint8_t>(n));
    } else if (n < 16) {
      s.SetAttribute(static_cast<std::uint8_t>((s.attribute() & 0xF0) | n));
    } else if (n == 23) {
      s.SetAttribute(kPlain);
    } else {
      return 0;
    }
    return 3;
  });
}

// icy_board: PCBoard "@X" and two hex digits (either case), "@NAME@" macros
// of which "@CLS@" clears; ANSI passes through.
void ShowOnIcyBoard(std::string_view bytes, Screen& screen) {
  ShowWith(bytes, screen, true, [](std::string_view rest, Screen& s) -> long {
    if (rest.size() >= 4 && rest[0] == '@' && (rest[1] == 'X' || rest[1] == 'x') &&
        HexDigit(rest[2]) >= 0 && HexDigit(rest[3]) >= 0) {
      s.SetAttribute(static_cast<std::uint8_t>(HexDigit(rest[2]) * 16 + HexDigit(rest[3])));
      return 4;
    }
    if (std::size_t length = AtNameCode(rest)) {
      if (rest.substr(0, length) == "@CLS@") {
        s.Clear();
      } else {
        s.Act();
      }
      return static_cast<long>(length);
    }
    return 0;
  });
}

// GameSrv: ANSI and its "{...}" MCI tokens; the SAUCE record is stripped.
void ShowOnGameSrv(std::string_view bytes, Screen& screen) {
  ShowWith(UpToEndMark(bytes), screen, true, [](std::string_view rest, Screen& s) -> long {
    if (rest.empty() || rest[0] != '{') return 0;
    std::size_t close = rest.find('}');
    if (close == std::string_view::npos) return 0;
    s.Act();
    return static_cast<long>(close + 1);
  });
}

// x/84: ANSI art through showart, which reads the SAUCE record.
void ShowOnX84(std::string_view bytes, Screen& screen) {
  ShowWith(UpToEndMark(bytes), screen, true, [](std::string_view, Screen&) -> long { return 0; });
}

// MaximusNG: a plain text file, every code shown as it stands.
void ShowOnMaximus(std::string_view bytes, Screen& screen) {
  ShowWith(bytes, screen, false, [](std::string_view, Screen&) -> long { return 0; });
}

}  // namespace

std::string_view HostName(Host host) {
  switch (host) {
    case Host::Synchronet:
      return "Synchronet";
    case Host::Mystic:
      return "Mystic";
    case Host::Enigma:
      return "ENiGMA";
    case Host::Wwiv:
      return "WWIV";
    case Host::X84:
      return "x84";
    case Host::GameSrv:
      return "GameSrv";
    case Host::Vision3:
      return "ViSiON3";
    case Host::MaximusNG:
      return "MaximusNG";
    case Host::IcyBoard:
      return "icy_board";
  }
  return "";
}

void Screen::Write(unsigned char c) {
  if (pendingWrap_) {
    pendingWrap_ = false;
    column_ = 0;
    ++row_;
  }
  if (rows_.size() <= static_cast<std::size_t>(row_)) rows_.resize(row_ + 1);
  rows_[row_][column_] = Cell{c, attribute_};
  if (column_ + 1 < kColumns) {
    ++column_;
  } else {
    pendingWrap_ = true;
  }
}

void Screen::Put(unsigned char c) {
  if (c == '\r') {
    column_ = 0;
    pendingWrap_ = false;
  } else if (c == '\n') {
    ++row_;
    pendingWrap_ = false;
  } else if (c == '\f') {
    Clear();
  } else if (c < 32 || c == 127) {
    Act();
  } else {
    Write(c);
  }
}

void Screen::Act() {
  Write(kActed);
}

void Screen::Clear() {
  rows_.clear();
  MoveTo(0, 0);
  ++clears_;
}

void Screen::MoveTo(int row, int column) {
  row_ = row;
  column_ = column;
  pendingWrap_ = false;
}

Screen ShowOnHost(Host host, std::string_view bytes, bool utf8) {
  Screen screen;
  switch (host) {
    case Host::Synchronet:
      ShowOnSynchronet(bytes, screen);
      break;
    case Host::Mystic:
      ShowOnMystic(bytes, screen);
      break;
    case Host::Enigma:
      ShowOnEnigma(bytes, utf8, screen);
      break;
    case Host::Wwiv:
      ShowOnWwiv(bytes, screen);
      break;
    case Host::X84:
      ShowOnX84(bytes, screen);
      break;
    case Host::GameSrv:
      ShowOnGameSrv(bytes, screen);
      break;
    case Host::Vision3:
      ShowOnVision3(bytes, screen);
      break;
    case Host::MaximusNG:
      ShowOnMaximus(bytes, screen);
      break;
    case Host::IcyBoard:
      ShowOnIcyBoard(bytes, screen);
      break;
  }
  return screen;
}

Screen ShowAtCodeBulletin(std::string_view bytes) {
  struct Writer {
    Screen screen;
    void Text(std::string_view text) {
      for (char c : text) screen.Put(static_cast<unsigned char>(c));
    }
    void Colour(std::uint8_t attribute) { screen.SetAttribute(attribute); }
    void NewScreen() { screen.Clear(); }
    void LineEnd() {
      screen.Put('\r');
      screen.Put('\n');
    }
  } writer;
  WalkDisplayFile(bytes, BulletinFormat::AtCodes, writer);
  return writer.screen;
}

std::size_t CellsDiffering(const Screen& a, const Screen& b, bool attributes) {
  std::size_t rows = std::max(a.rows().size(), b.rows().size());
  const std::array<Cell, Screen::kColumns> blank{};
  std::size_t differing = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    const auto& x = r < a.rows().size() ? a.rows()[r] : blank;
    const auto& y = r < b.rows().size() ? b.rows()[r] : blank;
    for (int c = 0; c < Screen::kColumns; ++c) {
      bool same = attributes ? x[c] == y[c] : x[c].ch == y[c].ch;
      if (!same) ++differing;
    }
  }
  return differing;
}

}  // namespace kst3x
