// The "@XX@" form: the bulletins as hosts of the Wildcat! kind read them.
#include "display/encoders.h"
#include "display/shown_width.h"

namespace kst3x {

namespace {

void AppendCode(std::string& out, const ContentCode& code) {
  constexpr const char* kDigits = "0123456789ABCDEF";
  switch (code.kind) {
    case ContentCode::Colour:
      out += '@';
      out += kDigits[code.attribute >> 4];
      out += kDigits[code.attribute & 0x0F];
      out += '@';
      break;
    case ContentCode::ClearScreen:
      out += kClearScreen;
      break;
    case ContentCode::None:
      break;
  }
}

}  // namespace

std::string EncodeAtCodes(const BulletinContent& content) {
  return JoinLines(content, [](std::string& out, const ContentRun& run) {
    AppendCode(out, run.code);
    out += run.text;
  });
}

}  // namespace kst3x
