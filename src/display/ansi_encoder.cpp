// The ANSI forms: the SGR subset every BBS terminal knows (ANSI.SYS), so a
// bulletin shows alike on a DOS terminal program and a modern client.
#include "display/encoders.h"
#include "text/cp437.h"

namespace kst3x {

namespace {

// PC colour numbers (blue 1, red 4) to ANSI's (red 1, blue 4).
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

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
    add(std::string("3") + kAnsiDigit[want.foreground]);
  }
  if (want.blink && (restart || !pen.blink)) add("5");
  if (restart || want.background != pen.background) {
    add(std::string("4") + kAnsiDigit[want.background]);
  }
  pen = want;
  return params.empty() ? std::string() : kEsc + params + "m";
}

template <typename TextOf>
std::string Encode(const BulletinContent& content, const SauceInfo& sauce, TextOf textOf) {
  Pen pen;
  std::string out = JoinLines(content, [&](std::string& body, const ContentRun& run) {
    if (run.code.kind == ContentCode::Colour) body += ColourSequence(run.code.attribute, pen);
    if (run.code.kind == ContentCode::ClearScreen) body += std::string(kEsc) + "2J" + kEsc + "H";
    body += textOf(run.text);
  });
  // The host's own text after the bulletin should not inherit its last colour.
  out += std::string(kEsc) + "0m";
  std::size_t size = out.size();
  out += '\x1A';
  return out + SauceRecord(content.title, size, content.lines.size(), sauce);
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

std::string EncodeAnsi(const BulletinContent& content, const SauceInfo& sauce) {
  return Encode(content, sauce, [](const std::string& text) -> const std::string& { return text; });
}

std::string EncodeUtf8Ansi(const BulletinContent& content, const SauceInfo& sauce) {
  return Encode(content, sauce, [](const std::string& text) { return Cp437TextToUtf8(text); });
}

}  // namespace kst3x
