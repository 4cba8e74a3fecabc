// The "@XX@" form: the bulletins as hosts of the Wildcat! kind read them.
// A colour is "@" and the attribute in two upper-case hex digits, background
// first; "@CLS@" clears the screen. The codes take no room on the screen.
#include "display/at_codes.h"

#include "display/encoders.h"
#include "display/palette.h"

namespace kst3x {

namespace {

// Lower case is refused, so "@1f@" is ordinary text and takes four columns.
bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
  // Holds only for characters IsUpperHex accepts: "7" gives 7, "F" gives 5 + 10 = 15.
  return c <= '9' ? c - '0' : c - 'A' + 10;
}

void AppendCode(std::string& out, const ContentCode& code) {
  switch (code.kind) {
    case ContentCode::Colour:
      out += '@';
      // High four bits first, the order ColourCodeAttribute reads back: 0x1F is written as digits
      // 1 and F.
      out += kHexDigits[code.attribute >> 4];
      out += kHexDigits[code.attribute & 0x0F];
      out += '@';
      break;
    case ContentCode::ClearScreen:
      out += kClearScreen;
      break;
    case ContentCode::None:
      break;
  }
}

std::string Write(const FormSource& source) {
  return EncodeAtCodes(source.content);
}

// The running attribute is ignored because each colour code here carries foreground and background
// whole, so nothing depends on the codes before it.
FoundCode CodeAt(std::string_view rest, std::uint8_t&) {
  if (StartsWithColourCode(rest)) {
    return ColourCodeFound(4, ColourCodeAttribute(rest));
  }
  if (rest.starts_with(kClearScreen)) {
    return ClearCodeFound(kClearScreen.size());
  }
  return {};
}

}  // namespace

// A const object at namespace scope is private to its source file unless declared extern; other
// sources need to link to this one.
extern const DisplayForm kAtCodesForm{
    BulletinFormat::AtCodes, "bbs", "BBS", FormPlace::Bulletin, Write, nullptr, CodeAt};

bool StartsWithColourCode(std::string_view text) {
  // The size test comes first so that the indexing after it stays inside the text.
  return text.size() >= 4 && text[0] == '@' && IsUpperHex(text[1]) && IsUpperHex(text[2]) &&
         text[3] == '@';
}

std::uint8_t ColourCodeAttribute(std::string_view text) {
  return static_cast<std::uint8_t>(HexValue(text[1]) * 16 + HexValue(text[2]));
}

std::size_t HostCodeLength(std::string_view text) {
  if (StartsWithColourCode(text)) return 4;
  if (text.starts_with(kClearScreen)) return kClearScreen.size();
  // Zero means ordinary text; a caller that steps by this length must then move on by itself, as
  // ShownWidth does.
  return 0;
}

std::size_t ShownWidth(std::string_view line) {
  std::size_t width = 0;
  while (!line.empty()) {
    std::size_t code = HostCodeLength(line);
    if (code == 0) {
      ++width;
      code = 1;
    }
    line.remove_prefix(code);
  }
  return width;
}

std::string EncodeAtCodes(const BulletinContent& content) {
  return JoinLines(content, [](std::string& out, const ContentRun& run) {
    AppendCode(out, run.code);
    out += run.text;
  });
}

}  // namespace kst3x
