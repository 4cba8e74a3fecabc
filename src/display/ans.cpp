// The ans form: CP437 text with the SGR subset every BBS terminal knows
// (ANSI.SYS), so a bulletin shows alike on a DOS terminal program and a
// modern client. Foreground 0-7 as 30-37, 8-F as 1;30-37; background 0-7 as
// 40-47, 8-F as 5;40-47. Leaving bright or blink sends 0 and both colours
// again; a code that changes nothing is dropped. The clear screen is ESC[2J
// ESC[H. CR LF line ends, ESC[0m after the last line, then Ctrl-Z and a
// SAUCE record unless the sysop asks for none.
#include "display/ans.h"

#include "display/encoders.h"
#include "display/palette.h"

namespace kst3x {

namespace {

constexpr const char* kEsc = "\x1B[";

// What the terminal shows after the codes sent so far.
struct Pen {
  bool known = false;  // nothing is known before the first code
  bool bright = false;
  bool blink = false;
  int foreground = 0;
  int background = 0;
};

std::string ColourSequence(std::uint8_t attribute, Pen& pen) {
  Pen want{true, (attribute & 0x08) != 0, (attribute & 0x80) != 0, attribute & 0x07,
           (attribute >> 4) & 0x07};
  std::string params;
  auto add = [&params](const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  bool restart = !pen.known || (pen.bright && !want.bright) || (pen.blink && !want.blink);
  if (restart) add("0");
  if (want.bright && (restart || !pen.bright)) add("1");
  if (restart || want.foreground != pen.foreground) {
    add(std::string("3") + static_cast<char>('0' + AnsiColour(want.foreground)));
  }
  if (want.blink && (restart || !pen.blink)) add("5");
  if (restart || want.background != pen.background) {
    add(std::string("4") + static_cast<char>('0' + AnsiColour(want.background)));
  }
  pen = want;
  return params.empty() ? std::string() : kEsc + params + "m";
}

void AppendField(std::string& out, std::string_view text, std::size_t width, char fill) {
  std::string field(text.substr(0, width));
  field.resize(width, fill);
  out += field;
}

void AppendLittleEndian(std::string& out, std::size_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string SauceRecord(std::string_view title, std::size_t size, std::size_t lines,
                        const SauceInfo& sauce) {
  std::string out = "SAUCE00";
  AppendField(out, title, 35, ' ');
  AppendField(out, "", 20, ' ');  // author
  AppendField(out, "kst3x", 20, ' ');
  AppendField(out, sauce.date, 8, ' ');
  AppendLittleEndian(out, size, 4);
  out += '\x01';  // data type: character
  out += '\x01';  // file type: ANSi
  AppendLittleEndian(out, 80, 2);
  AppendLittleEndian(out, lines, 2);
  AppendLittleEndian(out, 0, 4);  // two unused numbers
  out += '\x00';                  // no comment lines
  out += static_cast<char>(sauce.ice ? 0x01 : 0x00);
  AppendField(out, "IBM VGA", 22, '\0');  // a zero-filled string, unlike the fields above
  return out;
}

std::string SauceDate(const std::string& clockDate) {
  if (clockDate.size() != 10) return std::string(8, '0');
  return clockDate.substr(6, 4) + clockDate.substr(0, 2) + clockDate.substr(3, 2);
}

namespace {

// The attribute after the SGR parameters `params` ("0;1;37;44").
std::uint8_t ApplySgr(std::string_view params, std::uint8_t attribute) {
  if (params.empty()) return kDefaultAttribute;
  while (true) {
    std::size_t semi = params.find(';');
    std::string_view p = params.substr(0, semi);
    if (p == "0" || p.empty()) attribute = kDefaultAttribute;
    if (p == "1") attribute |= 0x08;
    if (p == "5") attribute |= 0x80;
    if (p.size() == 2 && p[0] == '3' && p[1] <= '7') {
      attribute = static_cast<std::uint8_t>((attribute & 0xF8) | PcColour(p[1] - '0'));
    }
    if (p.size() == 2 && p[0] == '4' && p[1] <= '7') {
      attribute = static_cast<std::uint8_t>((attribute & 0x8F) | PcColour(p[1] - '0') << 4);
    }
    if (semi == std::string_view::npos) return attribute;
    params.remove_prefix(semi + 1);
  }
}

std::string AsItStands(const std::string& text) {
  return text;
}

std::string Write(const FormSource& source) {
  return EncodeAnsiForm(source.content, source.sauce, AsItStands);
}

std::string Shown(std::string_view bytes) {
  return std::string(AnsiShownBytes(bytes));
}

}  // namespace

extern const DisplayForm kAnsForm{BulletinFormat::Ans, "ans", "ANS", FormPlace::Twin, Write, Shown,
                                  AnsiCodeAt};

std::string EncodeAnsiForm(const BulletinContent& content, const SauceInfo& sauce,
                           std::string (*textOf)(const std::string& text)) {
  Pen pen;
  std::string out = JoinLines(content, [&](std::string& body, const ContentRun& run) {
    if (run.code.kind == ContentCode::Colour) body += ColourSequence(run.code.attribute, pen);
    if (run.code.kind == ContentCode::ClearScreen) body += std::string(kEsc) + "2J" + kEsc + "H";
    body += textOf(run.text);
  });
  // The host's own text after the bulletin should not inherit its last colour.
  out += std::string(kEsc) + "0m";
  // A host that sends a file line by line before it looks for Ctrl-Z
  // (WWIV) shows the record: such a twin ends here.
  if (!sauce.record) return out;
  std::size_t size = out.size();
  out += '\x1A';
  return out + SauceRecord(content.title, size, content.lines.size(), sauce);
}

std::string_view AnsiShownBytes(std::string_view bytes) {
  return bytes.substr(0, bytes.find('\x1A'));
}

// Any other escape byte stays text, for the check to report.
FoundCode AnsiCodeAt(std::string_view rest, std::uint8_t& attribute) {
  if (!rest.starts_with("\x1B[")) return {};
  std::size_t end = 2;
  while (end < rest.size() && ((rest[end] >= '0' && rest[end] <= '9') || rest[end] == ';')) ++end;
  if (end == rest.size()) return {};
  std::string_view params = rest.substr(2, end - 2);
  char final = rest[end];
  if (final == 'm') {
    attribute = ApplySgr(params, attribute);
    return ColourCodeFound(end + 1, attribute);
  }
  if (final == 'J' && params == "2") return ClearCodeFound(end + 1);
  if (final == 'H' && params.empty()) return {end + 1, std::nullopt};
  return {};
}

}  // namespace kst3x
